/*
 * Turns frames that arrive from several threads, in no fixed order, into one video written in
 * index order. add() paints and prepares a frame on the caller's thread and parks it in waiting_;
 * a single encoding thread, begun by start(), takes out frame next_, writes it and moves next_ on.
 * mutex_ guards waiting_, next_, stopping_ and unmade_, and setting stopping_ ends the waits.
 * start() comes first, because add() and finish() use the encoder it opens.
 */
#include "sweepvideo.h"

#include "interruption.h"
#include "outputfile.h"
#include "pictures.h"
#include "report.h"
#include "modules.h"

#include <algorithm>
#include <chrono>

namespace {

// How often a waiting thread looks at the interruption again.
constexpr auto kLook = std::chrono::milliseconds(50);

} // namespace

SweepVideo::SweepVideo(const Pictures& pictures, VideoFormat::Kind kind, OutputFile& file, const PictureOptions& options,
                       std::size_t count, std::size_t ahead)
    : pictures_(pictures), kind_(kind), file_(file), options_(options), count_(count),
      ahead_(std::max<std::size_t>(ahead, 1))
{
}

SweepVideo::~SweepVideo()
{
    // The encoding thread uses this object's members, and destroying a std::thread that is still
    // joinable would end the program.
    stop();
}

bool SweepVideo::start(const VideoEncoder::Tags& tags, int& status)
{
    const auto refuse = [this, &status](int failure) {
        status = failure;
        failed_ = true;
        // With stopping_ set, add() returns at once instead of waiting for a thread that was never
        // started.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        return false;
    };
    std::string unloaded;
    codecs_ = Modules::video(unloaded);
    if (!codecs_)
        return refuse(Report::failure(unloaded));
    const int side = options_.size.value_or(PictureOptions::kDefaultSide);
    encoder_ = codecs_->encoder(kind_, file_, VideoSize{side, side},
                                options_.fps.value_or(VideoFormat::kDefaultSweepFps));
    if (!encoder_->open(tags))
        return refuse(Report::failure(*encoder_, file_));
    encoding_ = std::thread([this] { encodeInOrder(); });
    return true;
}

VideoFrame SweepVideo::prepare(const QImage* picture, std::string& error) const
{
    // A picture or a planar frame fails only for want of memory; a palette
    // says why it failed.
    error = VideoCodecs::noMemory(options_.size.value_or(PictureOptions::kDefaultSide));
    if (!picture)
        return {};
    if (!encoder_->takesPaletteFrames())
        return codecs_->planar(*picture);
    // Each value's pattern has colours of its own: each frame gets the
    // palette of its own picture.
    const std::unique_ptr<GifPalette> palette = codecs_->palette(*picture, error);
    return palette ? palette->map(*picture, error) : VideoFrame();
}

void SweepVideo::add(std::size_t index, const PatternRecording& pattern, const std::string& label)
{
    {
        // Painted only once its turn is near, so that no more than `ahead`
        // frames are ever held.
        std::unique_lock lock(mutex_);
        // With next_ at 5 and ahead_ at 3, frames 5 to 7 pass and frame 8 waits until 5 is
        // written. As ahead_ is at least 1, the awaited frame itself never waits here.
        while (!stopping_ && index >= next_ + ahead_)
            changed_.wait_for(lock, kLook);
        if (stopping_)
            return;
    }
    // A large frame takes a while to paint and to prepare: none is begun
    // once the sweep is being stopped, nor kept after.
    if (Interruption::requested())
        return;
    std::string unmade;
    VideoFrame frame = prepare(pictures_.sweepFrame(pattern, options_, label).get(), unmade);
    const std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    // prepare() sets its error text even when it succeeds, so the text counts only for a null
    // frame. That null frame is still queued below, and the encoding thread stops on reaching it.
    if (frame.isNull() && unmade_.empty())
        unmade_ = unmade;
    waiting_.emplace(index, std::move(frame));
    changed_.notify_all();
}

void SweepVideo::encodeInOrder()
{
    for (;;) {
        VideoFrame frame;
        {
            std::unique_lock lock(mutex_);
            while (!stopping_ && next_ < count_ && !waiting_.contains(next_))
                changed_.wait_for(lock, kLook);
            if (stopping_ || next_ >= count_)
                return;
            // Taken out under the lock but written outside it, so other threads can add frames
            // during a slow write.
            frame = std::move(waiting_.at(next_));
            waiting_.erase(next_);
        }
        if (Interruption::requested() || frame.isNull() || !encoder_->write(frame)) {
            failed_ = true;
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
            return;
        }
        ++written_;
        const std::lock_guard lock(mutex_);
        ++next_;
        changed_.notify_all();
    }
}

int SweepVideo::finish(const std::function<void(long written)>& progress)
{
    {
        std::unique_lock lock(mutex_);
        while (!stopping_ && next_ < count_) {
            changed_.wait_for(lock, std::chrono::milliseconds(100));
            // Needs no notify: the other waits time out after kLook and then see stopping_.
            if (Interruption::requested())
                stopping_ = true;
            // Released so that a slow progress callback holds up neither the painting threads nor
            // the encoder.
            lock.unlock();
            if (progress)
                progress(written_);
            lock.lock();
        }
    }
    if (encoding_.joinable())
        encoding_.join();
    if (Interruption::requested())
        return Report::interrupted();
    std::string unmade;
    {
        const std::lock_guard lock(mutex_);
        unmade = unmade_;
    }
    // Asked before failed_, since a null frame sets that as well and this text says why it was
    // null.
    if (!unmade.empty())
        return Report::failure(unmade);
    if (failed_ || !encoder_->finish() || file_.failed())
        return Report::failure(*encoder_, file_);
    if (progress)
        progress(written_);
    return Report::kSuccess;
}

void SweepVideo::abandon()
{
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
}

void SweepVideo::stop()
{
    abandon();
    if (encoding_.joinable())
        encoding_.join();
}
