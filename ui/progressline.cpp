#include "progressline.h"

#include "outputtext.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <climits>
#include <vector>

namespace {

// Text positions are fixed-point numbers of 1/64 px; Qt converts a real
// coordinate to one by truncation.
int toFixed(qreal value)
{
    return int(value * 64);
}

int slotOf(QChar c)
{
    for (int k = 0; k < ProgressLine::kCharacterCount; ++k)
        if (ProgressLine::kCharacters[k] == c.unicode())
            return k;
    return -1;
}

// `text` shaped as one line that is never wrapped.
QList<QGlyphRun> shaped(const QString& text, const QFont& face, QTextLine* laidOut,
                        QTextLayout& layout)
{
    layout.setText(text);
    layout.setFont(face);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    *laidOut = line;
    return layout.glyphRuns();
}

// A de Bruijn sequence: every run of `n` of the `k` symbols occurs in it
// exactly once, read cyclically.
std::vector<int> everyRunOf(int n, int k)
{
    std::vector<int> a(std::size_t(n + 1), 0);
    std::vector<int> sequence;
    auto extend = [&](auto& self, int t, int p) -> void {
        if (t > n) {
            if (n % p == 0)
                sequence.insert(sequence.end(), a.begin() + 1, a.begin() + p + 1);
            return;
        }
        a[std::size_t(t)] = a[std::size_t(t - p)];
        self(self, t + 1, p);
        for (int j = a[std::size_t(t - p)] + 1; j < k; ++j) {
            a[std::size_t(t)] = j;
            self(self, t + 1, t);
        }
    };
    extend(extend, 1, 1);
    return sequence;
}

} // namespace

ProgressLine::ProgressLine(const QString& text, QWidget* parent) : QLabel(text, parent)
{
}

void ProgressLine::showText(const QString& text)
{
    if (place(text)) {
        // Placed on one line within the box, with room to spare: it fits.
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setText(text);
    } else {
        placed_ = QString();
        showOutputText(*this, text);
    }
}

bool ProgressLine::isPlaced() const
{
    // QLabel paints in a smaller box with a margin or an indent.
    return !placed_.isNull() && text() == placed_ && contentsRect() == placedArea_ &&
           isEnabled() && alignment() == (Qt::AlignHCenter | Qt::AlignTop) && margin() == 0 &&
           indent() <= 0 && logicalDpiY() == faceDpi_;
}

void ProgressLine::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        if (testAttribute(Qt::WA_OpaquePaintEvent)) {
            // As a label that fills its background.
            const QBrush background = palette().brush(backgroundRole());
            for (const QRect& rect : event->region())
                painter.fillRect(rect, background);
        }
        // Glyphs placed for a scaled painter could round otherwise.
        if (isPlaced() && painter.deviceTransform().type() <= QTransform::TxTranslate) {
            // As QLabel's style draws a text: with the text role's brush.
            painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
            painter.drawGlyphRun(QPointF(), run_);
            return;
        }
    }
    QLabel::paintEvent(event);
}

void ProgressLine::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        learnt_ = false;
        placed_ = QString();
        break;
    case QEvent::PaletteChange:
        followPalette();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void ProgressLine::showEvent(QShowEvent* event)
{
    followPalette();
    QLabel::showEvent(event);
}

void ProgressLine::followPalette()
{
    // A label that fills its background gets a painter of its own for that
    // before its paint event opens another. A plain opaque colour is filled
    // in the paint event instead, with the same pixels; any other
    // background is left to the widget's own fill.
    const QBrush background = palette().brush(backgroundRole());
    setAttribute(Qt::WA_OpaquePaintEvent, autoFillBackground() &&
                                              background.style() == Qt::SolidPattern &&
                                              background.isOpaque());
}

bool ProgressLine::place(const QString& text)
{
    // drawText rewrites a trailing blank's width and keeps a frame's,
    // margin's or indent's room free.
    if (text.isEmpty() || text.back() == u' ' || frameShape() != QFrame::NoFrame ||
        margin() != 0 || indent() > 0)
        return false;
    if (!learnt_ || logicalDpiY() != faceDpi_)
        learnFace();
    if (!placeable_)
        return false;
    const QRect area = contentsRect();
    if (lineHeight_ >= area.height())
        return false;

    QList<quint32> glyphs;
    QList<QPointF> pens;
    glyphs.reserve(text.size());
    pens.reserve(text.size());
    int pen = 0;
    int previous = -1;
    for (const QChar c : text) {
        const int slot = slotOf(c);
        if (slot < 0)
            return false;
        if (previous >= 0)
            pen += pairAdvances_[std::size_t(previous * kCharacterCount + slot)];
        glyphs.append(glyphs_[std::size_t(slot)]);
        pens.append(QPointF(pen, 0));
        previous = slot;
    }
    const int advance = pen + advances_[std::size_t(previous)];
    // Two pixels to spare, so that a glyph reaching past its advance cannot
    // make QLabel wrap or cut where this would not.
    if (advance + 2 * 64 > area.width() * 64)
        return false;

    // Where QPainter::drawText puts a centred line, and where QTextLine then
    // starts its pen.
    const qreal left = area.x() + (area.width() - advance / 64.0) / 2;
    const int startX = toFixed(left);
    const int baseline = toFixed(area.y()) + ascent_;
    for (QPointF& p : pens)
        p = QPointF((startX + int(p.x())) / 64.0, baseline / 64.0);
    run_.setGlyphIndexes(glyphs);
    run_.setPositions(pens);
    placed_ = text;
    placedArea_ = area;
    return true;
}

