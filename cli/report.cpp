#include "report.h"

#include "argumentbytes.h"
#include "interruption.h"
#include "lineverdict.h"
#include "outputfile.h"
#include "standardstreams.h"
#include "surrogateescape.h"
#include "systemerror.h"
#include "videoencoder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A file name or an option given in bytes that are not UTF-8 shows its
// bad bytes as U+FFFD, not as "?"; a line break in one shows as an escape,
// so that every message is one line.
void say(const QString& line)
{
    const QString text = LineVerdict::oneLine(readableText(line));
    std::fputs(("orbelle-cli: " + text + '\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

int Report::failure(const QString& message)
{
    say(message);
    return kFailure;
}

int Report::failure(const OutputFile& file)
{
    return file.interrupted() ? interrupted() : failure(messageText(file.error()));
}

int Report::failure(const VideoEncoder& encoder, const OutputFile& file)
{
    if (file.failed() || encoder.error().isEmpty())
        return failure(file);
    return failure(encoder.error());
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
    return failure(messageText(StandardStreams::outputError(
        error != 0 ? SystemError::text(error) : std::string("Unknown error"))));
}

void Report::warning(const std::string& message)
{
    say(QStringLiteral("warning: ") + QString::fromStdString(message));
}

int Report::interrupted()
{
    say(QStringLiteral("interrupted; no file was written"));
    return kInterrupted;
}

