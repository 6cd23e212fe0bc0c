#include "elementtable.h"
#include "faultmessagewatch.h"
#include "form1.h"
#include "runcountingform.h"
#include "picture1.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

// The same, calling `onPoll` each time a search asks whether to go on,
// before the window's own look at the window system.
class SearchWatchingForm : public RunCountingForm {
public:
    bool keepSearching() override
    {
        if (onPoll)
            onPoll();
        return Form1::keepSearching();
    }
    std::function<void()> onPoll;
};

// Closing ends the event loop. These tests run the real loop, so they live
// apart from the others: what a close leaves queued for the loop must not
// reach a test that comes after.
class ClosingTest : public QObject {
    Q_OBJECT

private slots:
    void closingDuringARunEndsItAtTheNextYield()
    {
        auto* form = new Form1;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTimer::singleShot(0, form->drawButton(), &QPushButton::click);
        // Posted after the click: handled in the run's first yield, after
        // element 4 was drawn.
        QTimer::singleShot(0, form, &QWidget::close);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(form->isClosing());
        QVERIFY(!form->isVisible());
        QCOMPARE(form->runDepth(), 0);
        QCOMPARE(form->progressLine()->text(), QString("4   150"));
        QCOMPARE(form->averageLine()->text(), QString());
        QCOMPARE(form->elementTable().angle(4), 1590.0);
        QCOMPARE(form->elementTable().distance(5), 0.0);
        // The canvas shows the seeds and element 4, exactly as a run that
        // stops at element 4 draws them.
        Form1 reference;
        reference.field(Parameter::Imax)->setText("4");
        reference.drawButton()->click();
        QCOMPARE(form->picture()->image(), reference.picture()->image());
        Form1 seedsOnly;
        seedsOnly.field(Parameter::Imax)->setText("3");
        seedsOnly.drawButton()->click();
        QVERIFY(form->picture()->image() != seedsOnly.picture()->image());
        delete form;
    }

    // The close box under a fault message: Qt itself would drop a window
    // system's close request for a window under a modal box, and a close is
    // never refused.
    void closingWithAFaultMessageOpenEndsTheProgram()
    {
        auto* form = new Form1;
        form->field(Parameter::M)->setText("abc");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTimer::singleShot(0, form->drawButton(), &QPushButton::click);
        bool requested = false;
        const FaultMessageWatch watch([&](QMessageBox&) {
            QVERIFY(form->faultMessage());
            requested = true;
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                form->windowHandle());
        });
        // Should the request be lost, end the loop with a status that fails.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(requested);
        QCOMPARE(watch.shown(), 1);
        QVERIFY(form->isClosing());
        QVERIFY(!form->isVisible());
        QCOMPARE(form->faultMessage(), nullptr);
        QCOMPARE(form->runDepth(), 0);
        delete form;
    }

    // One element's search of 10^12 candidates would hold the window for
    // days; a close request made during it ends the program, and a click
    // made then starts no run inside the search.
    void closingDuringAHugeSearchEndsTheProgram()
    {
        auto* form = new SearchWatchingForm;
        form->field(Parameter::MM)->setText("1e12");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // In the search: a click at its first poll, then, once the window
        // has had it, a close request, queued as the window manager's is.
        // A button says it was released just before it says it was clicked,
        // and so before the window handles the click.
        int clicks = 0;
        bool clickPosted = false;
        bool requested = false;
        connect(form->drawButton(), &QPushButton::released, form, [&] { ++clicks; });
        form->onPoll = [&] {
            if (!clickPosted) {
                clickPosted = true;
                QTimer::singleShot(0, form->drawButton(), &QPushButton::click);
            } else if (clicks == 2 && !requested) {
                requested = true;
                QWindowSystemInterface::handleCloseEvent(form->windowHandle());
            }
        };
        QTimer::singleShot(0, form->drawButton(), &QPushButton::click);
        QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(requested);
        QVERIFY(form->isClosing());
        QVERIFY(!form->isVisible());
        // The second click waits for a yield that never comes.
        QCOMPARE(form->runsStarted, 1);
        QCOMPARE(form->runDepth(), 0);
        // The search was cut short: element 4 was neither shown nor placed.
        QCOMPARE(form->progressLine()->text(), QString());
        QCOMPARE(form->elementTable().distance(4), 0.0);
        QCOMPARE(form->elementTable().distance(3), 0.75);
        delete form;
    }

    void closingWhileIdleEndsTheEventLoop()
    {
        Form1 form;
        form.show();
        QTimer::singleShot(0, &form, &QWidget::close);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!form.isVisible());
    }

};

QTEST_MAIN(ClosingTest)
#include "closing_test.moc"
