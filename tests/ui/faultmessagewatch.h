#pragma once

#include <QObject>

#include <functional>

class QMessageBox;

// Hands each fault message the window opens to `onShown`, inside the
// message's own event loop: a zero timer started as the box shows fires at
// that loop's first turn. A test reacts to the message itself rather than
// guessing when a run has faulted, and a test that must never see one
// counts them.
class FaultMessageWatch : public QObject {
public:
    explicit FaultMessageWatch(std::function<void(QMessageBox& box)> onShown);

    int shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QMessageBox& box)> onShown_;
    int shown_ = 0;
};
