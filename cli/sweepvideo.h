#pragma once

#include "pictureoptions.h"
#include "videocodecs.h"
#include "videoformat.h"
#include "videoframe.h"

#include <string>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class OutputFile;
class Pictures;
class PatternRecording;

// A sweep's video: one frame per value, in value order. The threads that
// run the values paint their frames and make them ready for the codec
// (the colour conversion, a GIF frame's own palette), so that all cores
// share that work; a thread of its own encodes them in order as they
// come. Frames that come far ahead of the one awaited wait their turn,
// so that the memory held stays a few frames whatever the sweep's length.
class SweepVideo {
public:
    // `count` frames; at most `ahead` of them wait to be encoded at once.
    SweepVideo(const Pictures& pictures, VideoFormat::Kind kind, OutputFile& file, const PictureOptions& options,
               std::size_t count, std::size_t ahead);
    ~SweepVideo();
    SweepVideo(const SweepVideo&) = delete;
    SweepVideo& operator=(const SweepVideo&) = delete;

    // Opens the encoder and starts encoding; false when it cannot, the
    // failure then said on standard error and its exit status in `status`.
    bool start(const VideoEncoder::Tags& tags, int& status);
    // Frame `index`, the pattern grown for its value: from any thread, once
    // per index; waits while it is too far ahead.
    void add(std::size_t index, const PatternRecording& pattern, const std::string& label);
    // True once encoding failed: the sweep has no reason to go on.
    bool failed() const { return failed_; }
    // Frames encoded so far.
    long framesWritten() const { return written_; }

    // Waits for every frame to be encoded, calling `progress` on this
    // thread now and then with the frames written, and ends the video;
    // the exit status, the failure said on standard error. The file is
    // then still to be committed.
    int finish(const std::function<void(long written)>& progress);
    // Ends the video unfinished, from any thread: a frame will never come.
    // The frames not yet encoded are dropped and every wait ends; finish()
    // then says why.
    void abandon();

private:
    // Abandons, then waits for the encoding thread to end.
    void stop();

    void encodeInOrder();
    // The frame for the encoder; null when it cannot be made (no picture:
    // there was no memory for it), `error` then saying why.
    VideoFrame prepare(const QImage* picture, std::string& error) const;

    const Pictures& pictures_;
    VideoFormat::Kind kind_;
    OutputFile& file_;
    PictureOptions options_;
    std::size_t count_;
    std::size_t ahead_;
    const VideoCodecs* codecs_ = nullptr;
    std::unique_ptr<VideoEncoder> encoder_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::size_t, VideoFrame> waiting_;
    std::size_t next_ = 0;
    bool stopping_ = false;
    // Why a frame could not be made, the first time one could not.
    std::string unmade_;
    std::atomic<bool> failed_{false};
    std::atomic<long> written_{0};
    std::thread encoding_;
};
