#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

class QFileDevice;

// The device an OutputFile hands to whatever encodes into it. Each write
// reaches the file in full or fails, and the first failure sticks with its
// reason: a text stream or an encoder that ignores a failed write (the SVG
// generator's does) cannot leave a short file looking finished. Once the
// user has interrupted the tool every write fails at once, so that a long
// encode stops at its next write; so does one waiting on a pipe that
// nobody reads, whichever thread it is in.
class OutputDevice : public QIODevice {
public:
    // Makes the target ready to be written to: empty when it is, else why
    // it cannot be.
    using Making = std::function<QString()>;

    // `fresh`: the target is a new file written from its first byte, which
    // must in the end hold exactly what was written; otherwise a device
    // written in place (a pipe, /dev/stdout). `make`, when given, is called
    // before anything reaches a target that is not open yet.
    OutputDevice(QFileDevice& target, bool fresh, Making make = {});

    bool open(OpenMode mode) override;
    bool isSequential() const override;
    bool seek(qint64 pos) override;

    // Hands everything written to the file system and checks that it
    // arrived; false, with reason() set, when it did not.
    bool settle();

    bool failed() const { return !reason_.isEmpty(); }
    bool interrupted() const { return interrupted_; }
    const QString& reason() const { return reason_; }

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool ready();
    // Waits until a target that can make a write wait (a pipe, a terminal)
    // takes more, or the user interrupts the tool; false then.
    bool waitForRoom();
    // Records the first failure, in words: errno's, or "Unknown error".
    bool fail(int error);
    bool fail(const QString& reason);
    // Records the user's interruption as the failure.
    bool refuseInterrupted();

    QFileDevice& target_;
    bool fresh_;
    Making make_;
    // Whether a write to the target can wait indefinitely.
    bool mayWait_ = false;
    // How far into the file anything was written: its length once settled.
    qint64 extent_ = 0;
    bool interrupted_ = false;
    QString reason_;
};
