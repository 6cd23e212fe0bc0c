// The fault message takes the keyboard: as it shows it is the active
// window and its OK button has the focus, so that Return, Enter, Space or
// Escape dismisses it, while the window under it still takes no input; once
// it is gone the window has the keyboard again. Checked on the offscreen
// platform, and through real key events on a real X server without a
// window manager, where nobody but the program moves the keyboard.
#include "faultmessagewatch.h"
#include "form1.h"
#include "runcountingform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

namespace {

// Reads `process`'s standard output until a whole line has come, for at
// most `deadline`; returns it without its end of line, or an empty text.
QString readLine(QProcess& process, QDeadlineTimer deadline)
{
    while (!process.canReadLine()) {
        if (process.state() != QProcess::Running && process.bytesAvailable() == 0)
            return {};
        if (!process.waitForReadyRead(int(deadline.remainingTime())) && deadline.hasExpired())
            return {};
    }
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

} // namespace

class FaultKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void theMessageTakesTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::addRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::addRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
        QTest::addRow("escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    }

    void theMessageTakesTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        RunCountingForm form;
        form.field(Parameter::pc)->setText("abc");
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.drawButton()->setFocus();

        QString active;
        QString focused;
        bool okFocused = false;
        bool shownUnderInput = false;
        bool dismissed = false;
        int boxes = 0;
        const FaultMessageWatch watch([&](QMessageBox& box) {
            if (++boxes > 1) { // of a run the window should not have started
                box.reject();
                return;
            }
            // The window system tells of the activation after the box's
            // loop has started, if it tells at all. (QWindow::isActive
            // counts a transient parent's activation too: of no use here.)
            (void)QTest::qWaitFor([&box] { return QApplication::activeWindow() == &box; });
            active = QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : "none";
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                  : "none";
            okFocused = QApplication::focusWidget() == box.button(QMessageBox::Ok);
            // A click and a key on the window under the box go nowhere.
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.drawButton()->geometry().center());
            QTest::keyClick(form.windowHandle(), Qt::Key_Space);
            shownUnderInput = form.faultMessage() == &box;
            // The key, as the keyboard sends it: to the window that has it.
            if (QWindow* keyboard = QGuiApplication::focusWindow())
                QTest::keyClick(keyboard, Qt::Key(key), modifiers);
            dismissed = !box.isVisible();
            if (box.isVisible())
                box.reject();
        });
        form.drawButton()->click();
        QCOMPARE(watch.shown(), 1);
        QCOMPARE(active, QString("faultMessage"));
        QVERIFY2(okFocused, qPrintable("the focus is on " + focused));
        QVERIFY(shownUnderInput);
        QCOMPARE(form.runsStarted, 1);
        QVERIFY(dismissed);
        QCOMPARE(form.faultMessage(), nullptr);
        QVERIFY(form.isVisible());
        // The keyboard is back with the window.
        QVERIFY(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }));
        QCOMPARE(QApplication::focusWidget(), form.drawButton());
    }

    // Return, Enter, Space and Escape as an X server sends them, after the
    // window had the keyboard: without a window manager, only the program
    // can hand it to the message.
    void aRealKeyOnAnXServerDismissesTheMessage_data()
    {
        QTest::addColumn<QString>("key"); // as xdotool names it
        QTest::addRow("return") << "Return";
        QTest::addRow("keypad enter") << "KP_Enter";
        QTest::addRow("space") << "space";
        QTest::addRow("escape") << "Escape";
    }

    void aRealKeyOnAnXServerDismissesTheMessage()
    {
        QFETCH(QString, key);
        if (!startXServer())
            QSKIP(qPrintable("no X server to press a key on: " + xProblem_));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test itself runs offscreen; the window must not.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("DISPLAY", display_);
        // Under AddressSanitizer, its strict string checks take
        // libxkbcommon-x11's strndup of a counted, unterminated atom name
        // for an overflow, and its leak check finds a buffer libdbus-1
        // keeps; the rest of its checks stay. Set whatever options the
        // suite was started with (none, or scripts/test's): a program built
        // without the sanitizer reads neither.
        const QString options = environment.value("ASAN_OPTIONS");
        environment.insert("ASAN_OPTIONS",
                           (options.isEmpty() ? "" : options + ":") + "strict_string_checks=0");
        const QString leaks = environment.value("LSAN_OPTIONS");
        environment.insert("LSAN_OPTIONS", (leaks.isEmpty() ? "" : leaks + ":")
                                               + "suppressions=" ORBELLE_XCB_LEAKS);

        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(ORBELLE_FAULT_KEYBOARD_WINDOW, {"-platform", "xcb"});
        QVERIFY2(window.waitForStarted(20000), qPrintable(window.errorString()));
        const QString shown = readLine(window, QDeadlineTimer(20000));
        // What the window said, once it has ended.
        const auto said = [&window](const QString& line) {
            window.waitForFinished(20000);
            return "the window said: " + line + " " + QString::fromLocal8Bit(window.readAll())
                   + "\nits errors: " + QString::fromLocal8Bit(window.readAllStandardError());
        };
        if (shown != "fault message on screen")
            QFAIL(qPrintable(said(shown)));

        QProcess xdotool;
        xdotool.setProcessEnvironment(environment);
        xdotool.start(ORBELLE_XDOTOOL, {"key", key});
        QVERIFY2(xdotool.waitForFinished(20000), qPrintable(xdotool.errorString()));
        QVERIFY2(xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(xdotool.readAllStandardError())));

        const QString outcome = readLine(window, QDeadlineTimer(30000));
        if (outcome != "window works")
            QFAIL(qPrintable(said(outcome)));
        QVERIFY(window.waitForFinished(20000));
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 0);
    }

    void cleanupTestCase()
    {
        if (xServer_.state() != QProcess::NotRunning) {
            xServer_.terminate();
            if (!xServer_.waitForFinished(20000))
                xServer_.kill();
        }
    }

private:
    // Starts Xvfb once, on a display number it finds free itself; false,
    // with the reason in xProblem_, when there is none to start.
    bool startXServer()
    {
        if (!display_.isEmpty())
            return true;
        if (!xProblem_.isEmpty())
            return false;
        const QString xvfb = ORBELLE_XVFB;
        const QString xdotool = ORBELLE_XDOTOOL;
        if (xvfb.isEmpty() || xdotool.isEmpty()) {
            xProblem_ = "Xvfb or xdotool is not installed (Debian's xvfb and xdotool; scripts/deps installs them)";
            return false;
        }
        // Xvfb writes the display number to the descriptor given once it
        // takes connections.
        xServer_.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!xServer_.waitForStarted(20000)) {
            xProblem_ = "Xvfb does not start: " + xServer_.errorString();
            return false;
        }
        const QString number = readLine(xServer_, QDeadlineTimer(20000));
        bool isNumber = false;
        number.toInt(&isNumber);
        if (!isNumber) {
            xProblem_ = "Xvfb gave no display: " + QString::fromLocal8Bit(xServer_.readAllStandardError());
            xServer_.kill();
            xServer_.waitForFinished(20000);
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    QProcess xServer_;
    QString display_;
    QString xProblem_;
};

QTEST_MAIN(FaultKeyboardTest)
#include "faultkeyboard_test.moc"
