#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>

// The ink of a screenshot: what stands out from its local background, so panels, bubbles and fields of
// their own colour are background where they are flat and their text is ink. Every stage of recognition
// after the line finding measures glyphs against it.
namespace TextLineFinder {

// Grey difference from the background above which a pixel counts as ink.
inline constexpr int kInkContrast = 40;

// Which pixels of a Format_Grayscale8 image are ink. Backgrounds are the large, solid areas of one level
// (pages, panels, bubbles, buttons); a pixel outside them is ink when it differs from the nearest
// background in its row.
class InkMap
{
public:
    explicit InkMap(const QImage &image); // converted to 8-bit grey when it is not

    const QImage &gray() const { return m_gray; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Asked for every pixel of every scan: kept inline, with the width at hand.
    bool isInk(int x, int y) const
    {
        return m_ink[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] != 0;
    }

private:
    QImage m_gray;
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_ink;
};

// Where the ink of each column of a line lies, in rows from the top of the line's box.
struct InkProfile
{
    struct Column
    {
        int top = -1; // first row with ink; -1 for a blank column
        int bottom = -1; // last row with ink
    };

    int left = 0; // image x of the first column
    int height = 0; // rows of the line's box
    std::vector<Column> columns;

    // The column at image x; blank outside the profile.
    Column at(int x) const;
};

InkProfile inkProfile(const InkMap &ink, const QRect &box);

// Grey difference from the background above which a pixel is part of a glyph's anti-aliased fringe.
inline constexpr int kFringeContrast = 8;

// `box` grown to the left and right over the columns next to it that hold the faint anti-aliased fringe
// of its glyphs (below the ink contrast, above kFringeContrast from `background`), at most `maxReach`
// columns on either side. A mask that stops at the ink leaves that fringe showing.
QRect withFringe(const InkMap &ink, const QRect &box, int background, int maxReach = 2);

} // namespace TextLineFinder
