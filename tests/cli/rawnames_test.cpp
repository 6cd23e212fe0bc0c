#include "cli/rawfolder.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QtTest>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// What the tool said and how it ended.
struct RawRun {
    int status = -1; // -1 when it did not exit normally
    QByteArray err;
};

// orbelle-cli run in `folder` with arguments passed as bytes, as a shell
// passes them: QProcess would re-encode them and turn every byte that is
// not UTF-8 into U+FFFD before the tool sees it.
RawRun runRaw(const QByteArray& folder, const QList<QByteArray>& arguments)
{
    RawFolder logs;
    if (!logs.isValid())
        return {};
    QList<QByteArray> words{ORBELLE_CLI};
    words += arguments;
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray errPath = logs.filePath("err");
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, ORBELLE_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return {};
    return {WEXITSTATUS(status), logs.read("err").value_or(QByteArray())};
}

enum class Kind { png, svg, csv };

// One output: its option, the ending given to the name, what it holds.
struct Output {
    QByteArray option;
    QByteArray ending;
    Kind kind;
    QByteArray csvHeader = {};
};

// Each command with every output it writes, the runs kept short.
struct Command {
    QList<QByteArray> arguments;
    QList<Output> outputs;
};

const QList<Command>& commands()
{
    static const QList<Command> all = {
        {{"--Imax", "200"},
         {{"--png", ".png", Kind::png},
          {"--svg", ".svg", Kind::svg},
          {"--csv", ".csv", Kind::csv, "index,angle,divergence,"},
          {"--plot", "-plot.svg", Kind::svg}}},
        {{"sweep", "MM", "149", "150", "1", "--Imax", "200"},
         {{"--csv", ".csv", Kind::csv, "MM,mean,"}, {"--plot", ".png", Kind::png}}},
        {{"map", "M", "129", "130", "1", "MM", "149", "150", "1", "--Imax", "200"},
         {{"--png", ".png", Kind::png}, {"--csv", ".csv", Kind::csv, "M,MM,mean,"}}},
        {{"analyse", "--Imax", "200"},
         {{"--svg", ".svg", Kind::svg},
          {"--png", ".png", Kind::png},
          {"--csv", ".csv", Kind::csv, "band,first,last,"}}},
    };
    return all;
}

bool holds(const QByteArray& bytes, const Output& output)
{
    switch (output.kind) {
    case Kind::png:
        return bytes.startsWith("\x89PNG\r\n\x1a\n");
    case Kind::svg:
        return bytes.contains("<svg") && bytes.trimmed().endsWith("</svg>");
    case Kind::csv:
        return bytes.startsWith(output.csvHeader) && bytes.endsWith('\n');
    }
    return false;
}

