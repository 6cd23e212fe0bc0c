#include "windowabuser.h"

#include "form1.h"
#include "qtnumberlocale.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Texts that no run reads as a number, or that overflow.
const char* const kInvalidTexts[] = {
    "", " ", "abc", "1,5", "1 234,5", "nan", "inf", "-inf", "1e999", "-1e999", "0x10",
    "12abc", "1e", ".", "-", "+", "1.2.3", "--1", "1e-400",
    "\u22125",        // a minus sign that is not the ASCII one
    "\u0661\u0662",   // Arabic-Indic digits
    "\uff11\uff12",   // full-width digits
    "12\u00a0",       // a no-break space after the number
    "\U0001f33b",     // a sunflower
};

// What stray typing adds at the end of a field: signs a number is made
// of, in places where most of them break it. No digits, so that a number
// never grows into one that keeps a run busy for minutes.
const char kTypedCharacters[] = ".-e+, x";

} // namespace

WindowAbuser::WindowAbuser(Form1& form, std::uint32_t seed) : form_(form), random_(seed)
{
    for (const Parameter parameter : kReadOrder)
        expected_[static_cast<std::size_t>(parameter)] = form_.field(parameter)->text();
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { act(); });
}

void WindowAbuser::start(int actions, std::function<void()> finished, int closeAt)
{
    actions_ = actions;
    finished_ = std::move(finished);
    closeAt_ = closeAt;
    timer_.start();
}

void WindowAbuser::act()
{
    // A person reads the fault message, presses OK and mends the field it
    // named, before anything else.
    if (auto* box = form_.faultMessage()) {
        ++faultMessages_;
        box->accept();
        mendAField();
        return;
    }
    if (actionsDone_ == actions_) {
        if (form_.runDepth() == 0 && pendingClicks_ == 0) {
            timer_.stop();
            if (finished_)
                finished_();
        }
        return;
    }
    ++actionsDone_;
    deepestRun_ = std::max(deepestRun_, form_.runDepth());
    if (form_.runDepth() > 0)
        ++actionsDuringRuns_;
    if (actionsDone_ == closeAt_) {
        timer_.stop();
        form_.close();
        return;
    }
    // Between runs, mostly start one: the abuse is meant for running ones.
    if (form_.runDepth() == 0 && chance(0.5)) {
        clickTheButton();
        return;
    }
    const int pick = below(20);
    if (pick < 4)
        clickTheButton();
    else if (pick < 8)
        typeANumber(anyField());
    else if (pick < 10)
        typeInto(anyField());
    else if (pick < 13)
        paste(anyField());
    else if (pick < 15)
        erase(anyField());
    else if (pick < 17)
        pressAKey();
    else if (pick < 19)
        clickSomewhere();
    else
        restore(anyField());
}

void WindowAbuser::mendAField()
{
    const QtNumberLocale locale;
    for (const Parameter parameter : kReadOrder) {
        const std::optional<double> value =
            locale.toNumber(form_.field(parameter)->text().toStdString());
        if (!value || !std::isfinite(*value)) {
            typeANumber(parameter);
            return;
        }
    }
    // The fault was in the arithmetic: some other number goes.
    restore(anyField());
}

void WindowAbuser::restore(Parameter parameter)
{
    const std::string_view text = defaultText(parameter);
    expected_[static_cast<std::size_t>(parameter)] =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    form_.field(parameter)->setText(expected_[static_cast<std::size_t>(parameter)]);
}

void WindowAbuser::clickTheButton()
{
    pressTheButton([this] { QTest::mouseClick(form_.drawButton(), Qt::LeftButton); });
}

void WindowAbuser::pressTheButton(std::function<void()> press)
{
    // Through a timer of its own: a timer does not fire while its handler
    // runs, and the button's handler runs a whole nested run, inside which
    // this abuser must go on acting, and read its fault message.
    ++pendingClicks_;
    QTimer::singleShot(0, &context_, [this, press = std::move(press)] {
        --pendingClicks_;
        // A person cannot reach the button under a fault message.
        if (form_.faultMessage() || !form_.isVisible())
            return;
        ++buttonClicks_;
        press();
    });
}

