#pragma once

#include <utility>

// One picture made ready for a video's codec, owned: freed with the object.
// What it holds is the codecs' own (FFmpeg's frame), read only by them;
// the tool moves frames about and hands them back.
class VideoFrame {
public:
    using Release = void (*)(void* frame);

    VideoFrame() = default;
    // Takes the frame over; `release` frees it.
    VideoFrame(void* frame, Release release) : frame_(frame), release_(release) {}
    ~VideoFrame() { reset(); }
    VideoFrame(VideoFrame&& other) noexcept
        : frame_(std::exchange(other.frame_, nullptr)), release_(other.release_)
    {
    }
    VideoFrame& operator=(VideoFrame&& other) noexcept
    {
        if (this != &other) {
            reset();
            frame_ = std::exchange(other.frame_, nullptr);
            release_ = other.release_;
        }
        return *this;
    }
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;

    void* get() const { return frame_; }
    bool isNull() const { return frame_ == nullptr; }

private:
    void reset()
    {
        if (frame_)
            release_(frame_);
        frame_ = nullptr;
    }

    void* frame_ = nullptr;
    Release release_ = nullptr;
};
