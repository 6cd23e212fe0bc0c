/*
 * Drives a Form1 window through whole drawing runs and checks the texts, pixels, focus order,
 * geometry and fault messages it shows. A click on the draw button returns only when its run is
 * over, and the run yields to the event loop on the way. The tests therefore slip work into a run
 * with a zero timer or a posted mouse event, then look at what the run left behind. Timers and
 * fault watchers have to be in place before the click, because a fault message also keeps the
 * click from returning until it is dismissed. Subclasses of the window wrap its virtual hooks to
 * count runs, to hold a search open or to compare labels.
 */
#include "elementtable.h"
#include "faultmessagewatch.h"
#include "form1.h"
#include "picture1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// Runs `action` inside the first yield of the run that the next click
// starts (a zero timer fires at the run's first processEvents).
void duringNextRun(std::function<void()> action)
{
    // Nothing ties the timer to a run: if the event loop turns between this call and the click,
    // the action runs then, outside a run. Call it right before the click, or from inside a yield
    // to reach the next nested run.
    QTimer::singleShot(0, std::move(action));
}

// The pixel of the canvas image under element i's centre.
QPoint centrePixel(const ElementTable& table, int i)
{
    // Table coordinates are relative to the point (350, 350) of the image. The sum is narrowed to
    // float before the floor, so a value a hair below a whole number moves up to it: 349.99999999
    // becomes 350, while 349.75 still gives 349.
    return QPoint(int(std::floor(float(350 + table.x(i)))), int(std::floor(float(350 + table.y(i)))));
}

// The canvas as the screen shows it, after a paint from its image.
QImage shownPicture(Picture1* picture)
{
    // Grabbing paints the widget afresh. The conversion gives the result the format of the canvas
    // image, and the cut to the contents rectangle drops the border, so the two can be compared
    // with ==.
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.copy(picture->contentsRect());
}

// The window, counting the runs it starts and the deepest nesting.
class CountingForm : public Form1 {
public:
    // Counts a run by the empty text it sends here. The depth read at that moment already includes
    // the run itself, so runs that never nest leave `deepest` at 1.
    void showAverage(const std::string& text) override
    {
        if (text.empty()) {
            ++runsStarted; // every run blanks the average line first
            deepest = std::max(deepest, runDepth());
        }
        Form1::showAverage(text);
    }
    int runsStarted = 0;
    int deepest = 0;
};

