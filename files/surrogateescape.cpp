#include "surrogateescape.h"

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// The length of the valid UTF-8 sequence at `at`, 0 when there is none:
// overlong forms, surrogates and code points past U+10FFFF are not valid.
qsizetype sequenceAt(QByteArrayView bytes, qsizetype at, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Calls `text(run)` for each stretch without escapes and `escape(byte)`
// for each escape, in order. The low half of a surrogate pair is never an
// escape, whatever its value.
template <typename Text, typename Escape>
void split(QStringView text, Text&& onText, Escape&& onEscape)
{
    qsizetype start = 0;
    qsizetype k = 0;
    while (k < text.size()) {
        const char16_t unit = text[k].unicode();
        if (QChar::isHighSurrogate(unit) && k + 1 < text.size()
            && QChar::isLowSurrogate(text[k + 1].unicode())) {
            k += 2;
            continue;
        }
        if (unit >= kFirstEscape && unit <= kLastEscape) {
            onText(text.sliced(start, k - start));
            onEscape(static_cast<char>(unit - 0xDC00));
            start = ++k;
            continue;
        }
        ++k;
    }
    onText(text.sliced(start));
}

} // namespace

QString SurrogateEscape::decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        char32_t code = 0;
        if (const qsizetype length = sequenceAt(bytes, at, code)) {
            if (QChar::requiresSurrogates(code)) {
                text.append(QChar(QChar::highSurrogate(code)));
                text.append(QChar(QChar::lowSurrogate(code)));
            } else {
                text.append(QChar(static_cast<char16_t>(code)));
            }
            at += length;
        } else {
            // One byte at a time: what follows a bad lead byte may start a
            // valid sequence of its own.
            const auto byte = static_cast<unsigned char>(bytes[at]);
            text.append(QChar(static_cast<char16_t>(0xDC00 + byte)));
            ++at;
        }
    }
    return text;
}

QByteArray SurrogateEscape::encode(QStringView text)
{
    QByteArray bytes;
    split(
        text, [&bytes](QStringView run) { bytes += run.toUtf8(); },
        [&bytes](char byte) { bytes += byte; });
    return bytes;
}

QString SurrogateEscape::readable(QStringView text)
{
    QString shown;
    split(
        text, [&shown](QStringView run) { shown += run; },
        [&shown](char) { shown += QChar::ReplacementCharacter; });
    return shown;
}
