#include "recognition/repairs/DoubledGlyphs.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace DoubledGlyphs {
namespace {

// Two glyphs of one cell span at most this many pitches from the left of the first to the right of the
// second (each box reaches a margin past its ink); two glyphs of neighbouring cells span nearly two.
constexpr double kOneCell = 1.35;
// A glyph holding at most this share of a run of ink it shares with its neighbour stands on the edge of
// the neighbour's ink: the recognizer read that edge once more.
constexpr double kSliver = 0.4;
// The glyphs beside such a pair stand one cell from its ink, give or take this share of a cell.
constexpr double kBesideTolerance = 0.3;

bool isDigitOf(QChar digit, QChar letter, QStringView letters)
{
    return digit.isDigit() && letters.contains(letter);
}

// The ink of the two boxes `first` and `second`, left to right, when it is one unbroken run of columns:
// the columns of it inside each box; nothing when a blank column parts them or either box holds none.
std::optional<std::pair<int, int>> sharedRun(
    const QRectF &first, const QRectF &second, const TextLineFinder::InkProfile &ink)
{
    const int from = int(std::ceil(first.left()));
    const int cut = int(std::ceil(second.left()));
    const int end = int(std::ceil(second.right()));
    int inFirst = 0;
    int inSecond = 0;
    bool started = false;
    bool ended = false;
    for (int x = from; x < end; ++x) {
        if (ink.at(x).top < 0) {
            ended = started;
            continue;
        }
        if (ended)
            return std::nullopt;
        started = true;
        ++(x < cut ? inFirst : inSecond);
    }
    if (inFirst == 0 || inSecond == 0)
        return std::nullopt;
    return std::pair { inFirst, inSecond };
}

// A glyph drawn as little more than one upright stroke: on a sliver of a cell's ink it may well be the
// glyph itself.
bool isNarrow(const QString &glyph)
{
    static const QString narrow = QStringLiteral("iIl1jfrt!|[](){}.,:;'`\"");
    return glyph.size() == 1 && narrow.contains(glyph[0]);
}

// Which of two neighbours of one cell is the glyph, where their pair is not one `oneGlyphOf` knows: the
// one over most of their shared run of ink, when the other holds only a sliver of it and is no narrow
// glyph that a sliver could be (0 for the first, 1 for the second); -1 when neither does.
int glyphOverTheInk(
    const LineReading::Glyph &first, const LineReading::Glyph &second, const TextLineFinder::InkProfile &ink)
{
    const auto run = sharedRun(first.box, second.box, ink);
    if (!run)
        return -1;
    const double total = run->first + run->second;
    if (run->second <= kSliver * total)
        return isNarrow(second.text) ? -1 : 0;
    if (run->first <= kSliver * total)
        return isNarrow(first.text) ? -1 : 1;
    return -1;
}

} // namespace

QString oneGlyphOf(const QString &first, const QString &second)
{
    if (first.size() != 1 || second.size() != 1)
        return {};
    const QChar a = first[0];
    const QChar b = second[0];
    const auto either = [&](QChar x, QChar y) { return (a == x && b == y) || (a == y && b == x); };

    if (a.isLetter() && b.isLetter() && a.toLower() == b.toLower() && a.unicode() < 0x80
        && b.unicode() < 0x80) {
        if (a.toLower() == u'l')
            return QStringLiteral("l");
        return QString(a.toUpper());
    }
    if (either(u'I', u'l'))
        return QStringLiteral("I");
    if (either(u'1', u'l') || either(u'1', u'L'))
        return QStringLiteral("l");
    if (either(u'0', u'O') || either(u'0', u'o'))
        return QStringLiteral("O");
    if (either(u'G', u'@'))
        return QStringLiteral("@");
    if (either(u']', u'J'))
        return QStringLiteral("J");
    if (either(u']', u'j'))
        return QStringLiteral("j");
    // A digit and the letter it resembles.
    static const struct
    {
        QChar digit;
        const char16_t *letters;
    } lookAlikes[]
        = { { u'1', u"iI" }, { u'5', u"Ss" }, { u'8', u"B" }, { u'2', u"Zz" }, { u'6', u"\u00e9" } };
    for (const auto &lookAlike : lookAlikes) {
        if (isDigitOf(a, b, lookAlike.letters) && a == lookAlike.digit)
            return QString(a);
        if (isDigitOf(b, a, lookAlike.letters) && b == lookAlike.digit)
            return QString(b);
    }
    return {};
}

void merge(LineReading::Line &line, std::vector<QString> &separators, double pitch,
    const TextLineFinder::InkProfile &ink)
{
    if (pitch <= 0)
        return;
    std::vector<LineReading::Glyph *> glyphs;
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs)
            glyphs.push_back(&glyph);
    }
    if (separators.size() + 1 != glyphs.size())
        return;
    // Whether the glyph `at` stands in the cell next to a pair's ink: where it does not, the recognizer's
    // boxes are shifted there, and the pair may well be two glyphs, one read on the other's ink.
    const auto besideTheRun = [&](std::size_t at, double runCentre) {
        const double cells = std::abs(glyphs[at]->box.center().x() - runCentre) / pitch;
        return std::abs(cells - 1.0) <= kBesideTolerance;
    };
    // A glyph gone into the one before it, with the separator before it.
    std::vector<bool> gone(glyphs.size(), false);
    std::size_t previous = 0; // the glyph before the one looked at, after the merges so far
    std::size_t beforePrevious = 0; // and the one before that
    for (std::size_t k = 1; k < glyphs.size(); ++k) {
        LineReading::Glyph &first = *glyphs[previous];
        LineReading::Glyph &second = *glyphs[k];
        QString one;
        if (separators[k - 1].isEmpty() && second.box.right() - first.box.left() <= kOneCell * pitch) {
            one = oneGlyphOf(first.text, second.text);
            const int over = one.isEmpty() ? glyphOverTheInk(first, second, ink) : -1;
            if (over >= 0) {
                // The glyphs right before and after the pair, where nothing parts them from it, stand
                // one cell from its ink.
                const double runCentre = (first.box.left() + second.box.right()) / 2;
                const bool before = previous > 0 && separators[previous - 1].isEmpty();
                const bool after = k + 1 < glyphs.size() && separators[k].isEmpty();
                if ((before || after) && (!before || besideTheRun(beforePrevious, runCentre))
                    && (!after || besideTheRun(k + 1, runCentre)))
                    one = (over == 0 ? first : second).text;
            }
        }
        if (one.isEmpty()) {
            beforePrevious = previous;
            previous = k;
            continue;
        }
        // The first of the two takes the pair's place; the second goes with the separator before it.
        if (second.text == one && first.text != one)
            first.alternatives = second.alternatives;
        first.text = one;
        first.box = first.box.united(second.box);
        gone[k] = true;
    }

    std::vector<QString> kept;
    for (std::size_t k = 1; k < glyphs.size(); ++k) {
        if (!gone[k])
            kept.push_back(std::move(separators[k - 1]));
    }
    separators = std::move(kept);
    std::size_t at = 0;
    for (LineReading::Word &word : line.words) {
        std::vector<LineReading::Glyph> remaining;
        for (LineReading::Glyph &glyph : word.glyphs) {
            if (!gone[at++])
                remaining.push_back(std::move(glyph));
        }
        word.glyphs = std::move(remaining);
    }
    // A word whose glyphs all went to the word before it is gone.
    std::erase_if(line.words, [](const LineReading::Word &word) { return word.glyphs.empty(); });
}

} // namespace DoubledGlyphs
