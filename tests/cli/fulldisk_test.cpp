/*
 * Runs the command-line tool on a file system that is full or nearly so, and checks that the
 * failed write costs nothing: exit code 1, one error line, the old file unchanged and no leftovers
 * beside it. Each row gives the tool's arguments, the output that is to fail and the space left.
 * The test mounts the file system, writes the old file, fills up the rest and only then starts the
 * tool; the old file has to come before the filler, which could leave it no room. Without root the
 * rows are skipped.
 */
#include "cli/toolprocess.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A 100 kB tmpfs mounted on a fresh temporary folder, unmounted when it
// goes, however the test ends. Mounting needs root: problem() says why
// there is none.
class SmallFileSystem {
public:
    // Leaves problem_ empty only when the mount was made. After a failure the folder is an
    // ordinary one with no size limit, or none at all, so problem() has to be looked at before the
    // folder is used.
    SmallFileSystem()
    {
        if (::geteuid() != 0) {
            problem_ = QStringLiteral("mounting a small file system needs root");
            return;
        }
        if (!folder_.isValid()) {
            problem_ = QStringLiteral("no temporary folder to mount it on");
            return;
        }
        // 100k is 102400 bytes, or 25 pages of 4096.
        if (::mount("tmpfs", path().constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=100k") != 0) {
            problem_ = QStringLiteral("cannot mount a tmpfs: %1").arg(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem()
    {
        // If the file system is still busy, the plain umount fails and the lazy one detaches it.
        // Either has to come first: folder_ is destroyed after this body and then removes the
        // folder.
        if (mounted_ && ::umount(path().constData()) != 0)
            ::umount2(path().constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    const QString& problem() const { return problem_; }
    QString filePath(const QString& name) const { return folder_.filePath(name); }
    QString folder() const { return folder_.path(); }

    // Fills the file system with a file `name`, all but `room` bytes.
    bool fill(const QString& name, qint64 room) const
    {
        const int file = ::open(QFile::encodeName(filePath(name)).constData(),
                                O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0)
            return false;
        // A write may take only part of the block, so the loop adds up what each call returns.
        // With 98304 bytes free the calls can return 65536, then 32768, then -1.
        const QByteArray block(65536, 'f');
        qint64 size = 0;
        ssize_t written = 0;
        while ((written = ::write(file, block.constData(), block.size())) > 0)
            size += written;
        // Only running out of space counts as full; another error, or a write of nothing, makes
        // fill() fail. For a size of 98304 and a room of 12288 the file is then cut to 86016
        // bytes, 21 pages, which frees three. Rounding down frees at least `room`.
        const bool full = written < 0 && errno == ENOSPC;
        // tmpfs counts whole pages.
        const bool made =
            full && (room == 0 || ::ftruncate(file, (size - room) / 4096 * 4096) == 0);
        // close() stands first, so that the file is closed even when the filling failed.
        return ::close(file) == 0 && made;
    }

private:
    QByteArray path() const { return QFile::encodeName(folder_.path()); }

    QTemporaryDir folder_;
    QString problem_;
    bool mounted_ = false;
};

// The text holds the name, so one old file cannot pass for another.
QByteArray oldContents(const QString& name)
{
    return "the old " + name.toUtf8() + '\n';
}

const QStringList kSweep{"sweep", "MM", "140", "150", "0.5"};
const QStringList kMap{"map", "M", "120", "140", "8", "MM", "140", "160", "8"};

} // namespace

class FullDiskTest : public QObject {
    Q_OBJECT

private slots:
    // Every kind of output, over an old file on a file system too full to
    // take the new one. `room` leaves a little space where the output is
    // larger, so that some of it is written before the disk fills up.
    // Arguments written "@name" are other outputs, on a disk with room;
    // they must not be committed either.
    void aFullDiskFailsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("room");
        // Three pages of 4096 bytes.
        const qint64 some = 12 * 1024;
        QTest::addRow("run --png") << QStringList{"--png", "p.png", "--size", "2000"} << "p.png"
                                   << some;
        QTest::addRow("run --svg") << QStringList{"--svg", "p.svg", "--size", "2000"} << "p.svg"
                                   << some;
        QTest::addRow("run --csv") << QStringList{"--csv", "p.csv"} << "p.csv" << some;
        QTest::addRow("run --plot as svg") << QStringList{"--plot", "d.svg"} << "d.svg" << some;
        QTest::addRow("run --plot as png") << QStringList{"--plot", "d.png"} << "d.png" << some;
        QTest::addRow("run --csv with a --png elsewhere")
            << QStringList{"--png", "@p.png", "--csv", "p.csv"} << "p.csv" << qint64(0);
        // The cast is needed: a plain 0 is an int and would not match the column's type.
        QTest::addRow("sweep --csv") << kSweep + QStringList{"--csv", "s.csv"} << "s.csv"
                                     << qint64(0);
        QTest::addRow("sweep --plot as svg")
            << kSweep + QStringList{"--csv", "@s.csv", "--plot", "s.svg"} << "s.svg" << some;
        QTest::addRow("sweep --plot as png")
            << kSweep + QStringList{"--csv", "@s.csv", "--plot", "s.png"} << "s.png" << some;
        QTest::addRow("map --png") << kMap + QStringList{"--png", "m.png"} << "m.png" << some;
        QTest::addRow("map --csv") << kMap + QStringList{"--png", "@m.png", "--csv", "m.csv"}
                                   << "m.csv" << qint64(0);
        QTest::addRow("refined map --csv")
            << QStringList{"map", "M", "120", "140", "3", "MM", "140", "160", "3", "--refine", "2",
                           "--json", "@m.json", "--csv", "m.csv"}
            << "m.csv" << qint64(0);
        QTest::addRow("analyse --svg") << QStringList{"analyse", "--svg", "a.svg"} << "a.svg"
                                       << some;
        QTest::addRow("analyse --png") << QStringList{"analyse", "--png", "a.png"} << "a.png"
                                       << some;
        QTest::addRow("analyse --csv") << QStringList{"analyse", "--csv", "a.csv"} << "a.csv"
                                       << qint64(0);
    }
    void aFullDiskFailsAndKeepsTheOldFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        QFETCH(qint64, room);
        // Declared before the process, and so destroyed after it: a tool still running in this
        // folder is gone before the unmount.
        const SmallFileSystem disk;
        if (!disk.problem().isEmpty())
            QSKIP(qPrintable(disk.problem()));
        QTemporaryDir elsewhere;
        QStringList others;
        for (QString& argument : arguments)
            if (argument.startsWith('@')) {
                // "@m.json" becomes "m.json" in `others`, and the argument itself, taken by
                // reference, becomes its full path on the other disk.
                others.append(argument.mid(1));
                argument = elsewhere.filePath(others.last());
                QVERIFY(setContents(argument, oldContents(others.last())));
            }
        QVERIFY(setContents(disk.filePath(target), oldContents(target)));
        QVERIFY(disk.fill(QStringLiteral("filler"), room));

        QProcess tool;
        tool.setWorkingDirectory(disk.folder());
        // The reason comes from the C library, in the user's language.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(ORBELLE_CLI), arguments);
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), 1);
        // One line, the tool's: not libpng's as well.
        QCOMPARE(err, QStringLiteral("orbelle-cli: cannot write '%1': No space left on device\n")
                          .arg(target));
        QCOMPARE(contents(disk.filePath(target)), oldContents(target));
        QStringList left{"filler", target};
        // The target may sort before the filler, as "d.svg" does, or after it, as "p.png" does.
        left.sort();
        QCOMPARE(entries(disk.folder()), left);
        for (const QString& other : others)
            QCOMPARE(contents(elsewhere.filePath(other)), oldContents(other));
        // No row has more than one "@" output, so this list needs no sorting.
        QCOMPARE(entries(elsewhere.path()), others);
    }
};

QTEST_MAIN(FullDiskTest)
#include "fulldisk_test.moc"