QList<QByteArray> sorted(QList<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class RawNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Every output of every command lands under exactly the bytes it was
    // given, with nothing beside it: a name that is not UTF-8 is not
    // written as another one (caf\xef\xbf\xbd for caf\xe9), and a UTF-8
    // one is written as it always was.
    void everyOutputKeepsTheBytesOfItsName_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("folder"); // made beforehand, when not empty
        QTest::addColumn<QByteArray>("name");
        const char* commandNames[] = {"single run", "sweep", "map", "analyse"};
        for (int c = 0; c < commands().size(); ++c) {
            QTest::addRow("%s, a Latin-1 name", commandNames[c]) << c << QByteArray()
                                                                 << QByteArray("caf\xe9");
            QTest::addRow("%s, bad bytes in a folder and a name", commandNames[c])
                << c << QByteArray("r\xe9sultats") << QByteArray("r\xe9sultats/x\x80y");
            QTest::addRow("%s, a UTF-8 name", commandNames[c])
                << c << QByteArray() << QByteArray("caf\xc3\xa9");
        }
    }
    void everyOutputKeepsTheBytesOfItsName()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        RawFolder dir;
        QVERIFY(dir.isValid());
        if (!folder.isEmpty())
            QVERIFY(dir.makeFolder(folder));
        const Command& tool = commands()[command];
        QList<QByteArray> arguments = tool.arguments;
        QList<QByteArray> written;
        for (const Output& output : tool.outputs) {
            arguments += {output.option, name + output.ending};
            written += name + output.ending;
        }
        const RawRun run = runRaw(dir.path(), arguments);
        QVERIFY2(run.status == 0, run.err.constData());

        const QByteArray prefix = folder.isEmpty() ? QByteArray() : folder + '/';
        if (!folder.isEmpty())
            QCOMPARE(dir.entries(), QList<QByteArray>{folder});
        QList<QByteArray> expected;
        for (const QByteArray& path : written)
            expected += path.mid(prefix.size());
        QCOMPARE(dir.entries(folder), sorted(expected));
        for (int k = 0; k < written.size(); ++k) {
            const std::optional<QByteArray> bytes = dir.read(written[k]);
            QVERIFY(bytes);
            QVERIFY2(holds(*bytes, tool.outputs[k]), tool.outputs[k].option.constData());
        }
    }

    // Names are the same file when the file system says so, not when they
    // read alike: bytes that are not UTF-8 are not all one U+FFFD.
    void outputsAreToldApartByTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("sameFile");
        QTest::addRow("two spellings of one Latin-1 name")
            << QByteArray("caf\xe9.png") << QByteArray("./caf\xe9.png") << true;
        QTest::addRow("two names that differ in a byte that is not UTF-8")
            << QByteArray("caf\xe9.png") << QByteArray("caf\xe8.png") << false;
        QTest::addRow("a Latin-1 name and its UTF-8 look-alike")
            << QByteArray("caf\xe9.png") << QByteArray("caf\xc3\xa9.png") << false;
    }
    void outputsAreToldApartByTheirBytes()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, sameFile);
        RawFolder dir;
        QVERIFY(dir.isValid());
        const RawRun run = runRaw(dir.path(), {"--Imax", "200", "--png", first, "--plot", second});
        if (sameFile) {
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains("write the same file"), run.err.constData());
            QCOMPARE(dir.entries(), QList<QByteArray>());
        } else {
            QVERIFY2(run.status == 0, run.err.constData());
            QCOMPARE(dir.entries(), sorted({first, second}));
        }
    }

    // A message names the file readably, U+FFFD for each byte that is
    // not UTF-8, and still says why it cannot be written.
    void aMessageShowsTheNameReadably()
    {
        RawFolder dir;
        QVERIFY(dir.isValid());
        const RawRun run = runRaw(dir.path(), {"--csv", "nowhere\xe9/x\xff.csv"});
        QCOMPARE(run.status, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("orbelle-cli: cannot write 'nowhere\uFFFD/x\uFFFD.csv': No such "
                                "file or directory\n"));
        QCOMPARE(dir.entries(), QList<QByteArray>());
    }

    // A line break in a name shows as an escape: every message is one line.
    void aMessageStaysOneLine()
    {
        RawFolder dir;
        QVERIFY(dir.isValid());
        const RawRun run = runRaw(dir.path(), {"--csv", "no\ndir/x.csv"});
        QCOMPARE(run.status, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("orbelle-cli: cannot write 'no\\ndir/x.csv': No such file or "
                                "directory\n"));
    }

    void aParameterInBadBytesIsQuotedReadably()
    {
        RawFolder dir;
        QVERIFY(dir.isValid());
        const RawRun run = runRaw(dir.path(), {"--MM", "1\xe9"});
        QCOMPARE(run.status, 2);
        QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("--MM: '1\uFFFD' is not a number")),
                 run.err.constData());
    }

    // The command line an output records is text, and a shell it is pasted
    // into writes the very bytes that were typed, quotes and all.
    void theRecordedCommandNamesTheSameBytes()
    {
        RawFolder dir;
        QVERIFY(dir.isValid());
        const QByteArray name = "caf\xe9 \xff'q.csv";
        const RawRun run = runRaw(dir.path(), {"--csv", name, "--json", "s.json", "--Imax", "200"});
        QVERIFY2(run.status == 0, run.err.constData());
        const std::optional<QByteArray> summary = dir.read("s.json");
        QVERIFY(summary);
        const QString line =
            QJsonDocument::fromJson(*summary).object().value("commandLine").toString();
        QVERIFY2(!line.contains(QChar(0xFFFD)), qPrintable(line));

        RawFolder again;
        QVERIFY(again.isValid());
        QProcess shell;
        shell.setWorkingDirectory(QString::fromUtf8(again.path()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", QFileInfo(QStringLiteral(ORBELLE_CLI)).absolutePath() + ':'
                                       + environment.value("PATH"));
        shell.setProcessEnvironment(environment);
        shell.start("/bin/sh", {"-c", line});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(again.entries(), std::optional(QList<QByteArray>{name, "s.json"}));
        QCOMPARE(again.read(name), dir.read(name));
    }
};

QTEST_MAIN(RawNamesTest)
#include "rawnames_test.moc"