// Posts a click on `button` as the window system delivers one: it is
// handled at the event loop's next turn, by the button and the window.
void postClick(QPushButton* button)
{
    // Press and release share one point inside the button, which makes the pair a click. The event
    // queue takes ownership of both events, so they are allocated with new and not deleted here.
    const QPoint centre = button->rect().center();
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The second button argument is the state after the event: no button is held any more once the
    // left one is released.
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The window, clicking its own button once, inside the first search of a
// run that looks at the window system: the click is made while the search
// goes on, however fast the machine gets through it.
class ClickInSearchForm : public CountingForm {
public:
    // Counts releases only while a run is active, so a click that is delivered after the run has
    // ended leaves the count at zero and the test can tell the difference.
    ClickInSearchForm()
    {
        // A button says it was released just before it says it was
        // clicked, and so before the window handles the click.
        connect(drawButton(), &QPushButton::released, this, [this] {
            if (runDepth() > 0)
                ++clicksDuringRuns;
        });
    }

    bool keepSearching() override
    {
        // The flag is set at the first poll, so later polls and later runs of the same window post
        // no further click.
        if (!clickPosted) {
            clickPosted = true;
            postClick(drawButton());
        }
        // The base poll is what lets the posted click through. The loop below ends when the click
        // has been counted or when the base says to stop searching, and that last answer is what
        // the search gets.
        bool go = Form1::keepSearching();
        // The window looks at the window system only every so often: the
        // search stays in this poll until it has had the click.
        while (go && clicksDuringRuns == 0)
            go = Form1::keepSearching();
        return go;
    }

    bool clickPosted = false;
    int clicksDuringRuns = 0;
};

// A plain label made as the window makes its progress line, showing `text`
// as the window shows an output line: centred when it fits, else from the
// left edge.
QImage plainProgressLine(Form1& form, const QString& text, Qt::Alignment* alignment)
{
    // The comparison label is a child of the form, so it takes over the form's font and palette.
    // It is never shown, as grabbing renders a hidden widget too, and it leaves the form again
    // when it goes out of scope.
    QLabel* line = form.progressLine();
    QLabel plain(text, &form);
    plain.setGeometry(line->geometry());
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    plain.setAutoFillBackground(true);
    // An exact fit still counts as fitting. With the progress line's designed width of 134 pixels,
    // a text 134 wide is centred and one 135 wide starts at the left edge.
    const bool fits = plain.fontMetrics().horizontalAdvance(text) <= plain.contentsRect().width();
    *alignment = (fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    plain.setAlignment(*alignment);
    return plain.grab().toImage();
}

// The window, checking its progress line against a plain label at every
// element.
class ProgressCheckingForm : public Form1 {
public:
    // Lets the window show the text first, then compares both the alignment and the pixels.
    // Mismatches are collected rather than asserted, because a failing QCOMPARE here would only
    // return from this override and let the run go on.
    void showProgress(const std::string& text) override
    {
        Form1::showProgress(text);
        Qt::Alignment alignment;
        const QImage expected = plainProgressLine(*this, QString::fromStdString(text), &alignment);
        ++shown;
        if (progressLine()->alignment() != alignment || progressLine()->grab().toImage() != expected)
            mismatches << QString::fromStdString(text);
    }
    int shown = 0;
    QStringList mismatches;
};

} // namespace

// Qt Test calls the private slots one by one and feeds a test from the slot of the same name
// ending in _data, once per row. Each test builds its own window, so no fields, elements or fill
// carry over from one test to another.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void startState()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QString("Orbelle"));
        QVERIFY(!form.windowIcon().isNull());
        const char* defaults[][2] = {{"Text10", "360"}, {"Text9", "840"}, {"Text8", "1440"},
                                     {"Text1", "130"},  {"Text2", "150"}, {"Text3", "21"},
                                     {"Text4", "34"},   {"Text5", "55"},  {"Text6", "1200"},
                                     {"Text7", "1"},    {"Text11", "84"}};
        for (const auto& [name, text] : defaults) {
            auto* edit = form.findChild<QLineEdit*>(name);
            QVERIFY2(edit, name);
            QCOMPARE(edit->text(), QString(text));
        }
        QCOMPARE(form.progressLine()->text(), QString());
        QCOMPARE(form.averageLine()->text(), QString());
        // Comparing whole images checks the size and the format of the untouched canvas as well as
        // its white pixels.
        QImage blank(form.picture()->image().size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        QCOMPARE(form.picture()->image(), blank);
        QCOMPARE(form.focusWidget(), form.picture());
    }

    void tabVisitsEveryControlInOrder()
    {
        Form1 form;
        form.show();
        // Without an active window QApplication::focusWidget() is null, and the key clicks below
        // would have no target.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Starting on the canvas makes the first Tab land on Command1. The list has thirteen names
        // and ends with Picture1, so the last Tab also checks that the order wraps round to where
        // it began.
        form.picture()->setFocus();
        const QStringList expected = {"Command1", "Text1", "Text2", "Text3", "Text4",  "Text5", "Text6",
                                      "Text7",    "Text8", "Text9", "Text10", "Text11", "Picture1"};
        QStringList visited;
        for (int k = 0; k < expected.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    void enterAndEscapeDoNothing()
    {
        Form1 form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (QLineEdit* edit : {form.field(Parameter::M), form.field(Parameter::Imax)}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(edit, Qt::Key_Enter);
            QTest::keyClick(edit, Qt::Key_Escape);
        }
        QTest::keyClick(&form, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        QCOMPARE(form.progressLine()->text(), QString());
        // A distance still at zero, together with the empty progress line, stands for no run
        // having started.
        QCOMPARE(form.elementTable().distance(1), 0.0);
        QVERIFY(!form.drawButton()->isDefault());
        QVERIFY(!form.drawButton()->autoDefault());
    }

    void enterOnTheButtonPressesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        // The Enter key of the keypad arrives with the keypad modifier set, so a handler that
        // accepts only unmodified keys would pass the first row and fail this one.
        QTest::addRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }

    void enterOnTheButtonPressesIt()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Form1 form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.field(Parameter::Imax)->setText("10");
        form.drawButton()->setFocus();
        QTest::keyClick(form.drawButton(), Qt::Key(key), modifiers);
        // The progress text is the element number, three spaces and the divergence. The first five
        // characters check the number alone: "10   " cannot match a run that ended at 100.
        QCOMPARE(form.progressLine()->text().left(5), QString("10   "));
        QVERIFY(!form.averageLine()->text().isEmpty());
        // A held key starts no run per repeat.
        form.field(Parameter::Imax)->setText("20");
        // The last argument marks the press as an auto-repeat. Imax now reads 20, so a run started
        // by it would change the line to "20   ".
        QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(form.drawButton(), &repeat);
        QCOMPARE(form.progressLine()->text().left(5), QString("10   "));
    }

    void controlsStandWhereTheyWereDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addRow("canvas") << "Picture1" << QRect(2, 3, 702, 702);
        QTest::addRow("button") << "Command1" << QRect(731, 679, 117, 22);
        QTest::addRow("progress") << "Label8" << QRect(726, 10, 134, 21);
        QTest::addRow("average") << "Label14" << QRect(730, 637, 121, 18);
        QTest::addRow("average caption") << "Label13" << QRect(728, 606, 122, 29);
        QTest::addRow("pc field") << "Text11" << QRect(773, 536, 69, 21);
        QTest::addRow("f1 field") << "Text10" << QRect(768, 81, 69, 21);
        QTest::addRow("A field") << "Text3" << QRect(770, 278, 69, 21);
        QTest::addRow("two-line heading") << "Label20" << QRect(738, 504, 104, 29);
        QTest::addRow("one-line heading") << "Label18" << QRect(734, 63, 104, 16);
        QTest::addRow("short label") << "Label19" << QRect(739, 539, 25, 14);
        QTest::addRow("rule") << "Line10" << QRect(731, 493, 119, 1);
        QTest::addRow("double rule, lower") << "Line9" << QRect(725, 664, 128, 1);
    }

    void controlsStandWhereTheyWereDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        Form1 form;
        auto* control = form.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        // The window is not shown in this test, so no window manager has had the chance to move or
        // resize it.
        QCOMPARE(form.geometry(), QRect(86, 32, 873, 713));
    }

    void controlsLookAsDesigned()
    {
        Form1 form;
        QCOMPARE(form.field(Parameter::A)->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(form.field(Parameter::B)->palette().color(QPalette::Base), QColor(0, 255, 0));
        QCOMPARE(form.field(Parameter::C)->palette().color(QPalette::Base), QColor(128, 128, 255));
        // The alignment also carries a vertical flag, so the mask singles out the horizontal part
        // before the comparison.
        QCOMPARE(form.progressLine()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(form.averageLine()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(form.averageLine()->frameShape(), QFrame::Box);
        QVERIFY(form.findChild<QLabel*>("Label20")->wordWrap());
        QCOMPARE(form.findChild<QLabel*>("Label20")->text(),
                 QString("Pourcentage pour le début de la rechercle :"));
        QCOMPARE(form.findChild<QLabel*>("Label13")->text(),
                 QString("Angle moyen à partir du 160 ème élément: "));
        QCOMPARE(form.findChild<QLabel*>("Label9")->text(), QString("Imax= "));
        QCOMPARE(form.drawButton()->text(), QString("Dessine"));
        // The anchored pattern takes Line1 and Line10 alike but no other control whose name merely
        // contains such a part.
        const auto lines = form.findChildren<QWidget*>(QRegularExpression("^Line\\d+$"));
        QCOMPARE(lines.size(), 10);
        for (QWidget* line : lines) {
            QCOMPARE(line->height(), 1);
            QCOMPARE(line->grab().toImage().pixelColor(0, 0),
                     form.palette().color(QPalette::WindowText));
        }
    }

    void defaultRunDrawsAndReports()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.drawButton(), Qt::LeftButton);
        QCOMPARE(form.progressLine()->text(), QString("1200   137"));
        QCOMPARE(form.averageLine()->text(), QString("137.5096153846154"));

        // Filled elements that no later circle covers show their colour at
        // their centre.
        const ElementTable& table = form.elementTable();
        const QImage& image = form.picture()->image();
        const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
        // These are the default texts of Text3, Text4 and Text5, and have to follow them if the
        // defaults change.
        const int periods[] = {21, 34, 55};
        int checked[3] = {0, 0, 0};
        for (int i = 100; i <= 1200; ++i) {
            // Where several periods hit the same element the later one wins. Element 717 is 714
            // past element 3, and 714 is 21 times 34, so it is expected green, not red. An element
            // that no period hits keeps -1 and is skipped.
            int colour = -1;
            for (int c = 0; c < 3; ++c)
                if ((i - 3) % periods[c] == 0)
                    colour = c;
            if (colour < 0)
                continue;
            // A later circle's outline or fill reaches the centre pixel.
            bool covered = false;
            // Only elements drawn later can cover this one. The margin of 2 allows for the outline
            // and for rounding to pixels: a later circle of radius 10 rules out centres less than
            // 12 away.
            for (int j = i + 1; j <= 1200 && !covered; ++j)
                covered = std::hypot(table.x(i) - table.x(j), table.y(i) - table.y(j))
                          < table.radius(j) + 2;
            if (covered)
                continue;
            QCOMPARE(image.pixelColor(centrePixel(table, i)), colours[colour]);
            ++checked[colour];
        }
        // Guards against an empty success: if nearly all elements were skipped as covered, the
        // loop above would have compared next to nothing.
        QVERIFY(checked[0] > 5 && checked[1] > 5 && checked[2] > 5);
        // Element 1158 is 1155 past element 3, and 1155 is 21 times 55, so both the red and the
        // blue period hit it. Blue, the later one, has to show.
        QCOMPARE(image.pixelColor(centrePixel(table, 1158)), colours[2]);

        // Far from every circle the canvas keeps its background.
        for (const QPoint p : {QPoint(5, 5), QPoint(690, 5), QPoint(5, 690), QPoint(690, 690)})
            QCOMPARE(image.pixelColor(p), QColor(Qt::white));
    }

    void nextRunSeedsAreFilledWithTheLastFill()
    {
        Form1 form;
        // Counts the pixels in the ten by ten block round the middle of the canvas, where the
        // first elements lie, whose red exceeds both other channels by more than 30. White, black
        // and grey never count.
        const auto reddish = [&form] {
            const QImage& image = form.picture()->image();
            int count = 0;
            for (int y = 345; y < 355; ++y)
                for (int x = 345; x < 355; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += c.red() > c.green() + 30 && c.red() > c.blue() + 30;
                }
            return count;
        };
        form.field(Parameter::Imax)->setText("3");
        form.drawButton()->click();
        QCOMPARE(reddish(), 0);
        // Element 24 is 21 past element 3, the first hit of the red period, while 34 and 55 are
        // not reached. Red is therefore the last fill this run sets.
        form.field(Parameter::Imax)->setText("24");
        form.drawButton()->click();
        QCOMPARE(form.picture()->fill(), FillMode::solidColour(255, 0, 0));
        // The same Imax as in the first run, which left no red pixel. Only the fill kept from the
        // run in between can make the difference.
        form.field(Parameter::Imax)->setText("3");
        form.drawButton()->click();
        QVERIFY(reddish() > 0);
    }

    void editsDuringARunCountForTheNextOne()
    {
        Form1 form;
        form.show();
        // The edits land in the run's first yield, after it has read its fields. The results below
        // are those of an unedited default run, and only the second click picks up the new values.
        duringNextRun([&form] {
            form.field(Parameter::Imax)->setText("10");
            form.field(Parameter::M)->setText("140");
            form.field(Parameter::MM)->setText("140");
        });
        form.drawButton()->click();
        QCOMPARE(form.progressLine()->text(), QString("1200   137"));
        QCOMPARE(form.averageLine()->text(), QString("137.5096153846154"));
        QCOMPARE(form.field(Parameter::Imax)->text(), QString("10"));
        form.drawButton()->click();
        QCOMPARE(form.progressLine()->text(), QString("10   140"));
    }

    void aClickInAYieldNestsARun()
    {
        Form1 form;
        form.field(Parameter::Imax)->setText("300");
        int innerDepth = 0;
        duringNextRun([&form, &innerDepth] {
            form.field(Parameter::M)->setText("140");
            form.field(Parameter::MM)->setText("140");
            form.field(Parameter::Imax)->setText("50");
            // Queued from inside the outer run's yield, just before the nested click, so it fires
            // in the inner run's first yield and reads depth 2.
            duringNextRun([&form, &innerDepth] { innerDepth = form.runDepth(); });
            form.drawButton()->click();
            QCOMPARE(form.averageLine()->text(), QString("0"));
            QCOMPARE(form.progressLine()->text(), QString("50   140"));
        });
        form.drawButton()->click();
        QCOMPARE(innerDepth, 2);
        QCOMPARE(form.runDepth(), 0);
        // The outer run still ends at 300 although the Imax field now reads 50: it goes on with
        // the values it started with. The average differs from the inner run's "0", so it was
        // written again after the inner run ended.
        QVERIFY(form.progressLine()->text().startsWith("300   "));
        QVERIFY(form.averageLine()->text() != "0");
        QVERIFY(!form.averageLine()->text().isEmpty());
    }

    // A person clicking again and again during a run: each click is handled
    // in the innermost run's yield and nests a further run, up to the cap;
    // clicks past it are ignored.
    void hammeringTheButtonNeverCrashes()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.field(Parameter::Imax)->setText("100");
        int clicks = 0;
        int deepest = 0;
        // A fresh timer per click: a timer does not fire again while its own
        // handler runs, and each click's handler runs a whole nested run.
        std::function<void()> click = [&] {
            // The next click is queued before this one is made. That order lets it fire inside the
            // run this click starts and so drives the depth up; queued afterwards, it would wait
            // until that run was over.
            deepest = std::max(deepest, form.runDepth());
            if (++clicks < 300)
                QTimer::singleShot(0, click);
            QTest::mouseClick(form.drawButton(), Qt::LeftButton);
        };
        QTimer::singleShot(0, click);
        form.drawButton()->click();
        // Clicks past the cap start nothing, and the first run may end before all 300 have been
        // made. This keeps the event loop turning until the rest have come.
        QTRY_COMPARE(clicks, 300);
        QCOMPARE(deepest, Form1::kMaxRunDepth);
        QCOMPARE(form.runDepth(), 0);
        QVERIFY(form.progressLine()->text().startsWith("100   "));
        QVERIFY(!form.averageLine()->text().isEmpty());
        QVERIFY(form.isVisible());
    }

    // Clicks already queued when a run yields are taken one after another:
    // each starts a run that ends before the next click is handled.
    void queuedClicksRunOneAfterAnother()
    {
        CountingForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.field(Parameter::Imax)->setText("50");
        duringNextRun([&form] {
            // All clicks enter the queue within one yield of the first run, unlike a chain in
            // which each click queues the next.
            for (int k = 0; k < 300; ++k)
                postClick(form.drawButton());
        });
        form.drawButton()->click();
        // The first run and one for each of the 300 queued clicks make 301. A deepest nesting of 2
        // means that each of them ran directly under the first run, not under one another.
        QTRY_COMPARE(form.runsStarted, 301);
        QCOMPARE(form.deepest, 2);
        QCOMPARE(form.runDepth(), 0);
        QCOMPARE(form.progressLine()->text().left(5), QString("50   "));
    }

    void aTooWideAverageShowsItsFirstDigits()
    {
        Form1 form;
        QFont large = form.averageLine()->font();
        // At this size the seventeen characters of the long average no longer fit the line but
        // "137" still does, so the two calls below take the two different alignments.
        large.setPointSize(14);
        form.averageLine()->setFont(large);
        form.showAverage("137.5096153846154");
        QCOMPARE(form.averageLine()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        form.showAverage("137");
        QCOMPARE(form.averageLine()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }

    void aFaultShowsAMessageAndKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("messagePart");
        // Tells when the fault comes. With 0 a field's text is refused before any element is
        // placed; with 3 the first three elements stand and the search for the fourth fails.
        QTest::addColumn<int>("placed");
        QTest::addRow("not a number") << "Text11" << "abc" << "« abc »" << 0;
        QTest::addRow("empty") << "Text10" << "" << "f1" << 0;
        QTest::addRow("no steps") << "Text7" << "0" << "Division par zéro" << 3;
        QTest::addRow("negative candidate") << "Text8" << "-200" << "Argument incorrect" << 3;
    }

    void aFaultShowsAMessageAndKeepsTheWindow()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, messagePart);
        QFETCH(int, placed);
        Form1 form;
        form.show();
        QLineEdit* edit = form.findChild<QLineEdit*>(field);
        const QString sound = edit->text();
        edit->setText(text);
        QString shown;
        // Accepting the box ends its event loop. Without that the click below would not return.
        const FaultMessageWatch watch([&shown](QMessageBox& box) {
            shown = box.text();
            box.accept();
        });
        form.drawButton()->click();
        QCOMPARE(watch.shown(), 1);
        QVERIFY2(shown.contains(messagePart), qPrintable("message: " + shown));
        QVERIFY(form.isVisible());
        QVERIFY(!form.isClosing());
        QCOMPARE(edit->text(), text);
        // Both sides are truth values: element 3 must have a distance exactly when the row expects
        // three elements to be placed.
        QCOMPARE(form.elementTable().distance(3) != 0, placed == 3);
        QCOMPARE(form.averageLine()->text(), QString());
        // Still usable: the next run with a sound field completes.
        edit->setText(sound);
        form.field(Parameter::Imax)->setText("200");
        form.drawButton()->click();
        QVERIFY(!form.averageLine()->text().isEmpty());
    }

    // A click made during a long search that then faults would otherwise
    // start a run behind the fault message, or, held back, the next time a
    // run yields.
    void aClickDuringASearchThatFaultsStartsNothing()
    {
        ClickInSearchForm form;
        form.show();
        // Element 4's search steps from just below 2^33 by less than a
        // unit there and more than half of one: about a million
        // candidates, then at 2^33 the step stops moving the angle, a
        // fault.
        form.field(Parameter::f3)->setText("8589934591");
        form.field(Parameter::M)->setText("0");
        form.field(Parameter::MM)->setText("80");
        // The field below 2^33 starts at 2^33 - 1, where doubles lie 2^-20 apart, about 9.5e-7. A
        // step of 1/1500000, about 6.7e-7, rounds up to one such gap, which makes 2^20 or 1048576
        // candidates. From 2^33 on the gap doubles to about 1.9e-6, and the same step rounds to
        // nothing.
        form.field(Parameter::stepsPerDegree)->setText("1500000");
        const FaultMessageWatch watch([](QMessageBox& box) { box.accept(); });
        form.drawButton()->click();
        // Proves that the click was handled while the run was active. Without this, a run count of
        // 1 could just mean that the click came too late.
        QCOMPARE(form.clicksDuringRuns, 1);
        QCOMPARE(watch.shown(), 1);
        QCOMPARE(form.runsStarted, 1);
        QCOMPARE(form.runDepth(), 0);
        QCOMPARE(form.progressLine()->text(), QString());

        // Nothing of that click is left over for the next run.
        for (const Parameter parameter : {Parameter::f3, Parameter::M, Parameter::MM,
                                          Parameter::stepsPerDegree}) {
            // A string_view need not end in a null character, so the length is passed along with
            // the pointer.
            const std::string_view text = defaultText(parameter);
            form.field(parameter)->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
        }
        form.field(Parameter::Imax)->setText("10");
        form.drawButton()->click();
        // The faulted run and this one make two, and a deepest nesting of 1 shows that the old
        // click started no run inside either.
        QCOMPARE(form.runsStarted, 2);
        QCOMPARE(form.deepest, 1);
        QCOMPARE(form.progressLine()->text().left(5), QString("10   "));
        QCOMPARE(watch.shown(), 1);
    }

    void aPastedFileGivesAMessageThatFitsTheScreen()
    {
        Form1 form;
        form.show();
        form.field(Parameter::pc)->setText(QString(1 << 20, 'x'));
        QString shown;
        QRect box;
        // The text is refused before the run yields, so this timer fires in the message's own loop
        // and finds the box open. If no message were there, `shown` would stay empty and the check
        // on its text would fail.
        QTimer::singleShot(0, &form, [&] {
            if (QMessageBox* message = form.faultMessage()) {
                shown = message->text();
                // Taken before the box is accepted and with the window frame included, since the
                // frame has to fit on the screen too.
                box = message->frameGeometry();
                message->accept();
            }
        });
        form.drawButton()->click();
        QVERIFY2(shown.contains("(1048576 caractères)"), qPrintable(shown.left(200)));
        const QRect screen = form.screen()->availableGeometry();
        QVERIFY2(box.width() <= screen.width() && box.height() <= screen.height(),
                 qPrintable(QString("box %1x%2 on a screen of %3x%4")
                                .arg(box.width()).arg(box.height())
                                .arg(screen.width()).arg(screen.height())));
    }

    void repaintingKeepsThePicture()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.field(Parameter::Imax)->setText("600");
        form.drawButton()->click();
        form.picture()->repaint();
        QCOMPARE(shownPicture(form.picture()), form.picture()->image());
        form.showMinimized();
        form.showNormal();
        QCOMPARE(form.progressLine()->text().left(6), QString("600   "));
        QCOMPARE(shownPicture(form.picture()), form.picture()->image());
    }

    void theProgressLineLooksAsAPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("default run") << "1200   137";
        QTest::addRow("no divergence yet") << "3   ";
        QTest::addRow("a long divergence") << "2000   137.06000000657514";
        QTest::addRow("decimal comma") << "5   12,5";
        QTest::addRow("negative") << "17   -137.5";
        QTest::addRow("too wide") << "123456789   137.50961538461538461538";
        // With no space to break at, this text cannot wrap between words as the row before it can.
        QTest::addRow("too wide, one word") << "12345678901234567890123456789012345";
        QTest::addRow("not ASCII") << "12   137\u00b0";
        QTest::addRow("empty") << "";
    }

    void theProgressLineLooksAsAPlainLabel()
    {
        QFETCH(QString, text);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.showProgress(text.toStdString());
        Qt::Alignment alignment;
        const QImage expected = plainProgressLine(form, text, &alignment);
        QCOMPARE(form.progressLine()->text(), text);
        QCOMPARE(form.progressLine()->alignment(), alignment);
        QCOMPARE(form.progressLine()->grab().toImage(), expected);
        // And as the window shows it, after its own partial repaint.
        QCoreApplication::processEvents();
        // Unlike grab(), which paints anew, this reads what is already on the screen, so the
        // pending repaint has to be processed first. The conversion below matters because the
        // images are compared with ==, and the screen's format may differ.
        const QImage shown = form.screen()->grabWindow(form.winId()).toImage();
        QCOMPARE(shown.copy(form.progressLine()->geometry()).convertToFormat(expected.format()), expected);
    }

    void everyProgressTextOfARunLooksAsAPlainLabel()
    {
        ProgressCheckingForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.field(Parameter::Imax)->setText("400");
        form.drawButton()->click();
        // The first three elements are placed without a progress text, which leaves 400 - 3 = 397.
        QCOMPARE(form.shown, 397); // elements 4 to 400
        QVERIFY2(form.mismatches.isEmpty(), qPrintable(form.mismatches.join(" | ")));
    }

    // The canvas's border is left out of its circles' repaints; after a run
    // the screen still shows it as a fresh paint does.
    void theCanvasKeepsItsBorderThroughARun()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.field(Parameter::Imax)->setText("600");
        form.drawButton()->click();
        QCoreApplication::processEvents();
        Picture1* picture = form.picture();
        // Cuts the canvas out of the screen with its border, to be held against a fresh paint of
        // the same widget. The loop compares only the pixels outside the contents rectangle; the
        // inside is checked against the canvas image at the end.
        const QImage shown = form.screen()
                                 ->grabWindow(form.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32)
                                 .copy(picture->geometry());
        const QImage fresh = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), fresh.size());
        const QRect area = picture->contentsRect();
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (!area.contains(x, y))
                    QCOMPARE(shown.pixel(x, y), fresh.pixel(x, y));
        QCOMPARE(shown.copy(area), picture->image());
    }

    void resizingMovesNothing()
    {
        Form1 form;
        form.show();
        QHash<QWidget*, QRect> before;
        // Geometry is relative to the parent, so the direct children are the ones a resize of the
        // window could move.
        for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            before.insert(child, child->geometry());
        // Larger than designed, then smaller, then back to the designed size, with the positions
        // checked after each step.
        for (const QSize size : {QSize(1400, 1000), QSize(300, 200), QSize(873, 713)}) {
            form.resize(size);
            QCoreApplication::processEvents();
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QCOMPARE(it.key()->geometry(), it.value());
        }
    }
};

// Supplies main() with a QApplication. The include after it brings in the meta-object code that
// Q_OBJECT needs for a class defined in a source file.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
