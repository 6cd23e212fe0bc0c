/*
 * Checks the drawing canvas from three sides: the pixels of its persistent image, the paint events
 * it receives, and what a grab of the widget or the screen shows. Circles are given in the image's
 * coordinates, which start at the top left of the contents rectangle, so widget coordinates differ
 * from them by the border. Each test builds its own picture, and those that show it wait until the
 * window is exposed before they draw.
 */
#include "picture1.h"

#include <QPaintEvent>
#include <QtTest>

// QTest keeps the values of a data table by metatype, so a FillMode column needs this, and it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(FillMode)

namespace {

const QColor kRed(255, 0, 0);

// Records the rectangles of the paint events a widget receives.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
    // Sees an event before the widget does; returning false passes it on, so the widget still
    // paints.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    QList<QRect> rects;
};

} // namespace

class Picture1Test : public QObject {
    Q_OBJECT

private slots:
    void startsBlankAndTransparent()
    {
        Picture1 picture;
        QCOMPARE(picture.size(), QSize(702, 702));
        QCOMPARE(picture.image().format(), QImage::Format_RGB32);
        QCOMPARE(picture.image().size(), picture.contentsRect().size());
        QVERIFY(picture.contentsRect().width() < 702); // a border around the drawing area
        QCOMPARE(picture.fill(), FillMode::transparent());
        QImage blank(picture.image().size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        QCOMPARE(picture.image(), blank);
    }

    void clearWipesThePictureButKeepsTheFill()
    {
        Picture1 picture;
        picture.setFill(FillMode::solidColour(255, 0, 0));
        picture.drawCircle(100, 100, 20);
        QCOMPARE(picture.image().pixelColor(100, 100), kRed);
        picture.clear();
        QCOMPARE(picture.image().pixelColor(100, 100), QColor(Qt::white));
        QCOMPARE(picture.fill(), FillMode::solidColour(255, 0, 0));
    }

    void setFillPaintsNothing()
    {
        Picture1 picture;
        // Held by value: a reference could follow the picture's own image and compare it with
        // itself.
        const QImage before = picture.image();
        picture.setFill(FillMode::solidColour(0, 0, 255));
        QCOMPARE(picture.image(), before);
    }

    void circlesHaveADarkOutlineAndTheirFillInside_data()
    {
        QTest::addColumn<FillMode>("fill");
        QTest::addColumn<QColor>("inside");
        QTest::addRow("transparent") << FillMode::transparent() << QColor(Qt::white);
        QTest::addRow("red") << FillMode::solidColour(255, 0, 0) << kRed;
        QTest::addRow("green") << FillMode::solidColour(0, 255, 0) << QColor(0, 255, 0);
        QTest::addRow("blue") << FillMode::solidColour(0, 0, 255) << QColor(0, 0, 255);
    }

    void circlesHaveADarkOutlineAndTheirFillInside()
    {
        QFETCH(FillMode, fill);
        QFETCH(QColor, inside);
        Picture1 picture;
        picture.setFill(fill);
        // Pixel centres lie at halves, so this circle is centred on pixel (200, 300). With radius
        // 10 its one-unit outline spans x 210 to 211 on that row, which is pixel 210; pixel 205
        // lies well inside, 214 outside, and row 286 above the outline's top at 290.
        picture.drawCircle(200.5f, 300.5f, 10.0f);
        const QImage& image = picture.image();
        QCOMPARE(image.pixelColor(200, 300), inside);
        QCOMPARE(image.pixelColor(205, 300), inside);
        // The outline crosses the row through the centre 10 px to the right.
        QVERIFY(qGray(image.pixel(210, 300)) < 160);
        QCOMPARE(image.pixelColor(214, 300), QColor(Qt::white));
        QCOMPARE(image.pixelColor(200, 286), QColor(Qt::white));
    }

    void aSolidCircleHidesWhatLiesInsideIt()
    {
        Picture1 picture;
        // This outline covers only about half of pixel 105, hence a grey threshold instead of pure
        // black; the solid circle of radius 20 must then replace it.
        picture.drawCircle(100, 100, 5);
        QVERIFY(qGray(picture.image().pixel(105, 100)) < 160);
        picture.setFill(FillMode::solidColour(0, 255, 0));
        picture.drawCircle(100, 100, 20);
        QCOMPARE(picture.image().pixelColor(105, 100), QColor(0, 255, 0));

        // Without a brush only the outline is painted, so the centre stays green.
        picture.setFill(FillMode::transparent());
        picture.drawCircle(100, 100, 8);
        QCOMPARE(picture.image().pixelColor(100, 100), QColor(0, 255, 0));
    }

    void circlesPastTheEdgeAreClipped()
    {
        Picture1 picture;
        picture.setFill(FillMode::solidColour(255, 0, 0));
        // Reaches x = -5 + 12 = 7, so column 0 is inside it and column 20 beyond it. The next
        // circle starts near y = 888 and misses the image altogether.
        picture.drawCircle(-5, 350, 12);
        picture.drawCircle(350, 900, 12);
        QCOMPARE(picture.image().pixelColor(0, 350), kRed);
        QCOMPARE(picture.image().pixelColor(20, 350), QColor(Qt::white));
    }

    void drawingRepaintsOnlyTheCircle()
    {
        Picture1 picture;
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        // Installed only once the window is exposed, to keep its first full paint out of the
        // record.
        PaintSpy spy(&picture);
        picture.drawCircle(100, 120, 6);
        QTRY_VERIFY(!spy.rects.isEmpty());
        QRect painted;
        for (const QRect& r : spy.rects)
            painted |= r;
        // Radius 6 plus the outline makes 13 pixels across, which leaves 7 for rounding and
        // antialiasing.
        QVERIFY2(painted.width() <= 20 && painted.height() <= 20,
                 qPrintable(QString("painted %1x%2").arg(painted.width()).arg(painted.height())));
        QVERIFY(painted.contains(QPoint(100, 120) + picture.contentsRect().topLeft()));
    }

    void repaintingShowsThePersistentImage()
    {
        Picture1 picture;
        picture.setFill(FillMode::solidColour(0, 0, 255));
        picture.drawCircle(300, 300, 40);
        picture.setFill(FillMode::transparent());
        picture.drawCircle(100, 500, 30);
        // Images of different formats compare unequal, so the grab is converted to the image's own
        // format first.
        const QImage shown = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(picture.contentsRect()), picture.image());
    }

