// The window under a person who does anything at all while it draws. Each
// test ends with the window alive, its fields holding what was typed, and
// drawing exactly what a fresh window draws.
#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "form1.h"
#include "picture1.h"
#include "qtnumberlocale.h"
#include "windowabuser.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QString count(int n)
{
    return "reached " + QString::number(n);
}

QString defaultQText(Parameter parameter)
{
    const std::string_view text = defaultText(parameter);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Sound texts, then two runs in the abused window and in a fresh one (two,
// so that both draw their seeds with the same fill): the pictures, the
// lines and the elements must be the same.
void expectDrawsLikeAFreshWindow(Form1& abused)
{
    Form1 fresh;
    for (Form1* form : {&abused, &fresh}) {
        for (const Parameter parameter : kReadOrder)
            form->field(parameter)->setText(defaultQText(parameter));
        form->field(Parameter::Imax)->setText("300");
        form->drawButton()->click();
        form->drawButton()->click();
    }
    QCOMPARE(abused.progressLine()->text(), fresh.progressLine()->text());
    QCOMPARE(abused.averageLine()->text(), fresh.averageLine()->text());
    QVERIFY(!abused.averageLine()->text().isEmpty());
    for (int i = 1; i <= 300; ++i)
        QCOMPARE(abused.elementTable().angle(i), fresh.elementTable().angle(i));
    QCOMPARE(abused.picture()->image(), fresh.picture()->image());
}

} // namespace

class WindowAbuseTest : public QObject {
    Q_OBJECT

private slots:
    void thousandRandomEditsAndClicks_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::addRow("seed 1") << 1u;
        QTest::addRow("seed 2") << 2u;
        QTest::addRow("seed 3") << 3u;
    }

    void thousandRandomEditsAndClicks()
    {
        QFETCH(uint, seed);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        WindowAbuser abuser(form, seed);
        QEventLoop loop;
        abuser.start(1000, [&loop] { loop.exit(0); });
        QCOMPARE(loop.exec(), 0);

        QCOMPARE(abuser.actionsDone(), 1000);
        QVERIFY(form.isVisible());
        QVERIFY(!form.isClosing());
        QCOMPARE(form.runDepth(), 0);
        for (const Parameter parameter : kReadOrder)
            QCOMPARE(form.field(parameter)->text(), abuser.expectedText(parameter));
        // The abuse reached what it is meant for: actions inside runs,
        // nested runs, faults.
        QVERIFY2(abuser.actionsDuringRuns() > 800, qPrintable(count(abuser.actionsDuringRuns())));
        QVERIFY2(abuser.buttonClicks() > 100, qPrintable(count(abuser.buttonClicks())));
        QVERIFY2(abuser.faultMessages() > 20, qPrintable(count(abuser.faultMessages())));
        QVERIFY2(abuser.deepestRun() >= 10, qPrintable(count(abuser.deepestRun())));
        expectDrawsLikeAFreshWindow(form);
    }

    // The heaviest run the fields allow without a fault, some 400
    // candidates for each of 2000 elements, while a person types into
    // every field in turn: no keystroke is lost, the run uses the texts it
    // read at its start, and the window still draws as a fresh one.
    void fullRunWithFineStepsWhileTyping()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.field(Parameter::Imax)->setText("2000");
        form.field(Parameter::stepsPerDegree)->setText("20");
        std::array<QString, kParameterCount> expected;
        for (const Parameter parameter : kReadOrder)
            expected[static_cast<std::size_t>(parameter)] = form.field(parameter)->text();

        const QString typing = "12.5e-3,x ";
        int typed = 0;
        QTimer typist;
        typist.setInterval(0);
        connect(&typist, &QTimer::timeout, [&] {
            if (form.runDepth() == 0)
                return;
            const Parameter parameter =
                kReadOrder[static_cast<std::size_t>(typed) % kParameterCount];
            QLineEdit* field = form.field(parameter);
            field->setFocus();
            field->end(false);
            const QChar c = typing[typed % typing.size()];
            QTest::keyClick(field, c.toLatin1());
            expected[static_cast<std::size_t>(parameter)] += c;
            ++typed;
        });
        typist.start();
        form.drawButton()->click();
        typist.stop();

        QCOMPARE(typed, 1997); // one keystroke in each yield, one yield per grown element
        for (const Parameter parameter : kReadOrder)
            QCOMPARE(form.field(parameter)->text(), expected[static_cast<std::size_t>(parameter)]);

        // The same run without a window.
        FakeView view;
        view.set(Parameter::Imax, "2000");
        view.set(Parameter::stepsPerDegree, "20");
        auto table = std::make_unique<ElementTable>();
        const QtNumberLocale locale;
        QCOMPARE(DrawingRun(view, *table, locale).run().status, RunOutcome::Status::completed);
        for (int i = 1; i <= 2000; ++i)
            QCOMPARE(form.elementTable().angle(i), table->angle(i));
        QCOMPARE(form.progressLine()->text(), QString::fromStdString(view.progress.back()));
        QCOMPARE(form.averageLine()->text(), QString::fromStdString(view.averages.back()));
        QVERIFY(form.isVisible());
        expectDrawsLikeAFreshWindow(form);
    }
};

QTEST_MAIN(WindowAbuseTest)
#include "windowabuse_test.moc"
