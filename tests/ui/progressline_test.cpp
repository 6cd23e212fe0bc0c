#include "form1.h"
#include "progressline.h"

#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

ProgressLine* lineOf(Form1& form)
{
    return dynamic_cast<ProgressLine*>(form.progressLine());
}

// A plain label made as the window makes its progress line, with the
// line's font, palette and state, showing `text` as the window shows an
// output line: centred when it fits, else from the left edge.
QImage plainLabel(Form1& form, const QString& text)
{
    QLabel* line = form.progressLine();
    QLabel plain(text, &form);
    plain.setGeometry(line->geometry());
    plain.setFont(line->font());
    plain.setPalette(line->palette());
    plain.setEnabled(line->isEnabled());
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    plain.setAutoFillBackground(true);
    const bool fits = plain.fontMetrics().horizontalAdvance(text) <= plain.contentsRect().width();
    plain.setAlignment((fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return plain.grab().toImage();
}

// The progress line as the window last handed it to the screen.
QImage lineOnScreen(Form1& form)
{
    const QImage shown = form.screen()->grabWindow(form.winId()).toImage();
    return shown.copy(form.progressLine()->geometry());
}

// A plain label as the window shows it in the progress line's place: over
// the window, which shows through a see-through background.
QImage plainLabelOnScreen(Form1& form, const QString& text)
{
    QLabel* line = form.progressLine();
    QLabel plain(text, &form);
    plain.setGeometry(line->geometry());
    plain.setFont(line->font());
    plain.setPalette(line->palette());
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    plain.setAutoFillBackground(true);
    plain.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    line->hide();
    plain.show();
    QCoreApplication::processEvents();
    const QImage shown = lineOnScreen(form);
    plain.hide();
    line->show();
    QCoreApplication::processEvents();
    return shown;
}

// Compares the line with a plain label twice: painted afresh, and as the
// window's own partial repaint left it on screen.
void compareWithPlainLabel(Form1& form, const QString& text)
{
    QCoreApplication::processEvents();
    const QImage expected = plainLabel(form, text);
    QCOMPARE(form.progressLine()->text(), text);
    QCOMPARE(form.progressLine()->grab().toImage(), expected);
    QCOMPARE(lineOnScreen(form).convertToFormat(expected.format()), expected);
}

// The window, checking at every yield of a run that the screen shows its
// progress line as a plain label would, and counting the texts it placed.
class ScreenCheckingForm : public Form1 {
public:
    bool yieldToUi() override
    {
        const bool goOn = Form1::yieldToUi();
        const QString text = progressLine()->text();
        ++yields;
        if (lineOf(*this)->isPlaced())
            ++placed;
        const QImage expected = plainLabel(*this, text);
        if (lineOnScreen(*this).convertToFormat(expected.format()) != expected)
            mismatches << text;
        return goOn;
    }
    int yields = 0;
    int placed = 0;
    QStringList mismatches;
};

} // namespace

class ProgressLineTest : public QObject {
    Q_OBJECT

private slots:
    void looksAsAPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("placed");
        QTest::addRow("default run") << "1200   137" << true;
        QTest::addRow("kerned pairs of ones") << "1111   111.11" << true;
        QTest::addRow("decimals") << "17   137.5077640" << true;
        QTest::addRow("decimal comma") << "5   12,5" << true;
        QTest::addRow("negative") << "17   -137.5" << true;
        QTest::addRow("exponent") << "4   1e+20" << true;
        QTest::addRow("capital exponent") << "4   1E-07" << true;
        QTest::addRow("every placeable character") << "0123456789 .,-+eE" << true;
        QTest::addRow("no divergence yet") << "3   " << false;
        QTest::addRow("not ASCII") << "12   137\u00b0" << false;
        QTest::addRow("another letter") << "12   137x" << false;
        QTest::addRow("too wide") << "123456789   137.50961538461538461538" << false;
        QTest::addRow("empty") << "" << false;
    }

    void looksAsAPlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(bool, placed);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // After another text, so that the repaint replaces one.
        form.showProgress("999   140");
        QCoreApplication::processEvents();
        form.showProgress(text.toStdString());
        QCOMPARE(lineOf(form)->isPlaced(), placed);
        compareWithPlainLabel(form, text);
    }

    void everyTextOfARunIsPlacedAndShownAsAPlainLabel()
    {
        ScreenCheckingForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.field(Parameter::Imax)->setText("400");
        form.drawButton()->click();
        QCOMPARE(form.yields, 397); // elements 4 to 400
        QCOMPARE(form.placed, form.yields);
        QVERIFY2(form.mismatches.isEmpty(), qPrintable(form.mismatches.join(" | ")));
    }

    void followsItsBackground_data()
    {
        QTest::addColumn<QBrush>("background");
        QTest::addRow("another colour") << QBrush(QColor(255, 255, 0));
        QLinearGradient gradient(0, 0, 134, 0);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::darkCyan);
        QTest::addRow("a gradient") << QBrush(gradient);
        QTest::addRow("a see-through colour") << QBrush(QColor(255, 0, 0, 90));
    }

    void followsItsBackground()
    {
        QFETCH(QBrush, background);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.showProgress("10   140");
        QCoreApplication::processEvents();
        QPalette palette = form.progressLine()->palette();
        palette.setBrush(QPalette::Window, background);
        form.progressLine()->setPalette(palette);
        const QImage expectedOnScreen = plainLabelOnScreen(form, "11   137.5");
        form.showProgress("11   137.5");
        QCoreApplication::processEvents();
        QCOMPARE(form.progressLine()->grab().toImage(), plainLabel(form, "11   137.5"));
        QCOMPARE(lineOnScreen(form), expectedOnScreen);
    }

    void followsAChangeOfFont()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.showProgress("10   140");
        QCoreApplication::processEvents();
        QFont larger = form.progressLine()->font();
        larger.setPixelSize(15);
        form.progressLine()->setFont(larger);
        form.showProgress("11   137.5");
        QVERIFY(lineOf(form)->isPlaced());
        compareWithPlainLabel(form, "11   137.5");
    }

    void aDisabledLineLooksAsADisabledLabel()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.progressLine()->setEnabled(false);
        form.showProgress("11   137.5");
        compareWithPlainLabel(form, "11   137.5");
    }
};

QTEST_MAIN(ProgressLineTest)
#include "progressline_test.moc"
