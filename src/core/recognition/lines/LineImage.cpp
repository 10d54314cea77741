#include "recognition/lines/LineImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMargin = 1;
constexpr int kBorder = 6;

// Catmull-Rom weights of the four source pixels around the sample points a quarter pixel to either side
// of a source pixel centre, which is where a twice-enlarged image samples.
constexpr std::array<double, 4> kWeightsBefore = { -0.0234375, 0.2265625, 0.8671875, -0.0703125 };
constexpr std::array<double, 4> kWeightsAfter = { -0.0703125, 0.8671875, 0.2265625, -0.0234375 };

uchar clampToByte(double v)
{
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

QImage enlargeTwice(const QImage &source)
{
    const int w = source.width();
    const int h = source.height();
    // Horizontal pass into a float buffer, then vertical into the result.
    std::vector<double> wide(std::size_t(2 * w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar *line = source.constScanLine(y);
        const auto at = [&](int x) { return double(line[std::clamp(x, 0, w - 1)]); };
        double *out = wide.data() + std::size_t(y) * std::size_t(2 * w);
        for (int x = 0; x < w; ++x) {
            const double p[4] = { at(x - 2), at(x - 1), at(x), at(x + 1) };
            const double q[4] = { at(x - 1), at(x), at(x + 1), at(x + 2) };
            out[2 * x] = p[0] * kWeightsBefore[0] + p[1] * kWeightsBefore[1] + p[2] * kWeightsBefore[2]
                + p[3] * kWeightsBefore[3];
            out[2 * x + 1] = q[0] * kWeightsAfter[0] + q[1] * kWeightsAfter[1] + q[2] * kWeightsAfter[2]
                + q[3] * kWeightsAfter[3];
        }
    }
    QImage result(2 * w, 2 * h, QImage::Format_Grayscale8);
    const auto row
        = [&](int y) { return wide.data() + std::size_t(std::clamp(y, 0, h - 1)) * std::size_t(2 * w); };
    for (int y = 0; y < h; ++y) {
        const double *p[4] = { row(y - 2), row(y - 1), row(y), row(y + 1) };
        const double *q[4] = { row(y - 1), row(y), row(y + 1), row(y + 2) };
        uchar *top = result.scanLine(2 * y);
        uchar *bottom = result.scanLine(2 * y + 1);
        for (int x = 0; x < 2 * w; ++x) {
            top[x] = clampToByte(p[0][x] * kWeightsBefore[0] + p[1][x] * kWeightsBefore[1]
                + p[2][x] * kWeightsBefore[2] + p[3][x] * kWeightsBefore[3]);
            bottom[x] = clampToByte(q[0][x] * kWeightsAfter[0] + q[1][x] * kWeightsAfter[1]
                + q[2][x] * kWeightsAfter[2] + q[3][x] * kWeightsAfter[3]);
        }
    }
    return result;
}

} // namespace

QRectF LineImage::toImage(const QRectF &rect) const
{
    return QRectF(origin.x() + (rect.x() - border) / scale, origin.y() + (rect.y() - border) / scale,
        rect.width() / scale, rect.height() / scale);
}

LineImage LineImage::prepare(const QImage &gray, const TextLineFinder::Region &region)
{
    const QRect box = region.box;
    const QRect area = box.adjusted(-kMargin, -kMargin, kMargin, kMargin).intersected(gray.rect());
    const int background = region.background;

    // Grey levels as distance from the background: the background becomes white and ink dark, whatever
    // the polarity of the screen.
    QImage content(area.size(), QImage::Format_Grayscale8);
    std::vector<int> inkLevels;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *in = gray.constScanLine(y);
        uchar *out = content.scanLine(y - area.top());
        const bool rowInside = y >= box.top() && y <= box.bottom();
        for (int x = area.left(); x <= area.right(); ++x) {
            int v = in[x];
            const bool ink = std::abs(v - background) > TextLineFinder::kInkContrast;
            // Ink in the margin belongs to a neighbouring region.
            if (ink && !(rowInside && x >= box.left() && x <= box.right()))
                v = background;
            int level = 255 - std::abs(v - background);
            // Ink of the other polarity (a mark darker than a dark background) is not text of this line.
            if (region.lightOnDark ? v < background : v > background)
                level = 255 - std::min(255 - level, TextLineFinder::kInkContrast);
            out[x - area.left()] = uchar(level);
            if (ink)
                inkLevels.push_back(level);
        }
    }

    // Stretch so the darkest ink (ignoring a few outliers) is black.
    if (!inkLevels.empty()) {
        const auto nth = inkLevels.begin() + std::ptrdiff_t(inkLevels.size() / 20);
        std::nth_element(inkLevels.begin(), nth, inkLevels.end());
        const int darkest = *nth;
        if (darkest < 235) {
            const double factor = 255.0 / (255 - darkest);
            for (int y = 0; y < content.height(); ++y) {
                uchar *line = content.scanLine(y);
                for (int x = 0; x < content.width(); ++x)
                    line[x] = clampToByte((line[x] - darkest) * factor);
            }
        }
    }

    LineImage image;
    image.origin = area.topLeft();
    image.scale = box.height() < kEnlargeBelowHeight ? 2 : 1;
    image.border = kBorder;
    const QImage scaled = image.scale == 2 ? enlargeTwice(content) : content;
    image.pixels
        = QImage(scaled.width() + 2 * kBorder, scaled.height() + 2 * kBorder, QImage::Format_Grayscale8);
    image.pixels.fill(255);
    for (int y = 0; y < scaled.height(); ++y)
        std::copy_n(scaled.constScanLine(y), scaled.width(), image.pixels.scanLine(y + kBorder) + kBorder);
    return image;
}
