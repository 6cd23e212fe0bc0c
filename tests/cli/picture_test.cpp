#include "form1.h"
#include "picture1.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The picture orbelle-cli writes for these arguments, or a null image.
QImage toolPicture(const QStringList& arguments, const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral(ORBELLE_CLI), arguments + QStringList{"--png", path});
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that is not white.
QRect drawnArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                area |= QRect(x, y, 1, 1);
    return area;
}

int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

} // namespace

class PictureTest : public QObject {
    Q_OBJECT

private slots:
    void pngAtTheCanvasSizeIsTheCanvasPixelForPixel_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("edge");
        QTest::addRow("defaults") << QStringList{} << 0;
        // Every element of the table, the outer ones cut off at the edges,
        // and all three colours overlapping. The canvas's drawing area ends
        // before the picture's does, and its right and bottom edges cut the
        // antialiased rim of the circles that cross them: the last two
        // columns and rows of the canvas may differ there.
        QTest::addRow("full table, clipped")
            << QStringList{"--Imax", "2000", "-A", "3", "-B", "5", "-C", "7", "--stepsPerDegree", "3"}
            << 2;
    }
    void pngAtTheCanvasSizeIsTheCanvasPixelForPixel()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, edge);
        Form1 form;
        form.show();
        for (int k = 0; k + 1 < arguments.size(); k += 2) {
            const QString name = arguments[k].mid(arguments[k].startsWith("--") ? 2 : 1);
            for (std::size_t p = 0; p < kParameterCount; ++p)
                if (name == QString::fromUtf8(parameterName(static_cast<Parameter>(p)).data()))
                    form.field(static_cast<Parameter>(p))->setText(arguments[k + 1]);
        }
        form.drawButton()->click();
        QVERIFY(!form.averageLine()->text().isEmpty());
        const QImage canvas = form.picture()->image();

        QTemporaryDir dir;
        const QImage png = toolPicture(arguments, dir.filePath("pattern.png"));
        QCOMPARE(png.size(), QSize(702, 702));
        // The canvas's drawing area lies inside its border, so it is a
        // little smaller than the 702-pixel square; the picture is the
        // drawing area as it would be without the border.
        QVERIFY(canvas.width() < 702 && canvas.height() < 702);
        const QImage overlap = png.copy(QRect(QPoint(0, 0), canvas.size()));
        QRect differing;
        for (int y = 0; y < canvas.height() - edge; ++y)
            for (int x = 0; x < canvas.width() - edge; ++x)
                if (overlap.pixel(x, y) != canvas.pixel(x, y))
                    differing |= QRect(x, y, 1, 1);
        QVERIFY2(differing.isEmpty(), qPrintable(QStringLiteral("pixels differ within (%1, %2) to (%3, %4)")
                                                     .arg(differing.left()).arg(differing.top())
                                                     .arg(differing.right()).arg(differing.bottom())));
    }

    void largerPicturesScaleThePatternAboutItsCentre()
    {
        QTemporaryDir dir;
        const QImage small = toolPicture({}, dir.filePath("small.png"));
        const QImage large = toolPicture({"--size", "1404"}, dir.filePath("large.png"));
        QCOMPARE(large.size(), QSize(1404, 1404));
        const QRect a = drawnArea(small);
        const QRect b = drawnArea(large);
        QVERIFY(!a.isEmpty());
        // Twice as large in every direction, to within the antialiased edge.
        for (const auto& [edge, doubled] :
             {std::pair{a.left(), b.left()}, std::pair{a.top(), b.top()},
              std::pair{a.right(), b.right()}, std::pair{a.bottom(), b.bottom()}})
            QVERIFY2(std::abs(2 * edge - doubled) <= 3,
                     qPrintable(QStringLiteral("%1 -> %2").arg(edge).arg(doubled)));
        // The outlines are scaled with the circles, not left one pixel
        // thin: all the ink, outlines included, covers four times the area.
        const double ratio = static_cast<double>(inkedPixels(large)) / inkedPixels(small);
        QVERIFY2(ratio > 3.6 && ratio < 4.4, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
