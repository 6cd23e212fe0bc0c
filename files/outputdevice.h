#pragma once

#include <QIODevice>
#include <QString>

class QFileDevice;

// The device an OutputFile hands to whatever encodes into it. Each write
// reaches the file in full or fails, and the first failure sticks with its
// reason: a text stream or an encoder that ignores a failed write (the SVG
// generator's does) cannot leave a short file looking finished. Once the
// user has interrupted the tool every write fails at once, so that a long
// encode stops at its next write.
class OutputDevice : public QIODevice {
public:
    // `fresh`: the target is a new file written from its first byte, which
    // must in the end hold exactly what was written; otherwise a device
    // written in place (a pipe, /dev/stdout).
    OutputDevice(QFileDevice& target, bool fresh);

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
    // Records the first failure, in words: the target's own message, or
    // errno's when the target has none ("Unknown error").
    bool fail(int error);
    bool fail(const QString& reason);

    QFileDevice& target_;
    bool fresh_;
    // How far into the file anything was written: its length once settled.
    qint64 extent_ = 0;
    bool interrupted_ = false;
    QString reason_;
};
