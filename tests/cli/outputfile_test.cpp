#include "cli/testfiles.h"
#include "chartfile.h"
#include "outputfile.h"
#include "patternpicture.h"
#include "sinkdevice.h"

#include <QChart>
#include <QDir>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// The ways the tool fills a file: each hands its bytes over differently
// (at once, in encoder chunks, through the SVG generator's text stream).
enum class Writer { text, pngImage, svgGenerator, patternSvg, patternPng, chartSvg, chartPng };

std::unique_ptr<QChart> smallChart()
{
    auto chart = std::make_unique<QChart>();
    auto* series = new QLineSeries;
    for (int k = 0; k < 50; ++k)
        series->append(k, (k * 37) % 11);
    chart->addSeries(series);
    chart->createDefaultAxes();
    chart->setTitle(QStringLiteral("a chart"));
    return chart;
}

QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    return image;
}

// What the writer says, true when it thinks it succeeded.
bool write(Writer writer, OutputFile& file)
{
    switch (writer) {
    case Writer::text: {
        const QByteArray text(5000, 'x');
        return file.write(text.constData(), static_cast<std::size_t>(text.size()));
    }
    case Writer::pngImage: {
        SinkDevice device(file);
        return noise(200).save(&device, "PNG");
    }
    case Writer::svgGenerator: {
        SinkDevice device(file);
        QSvgGenerator generator;
        generator.setOutputDevice(&device);
        generator.setSize(QSize(100, 100));
        QPainter painter(&generator);
        for (int k = 0; k < 500; ++k)
            painter.drawEllipse(QPointF(k % 100, k / 5), 3, 3);
        return painter.end();
    }
    case Writer::patternSvg:
    case Writer::patternPng: {
        PatternPicture picture(writer == Writer::patternSvg ? PatternPicture::Format::svg
                                                            : PatternPicture::Format::png,
                               file, 300);
        if (!picture.begin())
            return false;
        for (int k = 0; k < 500; ++k)
            picture.painter().drawEllipse(QPointF(k % 300, k / 2), 4, 4);
        return picture.finish();
    }
    case Writer::chartSvg:
        return ChartFile::write(smallChart(), ChartFile::Format::svg, file);
    case Writer::chartPng:
        return ChartFile::write(smallChart(), ChartFile::Format::png, file);
    }
    return false;
}

