#pragma once

#include "elementtable.h"
#include "runparameters.h"
#include "runview.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class Picture1;
class QCloseEvent;
class QLabel;
class QLineEdit;

class QPushButton;
struct RunOutcome;

// The program's only window: the canvas on the left, and on the right the
// progress line, the eleven parameter fields in their groups, the average
// line and the draw button. Every control has a fixed place and size; the
// window never moves, resizes, enables or disables anything.
//
// A click on «Dessine» runs one drawing run inside the click's handling,
// with this window as its view; the run yields to the event loop after each
// grown element, so a further click can start a nested run and a close
// request ends every open run at its next yield. Inside a long element
// search it lets the event loop run every kSearchPollMs: a close request
// then ends the run there, and a click waits for the next yield.
class Form1 : public QWidget, public RunView {
    Q_OBJECT

public:
    // Nested runs are bounded so that a person hammering the button cannot
    // exhaust the stack. One level (the click's dispatch through Qt, the
    // run and its yield) was measured at 2.4 KiB in an optimised build; 64
    // levels, even at several times that in a debug build, stay far
    // inside the 8 MiB main-thread stack.
    static constexpr int kMaxRunDepth = 64;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // RunView
    std::string fieldText(Parameter parameter) override;
    DrawingSurface& surface() override;
    void showProgress(const std::string& text) override;
    void showAverage(const std::string& text) override;
    bool yieldToUi() override;
    bool keepSearching() override;

    // How long a search goes between two looks at the window system.
    static constexpr int kSearchPollMs = 50;

    Picture1* picture() const { return picture_; }
    QLineEdit* field(Parameter parameter) const;
    QPushButton* drawButton() const { return command1_; }
    QLabel* progressLine() const { return label8_; }
    QLabel* averageLine() const { return label14_; }
    const ElementTable& elementTable() const { return *table_; }
    int runDepth() const { return runDepth_; }
    bool isClosing() const { return closing_; }
    // The fault message on screen, if any. Once dismissed it is gone,
    // though its event loop may not have returned yet.
    QMessageBox* faultMessage() const
    {
        return faultBox_ && faultBox_->isVisible() ? faultBox_.data() : nullptr;
    }

    // The compact face the window's controls are drawn in; the fault
    // message keeps the desktop's own.
    static QFont compactFont();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void command1Click();
    void queryUnload(QCloseEvent* event);
    void terminate();
    void showFault(const RunOutcome& outcome);

    std::unique_ptr<ElementTable> table_;
    Picture1* picture_ = nullptr;
    QPushButton* command1_ = nullptr;
    QLabel* label8_ = nullptr;
    QLabel* label14_ = nullptr;
    std::array<QLineEdit*, kParameterCount> fields_{};
    QPointer<QMessageBox> faultBox_;
    QElapsedTimer sincePoll_;
    bool inSearchPoll_ = false;
    bool clickPending_ = false;
    int runDepth_ = 0;
    bool closing_ = false;
};
