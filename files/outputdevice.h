#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// How an OutputFile writes into its target. Each write reaches the file in
// full or fails, and the first failure sticks with its reason: an encoder
// that ignores a failed write (the SVG generator's does) cannot leave a
// short file looking finished. Once the user has interrupted the tool
// every write fails at once, so that a long encode stops at its next
// write; so does one waiting on a pipe that nobody reads, whichever thread
// it is in.
class OutputDevice {
public:
    // The target's descriptor, or -1 while it is not open.
    using Handle = std::function<int()>;
    // Makes the target ready to be written to: empty when it is, else why
    // it cannot be.
    using Making = std::function<std::string()>;

    // `fresh`: the target is a new file written from its first byte, which
    // must in the end hold exactly what was written; otherwise a device
    // written in place (a pipe, /dev/stdout). `make`, when given, is called
    // before anything reaches a target that is not open yet.
    OutputDevice(Handle handle, bool fresh, Making make = {});

    // Ready for writing, the target as it is now.
    void open();
    void close();
    bool isOpen() const { return open_; }

    bool write(const char* data, std::size_t size);
    bool seek(std::int64_t position);
    std::int64_t position() const { return position_; }
    bool isSequential() const;

    // Hands everything written to the file system and checks that it
    // arrived; false, with reason() set, when it did not.
    bool settle();

    bool failed() const { return !reason_.empty(); }
    bool interrupted() const { return interrupted_; }
    const std::string& reason() const { return reason_; }

private:
    bool ready();
    // Waits until a target that can make a write wait (a pipe, a terminal)
    // takes more, or the user interrupts the tool; false then.
    bool waitForRoom();
    // Records the first failure, in words: errno's, or "Unknown error".
    bool fail(int error);
    bool fail(const std::string& reason);
    // Records the user's interruption as the failure.
    bool refuseInterrupted();

    Handle handle_;
    bool fresh_;
    Making make_;
    bool open_ = false;
    // Whether a write to the target can wait indefinitely, and whether the
    // target can only be written on.
    bool mayWait_ = false;
    bool sequentialTarget_ = true;
    std::int64_t position_ = 0;
    // How far into the file anything was written: its length once settled.
    std::int64_t extent_ = 0;
    bool interrupted_ = false;
    std::string reason_;
};
