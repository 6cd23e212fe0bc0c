// The window on a real X server, for ui-faultkeyboard, which presses a key
// there. The window takes the keyboard, as a person's click gives it under
// a window manager, then a run faults. Once the fault message is on screen
// this program says so on standard output; once the message is gone, it
// checks that no other window is left on screen, that the window has the
// keyboard back and that a run still draws, says how that went, and ends:
// 0 when all is well.
#include "form1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Says once that the fault message is exposed: drawn on screen, where a
// person can see it and press a key.
class ExposureWatch : public QObject {
public:
    ExposureWatch() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!said_ && event->type() == QEvent::Expose && watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "faultMessage" && widget->windowHandle() == window) {
                    // Exposed once this event is handled.
                    QTimer::singleShot(0, this, [this, window] {
                        if (!said_ && window->isExposed()) {
                            said_ = true;
                            say("fault message on screen");
                        }
                    });
                }
        }
        return false;
    }

private:
    bool said_ = false;
};

int visibleWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible();
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Form1 form;
    form.field(Parameter::pc)->setText("abc");
    const ExposureWatch watch;
    bool clicked = false;
    QObject::connect(&application, &QGuiApplication::focusWindowChanged, &form, [&](QWindow* window) {
        if (clicked || window != form.windowHandle())
            return;
        clicked = true;
        QTimer::singleShot(0, &form, [&form] {
            form.drawButton()->click(); // returns once the fault message is gone
            if (visibleWindows() != 1) {
                say("more than the window is still on screen");
                QCoreApplication::exit(1);
                return;
            }
            // The keyboard comes back to the window.
            if (!QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; })) {
                say("the window did not get the keyboard back");
                QCoreApplication::exit(1);
                return;
            }
            form.field(Parameter::pc)->setText("84");
            form.field(Parameter::Imax)->setText("10");
            form.drawButton()->click();
            const bool drew = form.progressLine()->text().startsWith("10   ") && visibleWindows() == 1;
            say(drew ? "window works" : "the window does not draw after the message");
            QCoreApplication::exit(drew ? 0 : 1);
        });
    });
    // A message that no key reaches stays: the test's upper bound.
    QTimer::singleShot(20000, [&form, &clicked] {
        say(!clicked ? "the window never got the keyboard"
            : form.faultMessage() ? "the fault message is still open"
                                  : "the window never showed a fault message");
        std::_Exit(2);
    });
    form.show();
    form.activateWindow();
    return application.exec();
}
