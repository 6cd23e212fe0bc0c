#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

// Spans the construction of QApplication, which opens the display. Qt
// ends a program that finds none with qFatal, an abort that looks like a
// crash and comes after three lines of its own; while this lives, Qt's
// messages are held back instead, and should that fatal one come, the
// program says in one line that no display could be opened and ends with
// status 1. Once the display is open and this is gone, what was held back
// is shown as Qt would have shown it.
class DisplayOpening {
public:
    DisplayOpening(int argc, char* argv[]);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    struct HeldMessage {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString text;
    };

    static void take(QtMsgType type, const QMessageLogContext& context, const QString& text);
    [[noreturn]] void fail(const QString& fatalText);

    // The handler Qt calls is a plain function: it finds the one opening
    // under way here.
    static DisplayOpening* current_;

    std::string platformRequested_; // from -platform, if given
    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    std::vector<HeldMessage> held_;
};
