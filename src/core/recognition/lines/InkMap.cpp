#include "recognition/lines/InkMap.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QThread>
#include <QtConcurrent>

namespace TextLineFinder {
namespace {

// Neighbouring pixels this close in level are one area; an area is a background when it covers at
// least kLargeArea pixels, or kSolidArea pixels filling kSolidShare of a box at least kSolidSide on
// each side.
constexpr int kAreaStep = 6;
constexpr int kLargeArea = 5000;
constexpr int kSolidArea = 400;
constexpr double kSolidShare = 0.5;
constexpr int kSolidSide = 16;
// How far, in pixels, a shape's anti-aliased rim reaches from the backgrounds it blends.
constexpr int kRimReach = 2;

// A strip of rows at least this tall is worth a thread of its own.
constexpr int kMinStripRows = 64;

// Consecutive strips of the rows [0, height), one for each thread the machine has (one on small images).
struct Strip
{
    int top;
    int bottom;
};
std::vector<Strip> stripsOf(int height)
{
    const int count = std::clamp(height / kMinStripRows, 1, std::max(1, QThread::idealThreadCount()));
    std::vector<Strip> strips;
    for (int k = 0; k < count; ++k)
        strips.push_back({ int(qint64(height) * k / count), int(qint64(height) * (k + 1) / count) });
    return strips;
}

// Runs `work(top, bottom)` over the strips side by side, and returns once every strip is done.
void forEachStrip(const std::vector<Strip> &strips, const std::function<void(int top, int bottom)> &work)
{
    if (strips.size() == 1) {
        work(strips.front().top, strips.front().bottom);
        return;
    }
    QtConcurrent::blockingMap(strips, [&](const Strip &strip) { work(strip.top, strip.bottom); });
}

// Union-find over pixel indices, for the areas of one level. A link always points from the larger index
// to the smaller, so every area's root is its smallest index in whatever order its pixels are joined.
class Areas
{
public:
    explicit Areas(std::size_t count)
        : m_parent(count)
    { }

    // Makes each pixel of [begin, end) an area of its own.
    void separate(std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i)
            m_parent[i] = std::uint32_t(i);
    }

    std::uint32_t find(std::uint32_t i)
    {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }

