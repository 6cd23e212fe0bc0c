#pragma once

#include <cstdint>

// How a drawing surface paints the inside of the circles it draws:
// transparent (outline only) or solid in an 8-bit RGB colour.
struct FillMode {
    bool solid = false;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr FillMode transparent() { return {}; }
    static constexpr FillMode solidColour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return {true, r, g, b};
    }

    friend constexpr bool operator==(const FillMode&, const FillMode&) = default;
};
