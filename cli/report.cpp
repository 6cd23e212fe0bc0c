#include "report.h"

#include "interruption.h"
#include "lineverdict.h"
#include "surrogateescape.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether the tool was started with its standard output closed; set once,
// before anything else runs.
bool outputClosed = false;

// A file name or an option given in bytes that are not UTF-8 shows its
// bad bytes as U+FFFD, not as "?"; a line break in one shows as an escape,
// so that every message is one line.
void say(const QString& line)
{
    const QString text = LineVerdict::oneLine(SurrogateEscape::readable(line));
    std::fputs(("orbelle-cli: " + text + '\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

int Report::failure(const QString& message)
{
    say(message);
    return kFailure;
}

int Report::usage(const QString& message, const QString& command)
{
    const QString help = command.isEmpty() ? QStringLiteral("orbelle-cli --help")
                                           : QStringLiteral("orbelle-cli %1 --help").arg(command);
    QString what = message;
    if (what.endsWith('.'))
        what.chop(1);
    say(QStringLiteral("%1 (see '%2')").arg(what, help));
    return kUsage;
}

int Report::finishOutput()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return kSuccess;
    // A write that stdio gave up on left its reason in errno; one failed
    // earlier, and whose reason is gone, is still a failure.
    const int error = errno;
    if (error == EINTR && Interruption::requested())
        return interrupted();
    return failure(standardOutputError(error != 0 ? qt_error_string(error)
                                                  : QStringLiteral("Unknown error")));
}

int Report::interrupted()
{
    say(QStringLiteral("interrupted; no file was written"));
    return kInterrupted;
}

void Report::holdStandardStreams()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Read-only: a write to it fails (EBADF), as to the closed stream.
        const int standIn = ::open("/dev/null", O_RDONLY);
        if (standIn >= 0 && standIn != stream) {
            ::dup2(standIn, stream);
            ::close(standIn);
        }
        if (stream == STDOUT_FILENO)
            outputClosed = true;
    }
}

QString Report::standardOutputError(const QString& reason)
{
    return QStringLiteral("cannot write the standard output: %1")
        .arg(outputClosed ? QStringLiteral("it is closed") : reason);
}

bool Report::standardOutputClosed()
{
    return outputClosed;
}
