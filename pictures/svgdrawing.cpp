/*
 * Turns what a QPainter draws into SVG text. The painter reports pen, brush, transform and opacity
 * to the engine, which only remembers them; each drawing call then works out the attributes they
 * amount to, opens a new group if these differ from the open group's, and appends its element to
 * the body. Ending the painter closes the last group, so document(), which wraps the body in the
 * header, title and description, must be called after that.
 */
#include "svgdrawing.h"

#include "picturemetadata.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTextItem>

#include <cmath>

namespace {

// A thousandth of a pixel: finer than any renderer shows, and what a
// coordinate read back is compared with.
void appendNumber(QByteArray& out, double value)
{
    // An infinite or undefined value becomes 0, as SVG has no way to write one; 12.3456 becomes
    // 12.346.
    double rounded = std::isfinite(value) ? std::round(value * 1000) / 1000 : 0;
    // Negative zero equals 0, so -0.0004, rounded to -0, is caught here as well.
    if (rounded == 0)
        rounded = 0; // no "-0"
    // Three decimals are always written, so the trimming stops at the point and cannot eat a whole
    // number's zeros: 100.000 becomes "100." and then "100".
    QByteArray text = QByteArray::number(rounded, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    out += text;
}

QByteArray number(double value)
{
    QByteArray out;
    appendNumber(out, value);
    return out;
}

QByteArray escaped(const QString& text)
{
    // Quotes are escaped along with the angle brackets and ampersands, so the result fits both
    // between tags and inside a quoted attribute, as the font family needs.
    return PictureMetadata::xmlSafe(text).toHtmlEscaped().toUtf8();
}

// fill="…" or stroke="…", and its opacity when the colour is not opaque.
QByteArray paint(const char* name, const QColor& colour)
{
    // The colour's name is #rrggbb and leaves alpha out, hence the separate opacity: an alpha of
    // 128 is written as 0.502.
    QByteArray out = QByteArray(name) + "=\"" + colour.name().toLatin1() + '"';
    if (colour.alpha() < 255)
        out += QByteArray(" ") + name + "-opacity=\"" + number(colour.alphaF()) + '"';
    return out;
}

} // namespace

// Collects the markup. Perspective is among the features it disowns, since the matrix it writes
// has six entries and none for perspective.
class SvgDrawing::Engine : public QPaintEngine {
public:
    Engine()
        : QPaintEngine(PaintEngineFeatures(QPaintEngine::AllFeatures)
                       & ~PaintEngineFeatures(QPaintEngine::PatternBrush
                                              | QPaintEngine::PerspectiveTransform
                                              | QPaintEngine::ConicalGradientFill
                                              | QPaintEngine::PorterDuff))
    {
    }

    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    const QByteArray& body() const { return body_; }

    // The body is not cleared, so a second painter on the same drawing adds to what the first one
    // left.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override
    {
        closeGroup();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only what is flagged as changed is read; the rest keeps its last value. Nothing is
        // written here, so changes that no drawing follows leave no trace in the document.
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            pen_ = state.pen();
        if (dirty & DirtyBrush)
            brush_ = state.brush();
        if (dirty & DirtyTransform)
            transform_ = state.transform();
        if (dirty & DirtyOpacity)
            opacity_ = state.opacity();
    }

    void drawEllipse(const QRectF& rect) override
    {
        enter(Part::shape);
        const QPointF centre = rect.center();
        // A square of side 6 at (10, 10) becomes a circle about (13, 13) with radius 3.
        if (rect.width() == rect.height()) {
            body_ += "<circle cx=\"" + number(centre.x()) + "\" cy=\"" + number(centre.y())
                     + "\" r=\"" + number(rect.width() / 2) + "\"/>\n";
        } else {
            body_ += "<ellipse cx=\"" + number(centre.x()) + "\" cy=\"" + number(centre.y())
                     + "\" rx=\"" + number(rect.width() / 2) + "\" ry=\""
                     + number(rect.height() / 2) + "\"/>\n";
        }
    }

