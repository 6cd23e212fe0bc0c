#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text that stands for bytes which need not be UTF-8: a command line's
// arguments and the file names in it. Valid UTF-8 reads as usual; every
// byte that is not part of a valid sequence becomes a lone surrogate
// U+DC80 + (byte − 0x80), which no valid UTF-8 decodes to, so that
// encoding the text gives back exactly the bytes it came from. Qt's own
// conversions put U+FFFD there and lose the byte.
class SurrogateEscape {
public:
    static QString decode(QByteArrayView bytes);
    // The bytes a decoded text came from. A lone surrogate that is not an
    // escape (no decoded text has one) is written as Qt writes it.
    static QByteArray encode(QStringView text);
    // The text for a person to read: each escaped byte shown as U+FFFD.
    static QString readable(QStringView text);
};