    // Circles' repaints skip the border; a repaint that reaches the border
    // (here, where a widget laid over it went away) must draw it again.
    void theBorderSurvivesPartialRepaints()
    {
        Picture1 picture;
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        auto* cover = new QWidget(&picture);
        cover->setGeometry(0, 0, 40, 40);
        cover->setAutoFillBackground(true);
        QPalette palette = cover->palette();
        palette.setColor(QPalette::Window, kRed);
        cover->setPalette(palette);
        cover->show();
        QCoreApplication::processEvents();
        for (const QPointF centre : {QPointF(1, 1), QPointF(350, 0), QPointF(699, 350), QPointF(20, 20)})
            picture.drawCircle(float(centre.x()), float(centre.y()), 12);
        QCoreApplication::processEvents();
        // Uncovers the top left corner, border included, which the picture must now repaint
        // itself.
        delete cover;
        QCoreApplication::processEvents();

        // What the window system was last given, against a full paint.
        const QImage shown = picture.screen()
                                 ->grabWindow(picture.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), fresh.size());
        const QRect area = picture.contentsRect();
        int border = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (!area.contains(x, y)) {
                    QCOMPARE(shown.pixel(x, y), fresh.pixel(x, y));
                    ++border;
                }
        // Proves that the loop really compared a border: one pixel all round gives 702 * 702 - 700
        // * 700 = 2804, just above 2800.
        QVERIFY(border > 4 * 700);
        QCOMPARE(shown.copy(area), picture.image());
    }
};


QTEST_MAIN(Picture1Test)
#include "picture1_test.moc"