void WindowAbuser::typeANumber(Parameter parameter)
{
    QLineEdit* field = form_.field(parameter);
    field->setFocus();
    field->selectAll();
    const QString typed = validText(parameter);
    QTest::keyClicks(field, typed);
    expected_[static_cast<std::size_t>(parameter)] = typed;
}

void WindowAbuser::typeInto(Parameter parameter)
{
    QLineEdit* field = form_.field(parameter);
    field->setFocus();
    field->end(false);
    QString typed;
    for (int n = 1 + below(3); n > 0; --n)
        typed += QChar(kTypedCharacters[below(int(sizeof kTypedCharacters) - 1)]);
    QTest::keyClicks(field, typed);
    expected_[static_cast<std::size_t>(parameter)] += typed;
}

void WindowAbuser::paste(Parameter parameter)
{
    const QString text = chance(0.5) ? validText(parameter) : randomText(parameter);
    form_.field(parameter)->setText(text);
    expected_[static_cast<std::size_t>(parameter)] = text;
}

void WindowAbuser::erase(Parameter parameter)
{
    QString& expected = expected_[static_cast<std::size_t>(parameter)];
    // Backspace takes a whole character; for texts beyond ASCII a paste
    // keeps the count of what is left simple.
    const bool ascii = std::all_of(expected.cbegin(), expected.cend(),
                                   [](QChar c) { return c.unicode() < 128; });
    if (!ascii) {
        paste(parameter);
        return;
    }
    QLineEdit* field = form_.field(parameter);
    field->setFocus();
    field->end(false);
    const int n = 1 + below(3);
    for (int k = 0; k < n; ++k)
        QTest::keyClick(field, Qt::Key_Backspace);
    expected.chop(n);
}

void WindowAbuser::pressAKey()
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form_;
    const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return,
                            Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space};
    const Qt::Key key = keys[below(int(std::size(keys)))];
    // Space in a field would type; on the button it presses it, as Enter
    // does.
    if (key == Qt::Key_Space && qobject_cast<QLineEdit*>(target))
        return;
    if (target == form_.drawButton()
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        pressTheButton([this, key] { QTest::keyClick(form_.drawButton(), key); });
        return;
    }
    QTest::keyClick(target, key);
}

void WindowAbuser::clickSomewhere()
{
    const QPoint point(below(form_.width()), below(form_.height()));
    QWidget* target = form_.childAt(point);
    if (!target)
        target = &form_;
    if (target == form_.drawButton()) {
        pressTheButton([this, target, point] {
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&form_, point));
        });
        return;
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&form_, point));
}

QString WindowAbuser::randomText(Parameter parameter)
{
    if (chance(0.1))
        return QString(300 + below(3000), QChar('0' + below(10))); // long, mostly an overflow
    if (chance(0.5))
        return QString::fromUtf8(kInvalidTexts[below(int(std::size(kInvalidTexts)))]);
    return validText(parameter);
}

// Numbers that make short runs, with now and then one that faults.
QString WindowAbuser::validText(Parameter parameter)
{
    const auto between = [this](int low, int high) {
        return QString::number(low + below(high - low + 1));
    };
    switch (parameter) {
    case Parameter::f1:
    case Parameter::f2:
        return between(0, 2000);
    case Parameter::f3:
        return chance(0.05) ? QString("-200") : between(0, 3000);
    case Parameter::M:
        return between(60, 180);
    case Parameter::MM:
        return between(60, 200);
    case Parameter::A:
    case Parameter::B:
    case Parameter::C:
        return chance(0.1) ? QString("21.5") : between(0, 60);
    case Parameter::Imax: {
        const char* special[] = {"160", "2001", "10.7", "-5"};
        return chance(0.1) ? QString(special[below(4)]) : between(0, 250);
    }
    case Parameter::stepsPerDegree: {
        const char* steps[] = {"1", "2", "0.5", "-1", "3", "0"};
        return QString(steps[below(6)]);
    }
    case Parameter::pc:
        return between(-10, 120);
    }
    return {};
}

Parameter WindowAbuser::anyField()
{
    return kReadOrder[static_cast<std::size_t>(below(int(kParameterCount)))];
}

int WindowAbuser::below(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

bool WindowAbuser::chance(double p)
{
    return std::bernoulli_distribution(p)(random_);
}
