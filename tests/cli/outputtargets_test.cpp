/*
 * Runs the command-line tool in temporary folders with two output options at once, and checks that
 * it sees when both paths reach one file. The table pairs each command of a fixed list with a
 * folder layout. For each row the test builds the layout, lists the folder, runs the tool there,
 * and expects either a refusal that leaves the listing as it was or two filled, differing files.
 */
#include "cli/toolprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One command with two outputs, the run kept short.
struct Command {
    const char* name;
    QStringList arguments;
    QString firstOption;
    QString secondOption;
};

const QList<Command>& commands()
{
    // Built once and kept, so the reference stays valid and a test row need carry only an index.
    static const QList<Command> all = {
        {"single run", {"--Imax", "200"}, "--png", "--plot"},
        {"analyse", {"analyse", "--Imax", "200"}, "--png", "--csv"},
        {"sweep", {"sweep", "MM", "149", "150", "1", "--Imax", "200"}, "--csv", "--plot"},
        {"map", {"map", "M", "129", "130", "1", "MM", "149", "150", "1", "--Imax", "200"}, "--png",
         "--csv"},
    };
    return all;
}

// What the folder holds before the command: folders, links (name, target)
// and a file written before.
struct Layout {
    QStringList folders;
    QList<QPair<QString, QString>> links;
    QString oldFile;
};

void lay(const QDir& dir, const Layout& layout)
{
    for (const QString& folder : layout.folders)
        QVERIFY(dir.mkpath(folder));
    // The target comes first, the link's own path second. A relative target is stored as spelled
    // and resolves from the folder the link stands in, and it may name nothing yet.
    for (const auto& [name, target] : layout.links)
        QVERIFY(QFile::link(target, dir.filePath(name)));
    if (!layout.oldFile.isEmpty()) {
        QFile old(dir.filePath(layout.oldFile));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
}

// Everything in the folder and below, links not followed.
QStringList entries(const QDir& dir)
{
    QStringList names;
    // QDir::System keeps links whose target does not exist in the list, and QDir::Hidden shows
    // names that begin with a dot.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(dir.relativeFilePath(it.next()));
    // The iterator promises no order, and the lists are compared before and after the run.
    names.sort();
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Layout)

class OutputTargetsTest : public QObject {
    Q_OBJECT

private slots:
    // Two outputs that reach one file, however they spell it, are a usage
    // error that writes nothing; two files that only look alike are two.
    void outputsAreToldApartByTheFileTheyWrite_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The files written when they are two, else empty.
        QTest::addColumn<QStringList>("written");
        // "sub" leads to "far/deep", so "sub/../x.png" is far/x.png to the file system, although
        // cancelling the text would give x.png.
        const Layout farFolder{{"far/deep"}, {{"sub", "far/deep"}}, {}};
        for (qsizetype c = 0; c < commands().size(); ++c) {
            // The command's index is already in the row returned; the caller streams the other
            // columns in the order they were added.
            const auto row = [&](const char* layoutName) -> QTestData& {
                return QTest::addRow("%s, %s", commands()[c].name, layoutName) << int(c);
            };
            row("a link to the file")
                << Layout{{}, {{"lx.png", "x.png"}}, "x.png"} << "x.png" << "lx.png" << QStringList();
            row("a link to a file not yet there")
                << Layout{{}, {{"lx.png", "x.png"}}, {}} << "lx.png" << "x.png" << QStringList();
            row("a link to the folder")
                << Layout{{"d"}, {{"ld", "d"}}, {}} << "d/x.png" << "ld/x.png" << QStringList();
            row("the folder above a linked folder")
                << farFolder << "far/x.png" << "sub/../x.png" << QStringList();
            row("a dot for the folder") << Layout{} << "./x.png" << "x.png" << QStringList();
            row("two files that look alike")
                << farFolder << "x.png" << "sub/../x.png" << QStringList{"x.png", "far/x.png"};
            row("two files") << Layout{} << "x.png" << "y.png" << QStringList{"x.png", "y.png"};
        }
    }
    void outputsAreToldApartByTheFileTheyWrite()
    {
        QFETCH(int, command);
        QFETCH(Layout, layout);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, written);
        QTemporaryDir folder;
        const QDir dir(folder.path());
        lay(dir, layout);
        // Taken after the layout is laid, so its links and folders count as already there.
        const QStringList before = entries(dir);
        const Command& tool = commands()[command];
        const ToolResult result =
            runToolIn(folder.path(),
                      tool.arguments + QStringList{tool.firstOption, first, tool.secondOption, second});
        if (written.isEmpty()) {
            QCOMPARE(result.status, 2);
            QVERIFY2(result.err.contains("write the same file") && isUsageHint(result.err),
                     qPrintable(result.err));
            QCOMPARE(entries(dir), before);
            if (!layout.oldFile.isEmpty())
                QCOMPARE(contents(dir.filePath(layout.oldFile)), QByteArray("old"));
        } else {
            QVERIFY2(result.status == 0, qPrintable(result.err));
            const QByteArray one = contents(dir.filePath(written[0]));
            const QByteArray other = contents(dir.filePath(written[1]));
            QVERIFY(!one.isEmpty() && !other.isEmpty());
            // Equal bytes would mean that one output had landed in both files.
            QVERIFY(one != other);
        }
    }
};

QTEST_MAIN(OutputTargetsTest)
#include "outputtargets_test.moc"
