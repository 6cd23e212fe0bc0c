#pragma once

#include "surrogateescape.h"

#include <QString>

#include <optional>
#include <string>

// Between the command line's text, its bytes kept as escapes
// (SurrogateEscape), and the bytes the files take.
inline std::string bytesOf(const QString& text)
{
    return SurrogateEscape::encode(text.toStdU16String());
}

inline std::optional<std::string> bytesOf(const std::optional<QString>& text)
{
    return text ? std::optional(bytesOf(*text)) : std::nullopt;
}

// A message made by the files, for the tool's text.
inline QString messageText(const std::string& message)
{
    return QString::fromStdU16String(SurrogateEscape::decode(message));
}

// The text for a person to read: each escaped byte shown as U+FFFD.
inline QString readableText(const QString& text)
{
    return QString::fromStdU16String(SurrogateEscape::readable(text.toStdU16String()));
}