    void join(std::uint32_t a, std::uint32_t b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

    // Every entry pointing straight at its root; roots are the smallest index of their area.
    std::vector<std::uint32_t> &parents()
    {
        for (std::size_t i = 0; i < m_parent.size(); ++i)
            m_parent[i] = m_parent[m_parent[i]];
        return m_parent;
    }

private:
    std::vector<std::uint32_t> m_parent;
};

} // namespace

InkMap::InkMap(const QImage &image)
    // Every scan below reads one byte per pixel.
    : m_gray(image.format() == QImage::Format_Grayscale8 ? image
                                                         : image.convertToFormat(QImage::Format_Grayscale8))
    , m_width(std::max(0, m_gray.width()))
    , m_height(std::max(0, m_gray.height()))
    , m_ink(std::size_t(m_width) * std::size_t(m_height), 0)
{
    const QImage &gray = m_gray;
    const int w = gray.width();
    const int h = gray.height();
    if (w <= 0 || h <= 0)
        return;
    const std::size_t count = std::size_t(w) * std::size_t(h);

    // Areas of one level: neighbours that differ by at most kAreaStep belong together. Each strip of rows
    // is joined on a thread of its own, touching only its own pixels; then the strips are joined across
    // their borders.
    Areas areas(count);
    const auto joinRows = [&](int top, int bottom, bool toRowAbove) {
        for (int y = top; y < bottom; ++y) {
            const uchar *line = gray.constScanLine(y);
            const uchar *above = y > top || toRowAbove ? gray.constScanLine(y - 1) : nullptr;
            for (int x = 0; x < w; ++x) {
                const auto i = std::uint32_t(std::size_t(y) * std::size_t(w) + std::size_t(x));
                if (x > 0 && !toRowAbove && std::abs(int(line[x]) - int(line[x - 1])) <= kAreaStep)
                    areas.join(i, i - 1);
                if (above && std::abs(int(line[x]) - int(above[x])) <= kAreaStep)
                    areas.join(i, i - std::uint32_t(w));
            }
        }
    };
    const std::vector<Strip> strips = stripsOf(h);
    forEachStrip(strips, [&](int top, int bottom) {
        areas.separate(std::size_t(top) * std::size_t(w), std::size_t(bottom) * std::size_t(w));
        joinRows(top, bottom, false);
    });
    for (std::size_t k = 1; k < strips.size(); ++k)
        joinRows(strips[k].top, strips[k].top + 1, true);
    // Number the areas, measure them, and keep one flag per pixel: on a background or not.
    struct Extent
    {
        int pixels = 0;
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    };
    std::vector<std::uint32_t> &label = areas.parents();
    std::vector<Extent> extents;
    for (int y = 0; y < h; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = row + std::size_t(x);
            const std::uint32_t root = label[i];
            // Roots come before their members, so a root's number is known when a member asks for it.
            if (root == i) {
                label[i] = std::uint32_t(extents.size());
                extents.emplace_back();
            } else {
                label[i] = label[root];
            }
            Extent &e = extents[label[i]];
            ++e.pixels;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    }
    // Backgrounds are large, solid areas: pages, panels, bubbles, buttons, avatars. Glyph strokes,
    // however large the type, are thin or leave most of their box empty.
    std::vector<bool> isBackground(extents.size());
    for (std::size_t k = 0; k < extents.size(); ++k) {
        const Extent &e = extents[k];
        const int boxWidth = e.right - e.left + 1;
        const int boxHeight = e.bottom - e.top + 1;
        isBackground[k] = e.pixels >= kLargeArea
            || (e.pixels >= kSolidArea && e.pixels >= kSolidShare * double(boxWidth) * boxHeight
                && std::min(boxWidth, boxHeight) >= kSolidSide);
    }
    std::vector<std::uint8_t> onBackground(count);
    forEachStrip(strips, [&](int top, int bottom) {
        for (std::size_t i = std::size_t(top) * std::size_t(w); i < std::size_t(bottom) * std::size_t(w); ++i)
            onBackground[i] = isBackground[label[i]] ? 1 : 0;
    });
    std::vector<std::uint32_t>().swap(label);

    // A pixel outside the backgrounds is ink when it differs from the nearest background in its row.
    std::vector<int> leftLevel(static_cast<std::size_t>(w));
    std::vector<int> leftAt(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const uchar *line = gray.constScanLine(y);
        const std::size_t row = std::size_t(y) * std::size_t(w);
        int level = -1;
        int at = -1;
        for (int x = 0; x < w; ++x) {
            if (onBackground[row + std::size_t(x)]) {
                level = line[x];
                at = x;
            }
            leftLevel[std::size_t(x)] = level;
            leftAt[std::size_t(x)] = at;
        }
        level = -1;
        at = -1;
        for (int x = w - 1; x >= 0; --x) {
            if (onBackground[row + std::size_t(x)]) {
                level = line[x];
                at = x;
                continue;
            }
            int background = leftLevel[std::size_t(x)];
            if (background < 0 || (level >= 0 && at - x < x - leftAt[std::size_t(x)]))
                background = level;
            m_ink[row + std::size_t(x)]
                = background < 0 || std::abs(int(line[x]) - background) > kInkContrast;
        }
    }

    // The anti-aliased rim of a shape blends the two backgrounds it separates (a bubble's rounded
    // corner, an avatar's circle): a pixel between two backgrounds that close is no ink.
    for (int y = 0; y < h; ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            if (!m_ink[i])
                continue;
            int lowest = 256;
            int highest = -1;
            for (int ny = std::max(0, y - kRimReach); ny <= std::min(h - 1, y + kRimReach); ++ny) {
                const uchar *near = gray.constScanLine(ny);
                for (int nx = std::max(0, x - kRimReach); nx <= std::min(w - 1, x + kRimReach); ++nx) {
                    if (!onBackground[std::size_t(ny) * std::size_t(w) + std::size_t(nx)])
                        continue;
                    lowest = std::min(lowest, int(near[nx]));
                    highest = std::max(highest, int(near[nx]));
                }
            }
            if (highest - lowest > kInkContrast && line[x] >= lowest && line[x] <= highest)
                m_ink[i] = 0;
        }
    }
}

InkProfile::Column InkProfile::at(int x) const
{
    const int i = x - left;
    return i >= 0 && i < int(columns.size()) ? columns[std::size_t(i)] : Column {};
}

InkProfile inkProfile(const InkMap &ink, const QRect &box)
{
    InkProfile profile { box.left(), box.height(),
        std::vector<InkProfile::Column>(std::size_t(std::max(0, box.width()))) };
    const QRect clipped = box.intersected(QRect(0, 0, ink.width(), ink.height()));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (!ink.isInk(x, y))
                continue;
            auto &column = profile.columns[std::size_t(x - box.left())];
            if (column.top < 0)
                column.top = y - box.top();
            column.bottom = y - box.top();
        }
    }
    return profile;
}

QRect withFringe(const InkMap &ink, const QRect &box, int background, int maxReach)
{
    const QImage &gray = ink.gray();
    const QRect rows = box.intersected(gray.rect());
    if (rows.isEmpty())
        return box;
    const auto faint = [&](int x) {
        if (x < 0 || x >= gray.width())
            return false;
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            if (std::abs(int(gray.constScanLine(y)[x]) - background) > kFringeContrast)
                return true;
        }
        return false;
    };
    int left = box.left();
    while (box.left() - left < maxReach && faint(left - 1))
        --left;
    int right = box.right();
    while (right - box.right() < maxReach && faint(right + 1))
        ++right;
    return QRect(QPoint(left, box.top()), QPoint(right, box.bottom()));
}

} // namespace TextLineFinder
