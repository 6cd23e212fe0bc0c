#include "report.h"

#include "interruption.h"
#include "lineverdict.h"
#include "outputfile.h"
#include "standardstreams.h"
#include "surrogateescape.h"
#include "systemerror.h"
#include "videoencoder.h"

#include <cerrno>
#include <cstdio>

namespace {

// A file name or an option given in bytes that are not UTF-8 shows its
// bad bytes as U+FFFD, not as "?"; a line break in one shows as an escape,
// so that every message is one line.
void say(const std::string& line)
{
    const std::string text = LineVerdict::oneLine(SurrogateEscape::readableBytes(line));
    std::fputs(("orbelle-cli: " + text + '\n').c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

int Report::failure(const std::string& message)
{
    say(message);
    return kFailure;
}

int Report::failure(const OutputFile& file)
{
    return file.interrupted() ? interrupted() : failure(file.error());
}

int Report::failure(const VideoEncoder& encoder, const OutputFile& file)
{
    if (file.failed() || encoder.error().empty())
        return failure(file);
    return failure(encoder.error());
}

int Report::usage(const std::string& message, const std::string& command)
{
    const std::string help =
        command.empty() ? std::string("orbelle-cli --help") : "orbelle-cli " + command + " --help";
    std::string what = message;
    if (!what.empty() && what.back() == '.')
        what.pop_back();
    say(what + " (see '" + help + "')");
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
    return failure(StandardStreams::outputError(error != 0 ? SystemError::text(error)
                                                           : std::string("Unknown error")));
}

void Report::warning(const std::string& message)
{
    say("warning: " + message);
}

int Report::interrupted()
{
    say("interrupted; no file was written");
    return kInterrupted;
}
