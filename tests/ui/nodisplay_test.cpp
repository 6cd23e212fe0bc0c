// The window program where no display can be opened: one line on standard
// error naming what it tried, and status 1, not Qt's abort.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

// A display number that no X server on this machine serves: neither its
// socket nor its lock file is there.
QString freeDisplay()
{
    for (int n = 99;; ++n)
        if (!QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)))
            return ":" + QString::number(n);
}

} // namespace

class NoDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void saysSoAndEnds_data()
    {
        // Each row's variables, set in an environment that has none of the
        // display's own.
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("said");
        QTest::addRow("no display named") << QStringList() << "neither DISPLAY nor WAYLAND_DISPLAY is set";
        const QString display = freeDisplay();
        QTest::addRow("no X server there")
            << QStringList{"DISPLAY=" + display} << "(DISPLAY=" + display + "): ";
        QTest::addRow("no Wayland compositor there")
            << QStringList{"WAYLAND_DISPLAY=orbelle-no-such-display"}
            << "(WAYLAND_DISPLAY=orbelle-no-such-display): ";
    }

    void saysSoAndEnds()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, said);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tests run offscreen: the program must try a real display.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            environment.remove(name);
        for (const QString& variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(ORBELLE_WINDOW_PROGRAM, QStringList());
        QVERIFY2(window.waitForStarted(20000), qPrintable(window.errorString()));
        if (!window.waitForFinished(20000)) {
            window.kill();
            window.waitForFinished(20000);
            QFAIL("the program found a display and stayed");
        }
        const QString errors = QString::fromLocal8Bit(window.readAllStandardError());
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QVERIFY2(window.exitCode() == 1, qPrintable(QString("status %1, said: %2").arg(window.exitCode()).arg(errors)));
        QVERIFY2(errors.endsWith('\n') && errors.count('\n') == 1, qPrintable("said: " + errors));
        QVERIFY2(errors.startsWith("orbelle: cannot open a display") && errors.contains(said),
                 qPrintable("said: " + errors));
        QCOMPARE(window.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "nodisplay_test.moc"
