#include "circlepainter.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "form1.h"
#include "paintersurface.h"
#include "picture1.h"
#include "qtnumberlocale.h"

#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <vector>

Q_DECLARE_METATYPE(FillMode)

namespace {

struct Circle {
    FillMode fill;
    float x;
    float y;
    float radius;
};

using Circles = std::vector<Circle>;

} // namespace

Q_DECLARE_METATYPE(Circles)

namespace {

const FillMode kOutline = FillMode::transparent();
const FillMode kRed = FillMode::solidColour(255, 0, 0);
const FillMode kGreen = FillMode::solidColour(0, 255, 0);
const FillMode kBlue = FillMode::solidColour(0, 0, 255);

// The circles painted as each would be on its own, with a painter of its
// own, on a blank image the size of the canvas's.
QImage paintedOneByOne(const Circles& circles, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(CirclePainter::backgroundColour());
    for (const Circle& circle : circles) {
        QPainter painter(&image);
        CirclePainter::paintCircle(painter, circle.fill, circle.x, circle.y, circle.radius);
    }
    return image;
}

void draw(Picture1& picture, const Circle& circle)
{
    picture.setFill(circle.fill);
    picture.drawCircle(circle.x, circle.y, circle.radius);
}

// A run's view with the window's default fields, drawing on the surface
// given, as orbelle-cli draws its pictures.
class PictureView : public RunView {
public:
    explicit PictureView(DrawingSurface& surface) : surface_(surface) {}
    std::string fieldText(Parameter parameter) override { return std::string(defaultText(parameter)); }
    DrawingSurface& surface() override { return surface_; }
    void showProgress(const std::string&) override {}
    void showAverage(const std::string&) override {}
    bool yieldToUi() override { return true; }
    bool keepSearching() override { return true; }

private:
    DrawingSurface& surface_;
};

} // namespace

class CanvasPictureTest : public QObject {
    Q_OBJECT

private slots:
    void paintsAsACirclePainterPerCircle_data()
    {
        QTest::addColumn<Circles>("circles");
        QTest::addRow("outlines, whole and fractional")
            << Circles{{kOutline, 100, 100, 10}, {kOutline, 100.5f, 130.25f, 10.83f},
                       {kOutline, 300.3f, 200.7f, 7.1f}};
        QTest::addRow("below a pixel")
            << Circles{{kOutline, 350, 350, 0.3125f}, {kOutline, 351.2f, 349.6f, 0.5f},
                       {kOutline, 349.4f, 350.9f, 0.988f}};
        QTest::addRow("fills over outlines")
            << Circles{{kOutline, 200, 200, 12}, {kRed, 205, 200, 9}, {kOutline, 210, 200, 6},
                       {kGreen, 200.5f, 206.5f, 8}, {kBlue, 196, 195, 11.5f}};
        QTest::addRow("past the edges")
            << Circles{{kRed, -5, 350, 12}, {kGreen, 350, 700, 13.98f}, {kOutline, 0.5f, 0.5f, 9},
                       {kBlue, 697.5f, 20, 11.5f}};
    }

    // The canvas keeps one painter open from circle to circle; the picture
    // must be the one a painter per circle gives, as the pictures of
    // orbelle-cli are.
    void paintsAsACirclePainterPerCircle()
    {
        QFETCH(Circles, circles);
        Picture1 picture;
        for (const Circle& circle : circles)
            draw(picture, circle);
        QCOMPARE(picture.image(), paintedOneByOne(circles, picture.image().size()));
    }

    // Reading the picture or repainting the screen between circles changes
    // nothing of what the next circles paint.
    void readsAndRepaintsBetweenCirclesChangeNothing()
    {
        const Circles circles{{kOutline, 100, 100, 10}, {kRed, 104, 100, 8},
                              {kOutline, 108, 100, 6},  {kBlue, 112, 100, 4}};
        Picture1 picture;
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        for (const Circle& circle : circles) {
            draw(picture, circle);
            QVERIFY(!picture.image().isNull());
            QCoreApplication::processEvents();
        }
        QCOMPARE(picture.image(), paintedOneByOne(circles, picture.image().size()));
        const QImage shown = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(picture.contentsRect()), picture.image());
    }

    void aCopyOfThePictureNeverChangesUnderItsHolder()
    {
        Picture1 picture;
        draw(picture, {kRed, 100, 100, 10});
        const QImage held = picture.image();
        const QImage asDrawn = held.copy();
        draw(picture, {kBlue, 100, 100, 30});
        QCOMPARE(held, asDrawn);
        QVERIFY(picture.image() != asDrawn);

        const QImage heldBeforeClear = picture.image();
        const QImage beforeClear = heldBeforeClear.copy();
        picture.clear();
        draw(picture, {kGreen, 300, 300, 20});
        QCOMPARE(heldBeforeClear, beforeClear);
        QCOMPARE(picture.image(), paintedOneByOne({{kGreen, 300, 300, 20}}, picture.image().size()));
    }

    // The window's picture of a default run, pixel for pixel the picture
    // orbelle-cli paints of it.
    void aRunDrawsTheToolsPicture()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.drawButton()->click();
        const QImage& shown = form.picture()->image();

        QImage image(shown.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        PainterSurface surface(painter, image.rect());
        PictureView view(surface);
        ElementTable table;
        const QtNumberLocale locale;
        QCOMPARE(DrawingRun(view, table, locale).run().status, RunOutcome::Status::completed);
        painter.end();
        QCOMPARE(shown, image);
    }
};

QTEST_MAIN(CanvasPictureTest)
#include "canvaspicture_test.moc"
