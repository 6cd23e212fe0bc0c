#include "cli/testfiles.h"
#include "cli/toolprocess.h"
#include "interruption.h"
#include "outputfile.h"
#include "patternpicture.h"
#include "report.h"
#include "sinkdevice.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The user's Ctrl-C, as the tool takes it. It cannot be taken back: every
// test here runs as after it, except what initTestCase() prepares.
void interrupt()
{
    if (Interruption::requested())
        return;
    Interruption::install();
    std::raise(SIGTERM);
}

// Whether the process has a file of `folder` open with something in it:
// the new file beside the target, which on Linux has no name to look for.
bool writesInto(qint64 pid, const QString& folder)
{
    const QDir handles(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& handle : handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray path = QFile::encodeName(handles.filePath(handle));
        char target[4096];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        struct stat status {};
        if (length > 0
            && QByteArray(target, length).startsWith(QFile::encodeName(folder + '/'))
            && ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode)
            && status.st_size > 0)
            return true;
    }
    return false;
}

enum class Writer { text, pngImage, patternSvg };

} // namespace

Q_DECLARE_METATYPE(Writer)

class InterruptedOutputTest : public QObject {
    Q_OBJECT

private slots:
    // Outputs written in full before the interruption, as a run's are when
    // the signal comes while they are being committed.
    void initTestCase()
    {
        QVERIFY(!Interruption::requested());
        QVERIFY(dir_.isValid());
        for (const char* name : {"a.csv", "b.svg", "c.png"}) {
            const QString path = dir_.filePath(name);
            QVERIFY(setContents(path, "old\n"));
            written_.push_back(std::make_unique<OutputFile>(fileBytes(path)));
            QVERIFY(written_.back()->open());
            QVERIFY(written_.back()->write("new\n"));
        }
    }

    void commitAllCommitsNothing()
    {
        interrupt();
        OutputFile* refused = OutputFile::commitAll({nullptr, written_[0].get(), written_[1].get()});
        QCOMPARE(refused, written_[0].get());
        QVERIFY(refused->interrupted());
        QCOMPARE(QString::fromStdString(refused->error()), QStringLiteral("cannot write '%1': interrupted")
                                       .arg(dir_.filePath("a.csv")));
        QCOMPARE(Report::failure(*refused), Report::kInterrupted);
        QCOMPARE(contents(dir_.filePath("a.csv")), QByteArray("old\n"));
        QCOMPARE(contents(dir_.filePath("b.svg")), QByteArray("old\n"));
        QCOMPARE(entries(dir_.path()), (QStringList{"a.csv", "b.svg", "c.png"}));
    }

    void commitCommitsNothing()
    {
        interrupt();
        QVERIFY(!written_[2]->commit());
        QVERIFY(written_[2]->interrupted());
        QCOMPARE(contents(dir_.filePath("c.png")), QByteArray("old\n"));
        QCOMPARE(entries(dir_.path()), (QStringList{"a.csv", "b.svg", "c.png"}));
    }

    // After the interruption every write fails at once, so that an encode
    // gives up at its first write, and the file is refused as interrupted.
    void writesFail_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addRow("text") << Writer::text;
        QTest::addRow("png encode") << Writer::pngImage;
        QTest::addRow("pattern as svg") << Writer::patternSvg;
    }
    void writesFail()
    {
        QFETCH(Writer, writer);
        interrupt();
        QTemporaryDir dir;
        const QString target = dir.filePath("out");
        QVERIFY(setContents(target, "old\n"));
        OutputFile file(fileBytes(target));
        QVERIFY(file.open());
        switch (writer) {
        case Writer::text:
            QVERIFY(!file.write("new\n"));
            break;
        case Writer::pngImage: {
            QImage image(2000, 2000, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            SinkDevice device(file);
            QVERIFY(!image.save(&device, "PNG"));
            break;
        }
        case Writer::patternSvg: {
            PatternPicture picture(PatternPicture::Format::svg, file, 200);
            QVERIFY(picture.begin());
            picture.painter().drawEllipse(QPointF(100, 100), 50, 50);
            QVERIFY(!picture.finish());
            break;
        }
        }
        QVERIFY(file.failed());
        QVERIFY(file.interrupted());
        QVERIFY(!file.commit());
        QCOMPARE(Report::failure(file), Report::kInterrupted);
        QCOMPARE(contents(target), QByteArray("old\n"));
        QCOMPARE(entries(dir.path()), QStringList{"out"});
    }

    // The tool itself, terminated once it has started encoding a large
    // picture after its run: it stops there and writes nothing.
    void aTerminationDuringTheEncodeWritesNothing()
    {
        if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
            QSKIP("no /proc to see the tool's open files in");
        QTemporaryDir dir;
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        // An encode cut short leaves Qt's PNG writer's row buffer behind, a
        // leak of Qt's that a sanitized build would report at exit.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                               + QStringLiteral(":detect_leaks=0"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(ORBELLE_CLI), {"--png", "big.png", "--size", "8192"});
        QVERIFY(tool.waitForStarted());
        // The picture is painted during the run and encoded after it: its
        // first bytes in the temporary file mean the run is over.
        bool encoding = false;
        while (!encoding && !tool.waitForFinished(5))
            encoding = writesInto(tool.processId(), dir.path());
        QVERIFY2(encoding, "the tool finished before it was seen encoding");
        tool.terminate();
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), Report::kInterrupted);
        // Qt's PNG encoder has its say first ("libpng error: Write Error").
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(err.endsWith(QLatin1String("orbelle-cli: interrupted; no file was written\n")),
                 qPrintable(err));
        QCOMPARE(entries(dir.path()), QStringList());
    }

private:
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<OutputFile>> written_;
};

QTEST_MAIN(InterruptedOutputTest)
#include "interruptedoutput_test.moc"