void ProgressLine::learnFace()
{
    // As QLabel's painter resolves the label's font for its device.
    const QFont face(font(), this);
    learnt_ = true;
    faceDpi_ = logicalDpiY();
    placeable_ = !face.underline() && !face.strikeOut() && !face.overline() &&
                 learnCharacters(face) && learnContexts(face);
    run_ = QGlyphRun();
    run_.setRawFont(rawFont_);
}

// Each character alone: one glyph of the face itself (not a fallback) on a
// common baseline, and its advance.
bool ProgressLine::learnCharacters(const QFont& face)
{
    QTextLayout layout;
    for (int k = 0; k < kCharacterCount; ++k) {
        QTextLine line;
        const QList<QGlyphRun> runs =
            shaped(QString(QChar(kCharacters[k])), face, &line, layout);
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1)
            return false;
        const QGlyphRun& run = runs[0];
        const QPointF position = run.positions().at(0);
        if (k == 0) {
            rawFont_ = run.rawFont();
            ascent_ = toFixed(position.y());
            lineHeight_ = line.height();
        } else if (run.rawFont() != rawFont_ || toFixed(position.y()) != ascent_ ||
                   line.height() != lineHeight_) {
            return false;
        }
        if (toFixed(position.x()) != 0)
            return false;
        glyphs_[std::size_t(k)] = run.glyphIndexes().at(0);
        advances_[std::size_t(k)] = toFixed(line.horizontalAdvance());
    }
    return true;
}

// Every pair of characters in every context of three, shaped as a whole:
// each pair must move the pen by the same amount wherever it stands (so
// kerning is by pairs alone) and each glyph must stay the character's own
// (no ligature, no contextual form).
bool ProgressLine::learnContexts(const QFont& face)
{
    std::vector<int> sequence = everyRunOf(3, kCharacterCount);
    // Read cyclically: the last runs of three wrap around to the start.
    sequence.push_back(sequence[0]);
    sequence.push_back(sequence[1]);
    pairAdvances_.fill(INT_MIN);

    // In overlapping pieces, since a long text is shaped in pieces too.
    constexpr std::size_t kPiece = 256;
    QTextLayout layout;
    for (std::size_t start = 0; start + 2 < sequence.size(); start += kPiece - 2) {
        const std::size_t end = std::min(sequence.size(), start + kPiece);
        QString text;
        for (std::size_t i = start; i < end; ++i)
            text.append(QChar(kCharacters[sequence[i]]));
        QTextLine line;
        const QList<QGlyphRun> runs = shaped(text, face, &line, layout);
        if (runs.size() != 1 || runs[0].rawFont() != rawFont_ || line.height() != lineHeight_)
            return false;
        const QList<quint32> glyphs = runs[0].glyphIndexes();
        const QList<QPointF> positions = runs[0].positions();
        if (glyphs.size() != text.size() || positions.size() != text.size())
            return false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int slot = sequence[start + std::size_t(i)];
            if (glyphs[i] != glyphs_[std::size_t(slot)] || toFixed(positions[i].y()) != ascent_)
                return false;
            if (i == 0)
                continue;
            const int previous = sequence[start + std::size_t(i) - 1];
            const int moved = toFixed(positions[i].x()) - toFixed(positions[i - 1].x());
            int& known = pairAdvances_[std::size_t(previous * kCharacterCount + slot)];
            if (known == INT_MIN)
                known = moved;
            else if (known != moved)
                return false;
        }
        const int last = sequence[end - 1];
        if (kCharacters[last] != u' ' &&
            toFixed(line.horizontalAdvance()) != toFixed(positions.back().x()) -
                                                        toFixed(positions.front().x()) +
                                                        advances_[std::size_t(last)])
            return false;
    }
    for (const int known : pairAdvances_)
        if (known == INT_MIN)
            return false;
    return true;
}
