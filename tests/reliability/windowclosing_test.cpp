// Closing the window at the worst moments. Closing ends the event loop, so
// these tests run the real loop in a program of their own (what a close
// leaves queued must not reach the other tests). Each ends with the loop
// returning, every run unwound and nothing drawn or written after the
// close.
#include "form1.h"
#include "picture1.h"
#include "windowabuser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// What the window shows at the moment a close request reaches it.
class CloseWitness : public QObject {
public:
    explicit CloseWitness(Form1& form) : form_(form) { form.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form_ && event->type() == QEvent::Close && closes++ == 0) {
            depth = form_.runDepth();
            picture = form_.picture()->image();
            progress = form_.progressLine()->text();
            average = form_.averageLine()->text();
        }
        return false;
    }

    int closes = 0;
    int depth = 0; // of the innermost open run
    QImage picture;
    QString progress;
    QString average;

private:
    Form1& form_;
};

void expectClosedAsItWas(Form1& form, const CloseWitness& witness)
{
    QCOMPARE(witness.closes, 1);
    QVERIFY(form.isClosing());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.runDepth(), 0);
    QVERIFY(form.findChildren<QMessageBox*>().isEmpty());
    QCOMPARE(form.picture()->image(), witness.picture);
    QCOMPARE(form.progressLine()->text(), witness.progress);
    QCOMPARE(form.averageLine()->text(), witness.average);
}

} // namespace

class WindowClosingTest : public QObject {
    Q_OBJECT

private slots:
    void closingInANestedRun_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("yieldsThere");
        QTest::addColumn<bool>("faulting");
        QTest::addRow("second run, fifth element") << 2 << 5 << false;
        QTest::addRow("third run, many elements in") << 3 << 150 << false;
        QTest::addRow("deepest run the window allows") << Form1::kMaxRunDepth << 2 << false;
        QTest::addRow("while a nested run's fault message shows") << 4 << 0 << true;
    }

    // Each run yields a few times and then a click nests the next one;
    // inside the run at `depth` the window is closed.
    void closingInANestedRun()
    {
        QFETCH(int, depth);
        QFETCH(int, yieldsThere);
        QFETCH(bool, faulting);
        auto form = std::make_unique<Form1>();
        form->field(Parameter::Imax)->setText("300");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        CloseWitness witness(*form);

        int requested = 0; // the deepest run asked for so far
        int yieldsAtDepth = 0;
        int messages = 0;
        bool closed = false;
        const auto click = [&form] { QTest::mouseClick(form->drawButton(), Qt::LeftButton); };
        QTimer actor;
        actor.setInterval(0);
        connect(&actor, &QTimer::timeout, [&] {
            if (auto* box = form->faultMessage()) {
                // Only the faulting run's message may show; any other is
                // counted and dismissed.
                if (++messages > 1 || !faulting)
                    box->accept();
                else if (!closed) {
                    closed = true;
                    form->close();
                }
                return;
            }
            if (closed)
                return;
            if (form->runDepth() < depth) {
                if (requested == form->runDepth() && form->runDepth() > 0) {
                    ++requested;
                    if (faulting && requested == depth)
                        form->field(Parameter::pc)->setText("pc");
                    QTimer::singleShot(0, form->drawButton(), click);
                }
                return;
            }
            if (!faulting && ++yieldsAtDepth == yieldsThere) {
                closed = true;
                form->close();
            }
        });
        actor.start();
        requested = 1;
        QTimer::singleShot(0, form->drawButton(), click);
        QCOMPARE(QCoreApplication::exec(), 0);
        actor.stop();

        QVERIFY(closed);
        QCOMPARE(messages, faulting ? 1 : 0);
        // The faulting run has ended when its message shows.
        QCOMPARE(witness.depth, faulting ? depth - 1 : depth);
        expectClosedAsItWas(*form, witness);
        if (!faulting)
            QVERIFY(witness.progress.startsWith(QString::number(3 + yieldsThere) + "   "));
    }

    void closingAmidRandomAbuse_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<int>("closeAt");
        QTest::addRow("early") << 11u << 40;
        QTest::addRow("midway") << 12u << 400;
        QTest::addRow("late") << 13u << 900;
    }

    void closingAmidRandomAbuse()
    {
        QFETCH(uint, seed);
        QFETCH(int, closeAt);
        auto form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        CloseWitness witness(*form);
        WindowAbuser abuser(*form, seed);
        abuser.start(1000, {}, closeAt);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(abuser.actionsDone(), closeAt);
        QVERIFY(witness.depth > 0); // these seeds close amid runs
        expectClosedAsItWas(*form, witness);
        for (const Parameter parameter : kReadOrder)
            QCOMPARE(form->field(parameter)->text(), abuser.expectedText(parameter));
    }
};

QTEST_MAIN(WindowClosingTest)
#include "windowclosing_test.moc"
