/*
 * Stands in for a real drawing surface and appends each clear, setFill and drawCircle to one list.
 * The current fill is kept beside the list and copied into each entry, so a circle can be checked
 * without searching back for its setFill. Tests read the list directly, take just its circles, or
 * compare one hash of the whole sequence.
 */
#pragma once

#include "drawingsurface.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A surface that remembers every call, in order.
class RecordingSurface : public DrawingSurface {
public:
    struct Call {
        enum class Kind { clear, setFill, drawCircle } kind;
        FillMode fill;            // setFill: the fill given; drawCircle: the fill in force
        float x = 0, y = 0, radius = 0;
    };

    // Leaves the fill as it is; circles drawn after a clear still carry the earlier one.
    void clear() override { calls.push_back({Call::Kind::clear, fill, 0, 0, 0}); }
    void setFill(const FillMode& f) override
    {
        fill = f;
        calls.push_back({Call::Kind::setFill, f, 0, 0, 0});
    }
    void drawCircle(float x, float y, float radius) override
    {
        calls.push_back({Call::Kind::drawCircle, fill, x, y, radius});
    }

    std::vector<Call> circles() const
    {
        // Copies in drawing order, so entry i - 1 is the i-th circle drawn.
        std::vector<Call> result;
        for (const Call& c : calls)
            if (c.kind == Call::Kind::drawCircle)
                result.push_back(c);
        return result;
    }

    // FNV-1a over every call: its kind, the fill's four values and the
    // three floats' bit patterns.
    std::uint64_t fingerprint() const
    {
        // With no calls recorded, this starting value is returned unchanged.
        std::uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i < size; ++i) {
                hash ^= bytes[i];
                hash *= 1099511628211ull;
            }
        };
        for (const Call& c : calls) {
            const auto kind = static_cast<unsigned char>(c.kind);
            mix(&kind, 1);
            if (c.kind == Call::Kind::setFill) {
                const unsigned char f[4] = {c.fill.solid, c.fill.red, c.fill.green, c.fill.blue};
                mix(f, 4);
            } else if (c.kind == Call::Kind::drawCircle) {
                // Bit patterns make the match exact: 0.0 and -0.0 compare equal as floats but hash
                // differently.
                std::uint32_t bits[3];
                std::memcpy(&bits[0], &c.x, 4);
                std::memcpy(&bits[1], &c.y, 4);
                std::memcpy(&bits[2], &c.radius, 4);
                mix(bits, sizeof bits);
            }
        }
        return hash;
    }

    // Public, so a test can set a starting fill without recording a call.
    FillMode fill;
    std::vector<Call> calls;
};
