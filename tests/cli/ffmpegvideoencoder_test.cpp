// FFmpeg's encoders refusing what they are given, with memory to spare:
// their own words stay. The tool puts a failure down to memory only when
// there is too little of it, never for the size alone.
#include "ffmpegvideoencoder.h"
#include "memorysink.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct RefusalCase {
    const char* name;
    VideoFormat::Kind kind;
    QSize size;
    int fps;
    const char* error;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c)
{
    return out << c.name;
}

class EncoderRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(EncoderRefusal, KeepsTheCodecsWords)
{
    const RefusalCase& c = GetParam();
    MemorySink device;
    FfmpegVideoEncoder encoder(c.kind, device, c.size, c.fps);
    EXPECT_FALSE(encoder.open({}));
    EXPECT_EQ(encoder.error(), c.error);
    EXPECT_EQ(device.bytes().size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncoderRefusal,
    testing::Values(
        // The largest videos, of no pace: refused before the codec sees
        // them, with the memory they would need to hand.
        RefusalCase{"mp4OfNoPace", VideoFormat::Kind::mp4, QSize(4096, 4096), 0,
                    "cannot start the libx264 encoder: Invalid argument"},
        RefusalCase{"webmOfNoPace", VideoFormat::Kind::webm, QSize(4096, 4096), 0,
                    "cannot start the libvpx-vp9 encoder: Invalid argument"},
        // VP9 itself takes sides up to 65536. (x264 refusing an odd side
        // would be a case too, but leaks what it parsed of its options.)
        RefusalCase{"webmTooWide", VideoFormat::Kind::webm, QSize(65537, 64), 25,
                    "cannot start the libvpx-vp9 encoder: Invalid argument"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
