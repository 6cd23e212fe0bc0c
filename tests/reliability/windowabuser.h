#pragma once

#include "runparameters.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <random>

class Form1;
class QLineEdit;

// A person at the window who does one thing at random each time the event
// loop turns, inside a run's yields as much as between runs: types a number
// over a field or stray signs after its text, pastes a valid or an invalid
// text over it, erases, puts the default back, presses Tab, Enter, Escape
// or Space, clicks somewhere on the window or clicks the draw button. A
// fault message is read and dismissed, and the field it names mended.
// Seeded, so that a failure comes back the same.
//
// It keeps what each field must hold after its edits; the window never
// writes a field, so nothing typed may be lost.
class WindowAbuser {
public:
    WindowAbuser(Form1& form, std::uint32_t seed);

    // Starts acting; after `actions` actions it waits until no run is open
    // and no click of its own is pending, then calls `finished`. With
    // `closeAt` from 1 to `actions`, that action closes the window instead
    // and the abuser stops.
    void start(int actions, std::function<void()> finished, int closeAt = 0);

    QString expectedText(Parameter parameter) const
    {
        return expected_[static_cast<std::size_t>(parameter)];
    }

    int actionsDone() const { return actionsDone_; }
    int actionsDuringRuns() const { return actionsDuringRuns_; }
    int buttonClicks() const { return buttonClicks_; }
    int faultMessages() const { return faultMessages_; }
    int deepestRun() const { return deepestRun_; }

private:
    void act();
    void clickTheButton();
    void pressTheButton(std::function<void()> press);
    void typeANumber(Parameter parameter);
    void typeInto(Parameter parameter);
    void paste(Parameter parameter);
    void erase(Parameter parameter);
    void pressAKey();
    void clickSomewhere();
    void restore(Parameter parameter);
    void mendAField();

    QString randomText(Parameter parameter);
    QString validText(Parameter parameter);
    Parameter anyField();
    int below(int n);
    bool chance(double p);

    Form1& form_;
    std::mt19937 random_;
    // Owns the timers of pending clicks, so that none fires once the
    // abuser is gone.
    QObject context_;
    QTimer timer_;
    std::array<QString, kParameterCount> expected_;
    std::function<void()> finished_;
    int actions_ = 0;
    int closeAt_ = 0;
    int actionsDone_ = 0;
    int actionsDuringRuns_ = 0;
    int buttonClicks_ = 0;
    int pendingClicks_ = 0;
    int faultMessages_ = 0;
    int deepestRun_ = 0;
};
