#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>

#include <csignal>
#include <optional>
#include <sys/syscall.h>

// What a running orbelle-cli is doing, read from /proc, so that a test
// signals it at a point of its work that the test has seen it reach, not
// after a delay guessed for this machine's speed.
class ToolWatch {
public:
    // Whether the tool has set its own handler for both stop requests:
    // before then a SIGINT or SIGTERM kills it outright.
    static bool takesStopRequests(qint64 pid)
    {
        for (const QByteArray& line : procFile(pid, "status").split('\n')) {
            if (!line.startsWith("SigCgt:"))
                continue;
            bool read = false;
            const qulonglong caught = line.mid(7).trimmed().toULongLong(&read, 16);
            const qulonglong both = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
            return read && (caught & both) == both;
        }
        return false;
    }

    // The CPU time the process has used, all its threads, in clock ticks.
    static std::optional<qlonglong> cpuTicks(qint64 pid)
    {
        // The command's name, in parentheses, may hold spaces: the fields
        // are counted after it; utime and stime are the 14th and 15th.
        const QByteArray stat = procFile(pid, "stat");
        const qsizetype end = stat.lastIndexOf(')');
        if (end < 0)
            return std::nullopt;
        const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
        if (fields.size() < 13)
            return std::nullopt;
        return fields[11].toLongLong() + fields[12].toLongLong();
    }

    // The system call the tool's main thread, or another of its threads
    // by its id, waits in (SYS_openat, …), or -1 when it waits in none.
    static long waitingIn(qint64 pid)
    {
        bool number = false;
        const long call = procFile(pid, "syscall").split(' ').value(0).toLong(&number);
        return number ? call : -1;
    }

    // Whether a thread of the tool waits in a call that writes, or that
    // waits for room to write: blocked on a full pipe, whichever way it
    // writes.
    static bool waitsToWrite(qint64 pid)
    {
        const QDir threads(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const long call = waitingIn(thread.toLongLong());
            for (const long writing : kWritingCalls)
                if (call == writing)
                    return true;
        }
        return false;
    }

    // Waits until `reached()` while the tool runs: false when the tool
    // ended first, or when a bound far beyond any machine's need passed.
    template <typename Reached>
    static bool waitUntil(QProcess& tool, Reached reached, int boundMilliseconds = 120000)
    {
        const QDeadlineTimer bound(boundMilliseconds);
        while (!reached()) {
            // Also the step between two looks.
            if (tool.waitForFinished(5) || tool.state() != QProcess::Running
                || bound.hasExpired())
                return false;
        }
        return true;
    }

    // Waits until the tool takes stop requests and has then worked on the
    // CPU for `ticks` (a fifth of a second at 100 a second): far more than
    // reading its command line and opening its outputs take, so that it is
    // well into its run, on a slow machine as on a fast one.
    static bool waitUntilWorking(QProcess& tool, qlonglong ticks = 20)
    {
        const qint64 pid = tool.processId();
        if (!waitUntil(tool, [pid] { return takesStopRequests(pid); }))
            return false;
        const std::optional<qlonglong> start = cpuTicks(pid);
        return start && waitUntil(tool, [&] {
                   const std::optional<qlonglong> now = cpuTicks(pid);
                   return now && *now >= *start + ticks;
               });
    }

private:
    static constexpr long kWritingCalls[] = {
        SYS_write, SYS_writev, SYS_pwrite64, SYS_ppoll, SYS_pselect6,
#ifdef SYS_poll
        SYS_poll,
#endif
#ifdef SYS_select
        SYS_select,
#endif
    };

    static QByteArray procFile(qint64 pid, const char* name)
    {
        QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
