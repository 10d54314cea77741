// Decoding an image brought in: the frames of animations and multi-page files are read only within the
// decoding budget, and only the largest of them is kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "ManyFrameImages.h"
#include "state/SourceImage.h"

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// The resident size of this process and its peak since the last reset, from /proc (Linux).
class PeakResident
{
public:
    // Resets the peak to the resident size of now; false where the system cannot.
    static bool reset()
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        return bool(clear);
    }

    static std::optional<qint64> field(const char *name)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(name, 0) == 0)
                return qint64(std::stoll(line.substr(std::strlen(name)))) * 1024;
        }
        return std::nullopt;
    }
};

struct ManyFramesCase
{
    const char *name;
    QByteArray (*make)(int width, int height, int frames);
};

void PrintTo(const ManyFramesCase &c, std::ostream *os)
{
    *os << c.name;
}

class ManyFrames : public testing::TestWithParam<ManyFramesCase>
{
};

// A file of a few hundred bytes claiming 40 frames of 3000 x 3000 (36 MB each decoded) once took 1.4 GB.
TEST_P(ManyFrames, AreReadWithinTheBudgetAndOnlyTheLargestIsKept)
{
    const QByteArray file = GetParam().make(3000, 3000, 40);
    ASSERT_LT(file.size(), 64 * 1024);

    const bool measured = PeakResident::reset();
    const std::optional<qint64> before = PeakResident::field("VmRSS:");
    const SourceImage image = SourceImage::fromData(file);
    const std::optional<qint64> peak = PeakResident::field("VmHWM:");

    if (measured && before && peak)
        EXPECT_LT(*peak - *before, SourceImage::decodeBudget)
            << "decoding took " << (*peak - *before) / kMiB << " MiB at its peak";
    else
        std::cout << "[ note     ] the peak resident size cannot be measured here\n";
    ASSERT_EQ(image.frames().size(), 1u);
    EXPECT_EQ(image.frames().front().size(), QSize(3000, 3000));
}

INSTANTIATE_TEST_SUITE_P(Formats, ManyFrames,
    testing::Values(ManyFramesCase { "Gif", &ManyFrameImages::gif },
        ManyFramesCase { "WebP", &ManyFrameImages::webp },
        ManyFramesCase { "Tiff", [](int w, int h, int n) { return ManyFrameImages::tiff(w, h, n); } }),
    [](const testing::TestParamInfo<ManyFramesCase> &info) { return std::string(info.param.name); });

TEST(ManyFrames, TheLargestPageReadIsKeptTheFirstOfEqualOnes)
{
    const SourceImage image = SourceImage::fromData(
        ManyFrameImages::tiff({ QSize(100, 100), QSize(300, 200), QSize(200, 300), QSize(50, 50) }));
    ASSERT_EQ(image.frames().size(), 1u);
    EXPECT_EQ(image.frames().front().size(), QSize(300, 200));
}

TEST(ManyFrames, AFirstFrameBeyondTheBudgetIsRefused)
{
    // 9000 x 9000 pixels of four bytes take 309 MiB.
    EXPECT_TRUE(SourceImage::fromData(ManyFrameImages::gif(9000, 9000, 2)).isEmpty());
    EXPECT_TRUE(SourceImage::firstFrame(ManyFrameImages::gif(9000, 9000, 1)).isNull());
}

TEST(ManyFrames, AFirstFrameWithinTheBudgetIsReadHoweverLarge)
{
    // 6000 x 6000 pixels of four bytes take 137 MiB: within the budget, if not within the 128 MB a
    // reader allows by default.
    const SourceImage image = SourceImage::fromData(ManyFrameImages::gif(6000, 6000, 3));
    ASSERT_EQ(image.frames().size(), 1u);
    EXPECT_EQ(image.frames().front().size(), QSize(6000, 6000));
}

} // namespace