void addWriters()
{
    QTest::addColumn<Writer>("writer");
    QTest::addRow("text at once") << Writer::text;
    QTest::addRow("png image") << Writer::pngImage;
    QTest::addRow("svg generator") << Writer::svgGenerator;
    QTest::addRow("pattern picture as svg") << Writer::patternSvg;
    QTest::addRow("pattern picture as png") << Writer::patternPng;
    QTest::addRow("chart as svg") << Writer::chartSvg;
    QTest::addRow("chart as png") << Writer::chartPng;
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class OutputFileTest : public QObject {
    Q_OBJECT

private slots:
    // /dev/full takes the open and refuses every write with ENOSPC, as a
    // full disk does. Writers that ignore a failed write (the SVG
    // generator's text stream) must not get past the file.
    void aFullDeviceIsAFailureSaidInWords_data() { addWriters(); }
    void aFullDeviceIsAFailureSaidInWords()
    {
        QFETCH(Writer, writer);
        OutputFile file("/dev/full");
        QVERIFY(file.open());
        const bool saidWritten = write(writer, file);
        if (writer != Writer::svgGenerator) // Qt's own generator cannot tell
            QVERIFY(!saidWritten);
        QVERIFY(file.failed());
        QVERIFY(!file.commit());
        QVERIFY(!file.interrupted());
        QCOMPARE(file.error(), std::string("cannot write '/dev/full': No space left on device"));
    }

    // On a healthy disk the same writers' bytes all reach the target, which
    // replaces the old file whole, and nothing is left beside it.
    void aHealthyFileGetsEveryByte_data() { addWriters(); }
    void aHealthyFileGetsEveryByte()
    {
        QFETCH(Writer, writer);
        QTemporaryDir dir;
        const QString target = dir.filePath("out");
        QVERIFY(setContents(target, QByteArray(100000, 'o')));
        OutputFile file(fileBytes(target));
        QVERIFY(file.open());
        QVERIFY(write(writer, file));
        QVERIFY2(file.commit(), file.error().c_str());
        const QByteArray written = contents(target);
        switch (writer) {
        case Writer::text:
            QCOMPARE(written, QByteArray(5000, 'x'));
            break;
        case Writer::pngImage:
            QCOMPARE(QImage::fromData(written, "PNG").convertToFormat(QImage::Format_RGB32),
                     noise(200));
            break;
        case Writer::patternPng:
            QCOMPARE(QImage::fromData(written, "PNG").size(), QSize(300, 300));
            break;
        case Writer::chartPng:
            QCOMPARE(QImage::fromData(written, "PNG").size(), ChartFile::kSize);
            break;
        case Writer::svgGenerator:
        case Writer::patternSvg:
        case Writer::chartSvg: {
            QXmlStreamReader xml(written);
            int elements = 0;
            while (!xml.atEnd())
                elements += xml.readNext() == QXmlStreamReader::StartElement;
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QVERIFY(elements > 100);
            break;
        }
        }
        QCOMPARE(entries(dir.path()), QStringList{"out"});
    }

    // The file holds what was written where it was written: after a seek
    // back it is as long as the furthest write, not the last one.
    void keepsWritesInPlace_data()
    {
        QTest::addColumn<QList<int>>("chunks");
        QTest::addColumn<qint64>("rewriteAt");
        QTest::addRow("one byte to a page and more, in turn")
            << QList<int>{1, 2, 3, 4095, 4096, 4097, 16384, 16385, 70000, 7} << qint64(-1);
        QTest::addRow("a header rewritten at the start") << QList<int>{8, 30000, 40000} << qint64(0);
        QTest::addRow("a length rewritten in the middle")
            << QList<int>{500, 20000, 3} << qint64(500);
    }
    void keepsWritesInPlace()
    {
        QFETCH(QList<int>, chunks);
        QFETCH(qint64, rewriteAt);
        QTemporaryDir dir;
        const QString target = dir.filePath("out.bin");
        OutputFile file(fileBytes(target));
        QVERIFY(file.open());
        QByteArray expected;
        for (int size : chunks) {
            QByteArray chunk(size, '\0');
            for (int k = 0; k < size; ++k)
                chunk[k] = static_cast<char>('a' + (expected.size() + k) % 26);
            QVERIFY(file.write(chunk.constData(), std::size_t(size)));
            expected += chunk;
        }
        if (rewriteAt >= 0) {
            QVERIFY(file.seek(rewriteAt));
            QVERIFY(file.write("HEADER"));
            expected.replace(rewriteAt, 6, "HEADER");
        }
        QVERIFY2(file.commit(), file.error().c_str());
        QCOMPARE(contents(target), expected);
    }

    // One output on a full device: the other, written in full, is not
    // renamed into place, whatever their order.
    void aFailedOutputCommitsNoOther_data()
    {
        QTest::addColumn<bool>("fullFirst");
        QTest::addRow("full one first") << true;
        QTest::addRow("full one last") << false;
    }
    void aFailedOutputCommitsNoOther()
    {
        QFETCH(bool, fullFirst);
        QTemporaryDir dir;
        const QString target = dir.filePath("kept.csv");
        QVERIFY(setContents(target, "old\n"));
        OutputFile kept(fileBytes(target));
        OutputFile full("/dev/full");
        QVERIFY(kept.open());
        QVERIFY(full.open());
        QVERIFY(kept.write("new\n"));
        full.write("new\n");
        OutputFile* failed =
            fullFirst ? OutputFile::commitAll({&full, &kept}) : OutputFile::commitAll({&kept, &full});
        QCOMPARE(failed, &full);
        QCOMPARE(contents(target), QByteArray("old\n"));
        QCOMPARE(entries(dir.path()), QStringList{"kept.csv"});
    }

    // "-" is the standard output the tool was given, written in place
    // wherever it leads, never a file of that name; a failure names it.
    void aDashWritesTheStandardOutput_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addRow("to a file") << false;
        QTest::addRow("to a full device") << true;
    }
    void aDashWritesTheStandardOutput()
    {
        QFETCH(bool, full);
        QTemporaryDir dir;
        const QString target = full ? QStringLiteral("/dev/full") : dir.filePath("stdout");
        QVERIFY(setContents(dir.filePath("stdout"), "before\n"));
        // The test's own standard output, sent to the target for a while;
        // nothing is checked until it is back.
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        const int handle = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_APPEND);
        QVERIFY(saved >= 0 && handle >= 0);
        ::dup2(handle, STDOUT_FILENO);
        ::close(handle);
        const QString folder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        bool opened = false;
        bool committed = false;
        QString error;
        {
            OutputFile file("-");
            opened = file.open();
            write(Writer::text, file);
            committed = file.commit();
            error = QString::fromStdString(file.error());
        }
        QDir::setCurrent(folder);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);

        QVERIFY(opened);
        QCOMPARE(committed, !full);
        if (full)
            QCOMPARE(error, QStringLiteral("cannot write the standard output: No space left on "
                                           "device"));
        else
            QCOMPARE(contents(dir.filePath("stdout")), "before\n" + QByteArray(5000, 'x'));
        QCOMPARE(entries(dir.path()), QStringList{"stdout"});
    }
};

QTEST_MAIN(OutputFileTest)
#include "outputfile_test.moc"