    void drawLines(const QLineF* lines, int count) override
    {
        enter(Part::line);
        for (int k = 0; k < count; ++k) {
            const QLineF& line = lines[k];
            body_ += "<polyline points=\"";
            appendNumber(body_, line.x1());
            body_ += ',';
            appendNumber(body_, line.y1());
            body_ += ' ';
            appendNumber(body_, line.x2());
            body_ += ',';
            appendNumber(body_, line.y2());
            body_ += "\"/>\n";
        }
    }

    void drawRects(const QRectF* rects, int count) override
    {
        enter(Part::shape);
        for (int k = 0; k < count; ++k) {
            const QRectF& rect = rects[k];
            body_ += "<rect x=\"" + number(rect.x()) + "\" y=\"" + number(rect.y())
                     + "\" width=\"" + number(rect.width()) + "\" height=\""
                     + number(rect.height()) + "\"/>\n";
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // An open polyline counts as a line, so the brush does not fill it; the other modes are
        // closed shapes with both fill and stroke.
        enter(mode == PolylineMode ? Part::line : Part::shape);
        body_ += mode == PolylineMode ? "<polyline" : "<polygon";
        // SVG fills by the nonzero rule unless told otherwise, so only odd-even has to be said.
        if (mode == OddEvenMode)
            body_ += " fill-rule=\"evenodd\"";
        body_ += " points=\"";
        for (int k = 0; k < count; ++k) {
            if (k > 0)
                body_ += ' ';
            appendNumber(body_, points[k].x());
            body_ += ',';
            appendNumber(body_, points[k].y());
        }
        body_ += "\"/>\n";
    }

    void drawPath(const QPainterPath& path) override
    {
        enter(Part::shape);
        body_ += "<path";
        if (path.fillRule() == Qt::OddEvenFill)
            body_ += " fill-rule=\"evenodd\"";
        body_ += " d=\"";
        for (int k = 0; k < path.elementCount(); ++k) {
            // Qt stores a cubic curve as one CurveTo element and two data elements, which together
            // make up one C command: a start at (0, 0), controls (1, 2) and (3, 2) and an end at
            // (4, 0) give "M0,0C1,2 3,2 4,0".
            const QPainterPath::Element element = path.elementAt(k);
            switch (element.type) {
            case QPainterPath::MoveToElement:
                body_ += 'M';
                break;
            case QPainterPath::LineToElement:
                body_ += 'L';
                break;
            case QPainterPath::CurveToElement:
                body_ += 'C';
                break;
            case QPainterPath::CurveToDataElement:
                body_ += ' ';
                break;
            }
            appendNumber(body_, element.x);
            body_ += ',';
            appendNumber(body_, element.y);
        }
        body_ += "\"/>\n";
    }

    void drawTextItem(const QPointF& point, const QTextItem& item) override
    {
        enter(Part::text);
        const QFont font = item.font();
        // A font sized in points has no pixel size (Qt gives -1), so it is converted at the 96
        // dots an inch that metric() reports: 9 points are 12 pixels.
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
        // Without xml:space, a renderer would merge runs of spaces. Qt's point lies on the
        // baseline, as SVG's x and y do, so it needs no shift.
        body_ += "<text xml:space=\"preserve\" x=\"" + number(point.x()) + "\" y=\""
                 + number(point.y()) + "\" font-family=\"" + escaped(font.family())
                 + "\" font-size=\"" + number(pixels) + '"';
        if (font.bold())
            body_ += " font-weight=\"bold\"";
        if (font.italic())
            body_ += " font-style=\"italic\"";
        body_ += '>' + escaped(item.text()) + "</text>\n";
    }

    // QPaintEngine leaves this one pure, so it has to exist; a pixmap adds nothing to the
    // document.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

private:
    enum class Part { shape, line, text };

    QByteArray stroke() const
    {
        if (pen_.style() == Qt::NoPen)
            return "stroke=\"none\"";
        QByteArray out = paint("stroke", pen_.color());
        // A cosmetic pen keeps its width whatever the transform, and Qt draws width 0 as one
        // pixel: hence the minimum of 1 here and the non-scaling stroke below.
        out += " stroke-width=\"" + number(pen_.isCosmetic() ? std::max(pen_.widthF(), 1.0)
                                                             : pen_.widthF())
               + '"';
        if (pen_.isCosmetic())
            out += " vector-effect=\"non-scaling-stroke\"";
        // Flat caps and mitred joins are SVG's defaults and are left unsaid.
        if (pen_.capStyle() == Qt::SquareCap)
            out += " stroke-linecap=\"square\"";
        else if (pen_.capStyle() == Qt::RoundCap)
            out += " stroke-linecap=\"round\"";
        if (pen_.joinStyle() == Qt::BevelJoin)
            out += " stroke-linejoin=\"bevel\"";
        else if (pen_.joinStyle() == Qt::RoundJoin)
            out += " stroke-linejoin=\"round\"";
        return out;
    }

    // The group's attributes for a primitive of that part under the
    // current state: lines are never filled, text is filled with the pen.
    QByteArray attributes(Part part) const
    {
        QByteArray out;
        switch (part) {
        case Part::shape:
            out = brush_.style() == Qt::NoBrush ? "fill=\"none\"" : paint("fill", brush_.color());
            out += ' ' + stroke();
            break;
        case Part::line:
            out = "fill=\"none\" " + stroke();
            break;
        case Part::text:
            out = paint("fill", pen_.color()) + " stroke=\"none\"";
            break;
        }
        // A scale's error grows with the coordinates it multiplies: the
        // matrix keeps ten digits.
        if (!transform_.isIdentity()) {
            // With the three decimals used for coordinates, a scale of 0.0124 would become 0.012
            // and move a point at 10000 from 124 to 120. The entries follow in the order SVG's
            // matrix() expects.
            const auto entry = [](double value) { return QByteArray::number(value, 'g', 10); };
            out += " transform=\"matrix(" + entry(transform_.m11()) + ' '
                   + entry(transform_.m12()) + ' ' + entry(transform_.m21()) + ' '
                   + entry(transform_.m22()) + ' ' + entry(transform_.dx()) + ' '
                   + entry(transform_.dy()) + ")\"";
        }
        if (opacity_ < 1)
            out += " opacity=\"" + number(opacity_) + '"';
        return out;
    }

    void enter(Part part)
    {
        // Compared as text, so a state that was changed and set back before the next drawing opens
        // no new group: a hundred circles with one pen and brush share a single one.
        const QByteArray wanted = attributes(part);
        if (open_ && wanted == openAttributes_)
            return;
        // Groups stand side by side, never nested: inside another group, the transform and the
        // opacity would be applied on top of the outer ones.
        closeGroup();
        body_ += "<g " + wanted + ">\n";
        openAttributes_ = wanted;
        open_ = true;
    }

    void closeGroup()
    {
        if (open_)
            body_ += "</g>\n";
        open_ = false;
    }

    QByteArray body_;
    QByteArray openAttributes_;
    bool open_ = false;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    double opacity_ = 1;
};

SvgDrawing::SvgDrawing(QSize size) : size_(size), engine_(std::make_unique<Engine>()) {}

SvgDrawing::~SvgDrawing() = default;

QPaintEngine* SvgDrawing::paintEngine() const
{
    // The drawing keeps ownership; document() later reads the body from this same engine.
    return engine_.get();
}

QByteArray SvgDrawing::document() const
{
    // The view box repeats the size, so one unit in the body is one pixel of the picture.
    const QByteArray width = QByteArray::number(size_.width());
    const QByteArray height = QByteArray::number(size_.height());
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" "
                     "baseProfile=\"tiny\" width=\""
                     + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height
                     + "\">\n";
    if (!title_.isEmpty())
        out += "<title>" + escaped(title_) + "</title>\n";
    if (!description_.isEmpty())
        out += "<desc>" + escaped(description_) + "</desc>\n";
    out += engine_->body();
    out += "</svg>\n";
    return out;
}

int SvgDrawing::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // Follows from 96 dots an inch: 702 pixels are 185.7 mm, given as 186.
        return qRound(size_.width() * 25.4 / 96);
    case PdmHeightMM:
        return qRound(size_.height() * 25.4 / 96);
    case PdmNumColors:
        // The largest int, as the colours of a 32-bit depth are too many for one.
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt wants this ratio as a fixed-point integer, so a ratio of 1 is the scale itself.
        return static_cast<int>(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}
