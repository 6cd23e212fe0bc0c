/*
 * Turns a verdict into an exit status and into what the user reads. status() stays silent; tell()
 * prints as well, and for a printed text its status comes from finishing the output, so the two
 * can differ. The text helpers keep quoted arguments short and messages on one line.
 */
#include "lineverdict.h"

#include "report.h"

#include <QList>

#include <cstdio>

// Only usage messages are escaped here; a printed text such as the help keeps its line breaks.
LineVerdict LineVerdict::usage(const QString& message, const QString& command)
{
    return LineVerdict(Kind::usage, oneLine(message), command);
}

int LineVerdict::status() const
{
    switch (kind_) {
    case Kind::usage:
        return Report::kUsage;
    case Kind::fault:
        return Report::kFailure;
    case Kind::proceed:
    case Kind::print:
        break;
    }
    return Report::kSuccess;
}

int LineVerdict::tell() const
{
    switch (kind_) {
    case Kind::usage:
        return Report::usage(text_, command_);
    case Kind::fault:
        return Report::failure(text_);
    case Kind::print:
        std::fputs(text_.toUtf8().constData(), stdout);
        return Report::finishOutput();
    case Kind::proceed:
        break;
    }
    return Report::kSuccess;
}

QString LineVerdict::quoted(const QString& text)
{
    // Counted and cut by characters, never inside a surrogate pair.
    QList<qsizetype> starts;
    // Notes where each character begins; an unpaired surrogate counts as a character of its own.
    for (qsizetype at = 0; at < text.size(); ++at)
        if (!(text[at].isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate()))
            starts.append(at);
    const qsizetype count = starts.size();
    if (count <= kQuotedLimit)
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    // For 70 characters, starts[25] ends the first part and starts[45] begins the last.
    return QStringLiteral("'%1…%2' (%3 characters)")
        .arg(text.left(starts[kQuotedEnds]), text.mid(starts[count - kQuotedEnds]))
        .arg(count);
}

QString LineVerdict::oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // The two separators are named because Unicode does not class them as control characters.
        if (c.category() != QChar::Other_Control && code != 0x2028 && code != 0x2029) {
            line += c;
            continue;
        }
        switch (code) {
        case u'\n':
            line += QLatin1String("\\n");
            break;
        case u'\r':
            line += QLatin1String("\\r");
            break;
        case u'\t':
            line += QLatin1String("\\t");
            break;
        default:
            line += code < 0x100 ? QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'))
                                 : QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0'));
        }
    }
    return line;
}
