/*
 * Checks how recognition observations become OCR lines and barcodes in image pixels. The input
 * boxes are fractions of the image with the origin at the bottom left, while the results are
 * measured in pixels from the top left. The line tests go through OCRService::lines, which picks a
 * reading and attaches glyph positions where they can be trusted; the glyph tests call glyphMinXs
 * directly on readings that readingAt builds. The barcode tests cover padding, clipping and the
 * minimum size, and the last test covers the box lookup on a reading.
 */
#include <gtest/gtest.h>

#include "recognition/OCRService.h"
#include "text/Text.h"

namespace {

// Width and height differ, so mixing up the two axes would change the expected numbers.
constexpr QSize kImage(1000, 500);

// A reading whose characters sit at the given left pixel edges of a 1000 x 500 image, one box per
// character (grapheme cluster).
RecognizedText readingAt(const QString &text, const std::vector<double> &characterXs)
{
    RecognizedText reading { text, {}, std::nullopt };
    const auto bounds = Text::characterBoundaries(text);
    // Boundaries number one more than the characters, so character i - 1 spans bounds[i - 1] to
    // bounds[i]. With fewer positions than characters the loop stops early and leaves the last
    // characters without a box, which the missing-box test relies on.
    for (std::size_t i = 1; i < bounds.size() && i - 1 < characterXs.size(); ++i) {
        const QRectF box(characterXs[i - 1] / kImage.width(), 0.5, 0.005, 0.02);
        reading.characterBoxes.push_back(CharacterBox { TextRange { bounds[i - 1], bounds[i] }, box });
    }
    return reading;
}

// Starts at 10, so a count of 3 and a step of 10 give 10, 20, 30.
std::vector<double> evenlySpaced(std::size_t count, double step)
{
    std::vector<double> xs;
    for (std::size_t i = 0; i < count; ++i)
        xs.push_back(10 + step * double(i));
    return xs;
}

TEST(LineConversion, FlipsANormalisedBottomLeftBoxIntoImagePixels)
{
    const TextObservation observation { QRectF(0.1, 0.8, 0.5, 0.1),
        { RecognizedText { "abc", {}, std::nullopt } } };
    const auto lines = OCRService::lines({ observation }, kImage);
    ASSERT_EQ(lines.size(), 1u);
    // The top edge is (1 - 0.8 - 0.1) * 500 = 50; the bottom-left origin makes the box's upper
    // side 0.9.
    EXPECT_TRUE(exactlyEqual(lines[0].pixelRect, QRectF(100, 50, 500, 50)));
}

TEST(LineConversion, SkipsObservationsWithoutReadingAndKeepsTheRestInOrder)
{
    // The middle observation has no candidates and must yield no line at all, not an empty one.
    const std::vector<TextObservation> observations {
        { QRectF(0, 0.5, 0.1, 0.1), { RecognizedText { " second ", {}, std::nullopt } } },
        { QRectF(0, 0.9, 0.1, 0.1), {} },
        { QRectF(0, 0.1, 0.1, 0.1), { RecognizedText { "third", {}, std::nullopt } } },
    };
    const auto lines = OCRService::lines(observations, kImage);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, " second "); // not trimmed
    EXPECT_EQ(lines[1].text, "third");
}

TEST(LineConversion, ChoosesTheReadingAmongTheTopEightCandidates)
{
    TextObservation observation { QRectF(0, 0, 1, 0.1), {} };
    observation.candidates.push_back(RecognizedText { "Latin only", {}, std::nullopt });
    // With the Latin reading these seven fill the eight places, so the Chinese reading added next
    // sits at index 8 and is ignored.
    for (int i = 0; i < 7; ++i)
        observation.candidates.push_back(RecognizedText { QString("other %1").arg(i), {}, std::nullopt });
    observation.candidates.push_back(RecognizedText { QString::fromUtf16(u"中文 ninth"), {}, std::nullopt });
    EXPECT_EQ(OCRService::lines({ observation }, kImage).at(0).text, "Latin only");

    // Index 3 is within the first eight, so the Chinese reading now beats the favourite at index
    // 0.
    observation.candidates[3] = RecognizedText { QString::fromUtf16(u"中文 fourth"), {}, std::nullopt };
    EXPECT_EQ(OCRService::lines({ observation }, kImage).at(0).text, QString::fromUtf16(u"中文 fourth"));
}

TEST(LineConversion, CarriesTheTrustedGlyphPositions)
{
    const TextObservation observation { QRectF(0, 0, 1, 0.1), { readingAt("abc", { 10, 20, 30 }) } };
    const auto line = OCRService::lines({ observation }, kImage).at(0);
    ASSERT_TRUE(line.utf16MinX.has_value());
    EXPECT_EQ(*line.utf16MinX, (std::vector<double> { 10, 20, 30 }));
}

struct StepCase
{
    const char *name;
    std::size_t length; // UTF-16 code units, one character each
    std::size_t distinctPositions; // the rest repeat the last position
    bool trusted;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

class GlyphSteps : public ::testing::TestWithParam<StepCase>
{
};

// The cases pin how the required number of steps depends on length: at 19 and 25 characters one
// step is too few and two are enough, while at 40 three are too few and four are enough.
TEST_P(GlyphSteps, TrustsPositionsOnlyWithEnoughSteps)
{
    const StepCase &c = GetParam();
    std::vector<double> xs = evenlySpaced(c.distinctPositions, 10);
    // Repeats the last position up to the full length: 19 characters with 3 distinct positions
    // give 10, 20, then 30 seventeen times, which is two steps.
    xs.resize(c.length, xs.back());
    const auto positions
        = OCRService::glyphMinXs(readingAt(QString(qsizetype(c.length), u'x'), xs), 1000, 500);
    EXPECT_EQ(positions.has_value(), c.trusted);
    if (positions) {
        EXPECT_EQ(positions->size(), c.length);
    }
}

// Steps = distinct positions - 1.
INSTANTIATE_TEST_SUITE_P(Conversion, GlyphSteps,
    ::testing::Values(StepCase { "oneCharacter", 1, 1, false },
        StepCase { "twoCharactersApart", 2, 2, false }, StepCase { "threeCharactersApart", 3, 3, true },
        StepCase { "nineteenWithOneStep", 19, 2, false }, StepCase { "nineteenWithTwoSteps", 19, 3, true },
        StepCase { "twentyFiveWithOneStep", 25, 2, false },
        StepCase { "twentyFiveWithTwoSteps", 25, 3, true }, StepCase { "fortyWithThreeSteps", 40, 4, false },
        StepCase { "fortyWithFourSteps", 40, 5, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GlyphPositions, MovesOfOnePixelOrLessAreNoSteps)
{
    // Both moves are exactly one pixel, so neither counts; in the next check both are 1.5 pixels
    // and give the two steps needed.
    EXPECT_FALSE(OCRService::glyphMinXs(readingAt("abc", { 10, 11, 12 }), 1000, 500).has_value());
    EXPECT_TRUE(OCRService::glyphMinXs(readingAt("abc", { 10, 11.5, 13 }), 1000, 500).has_value());
    // Moving left counts as much as moving right.
    EXPECT_TRUE(OCRService::glyphMinXs(readingAt("abc", { 30, 20, 10 }), 1000, 500).has_value());
}

TEST(GlyphPositions, ACharacterOfTwoCodeUnitsGivesTwoEqualEntries)
{
    // The emoji is a surrogate pair, so the text has three characters but four code units. Its
    // position 20 appears twice, which keeps the entries aligned with QString indexes.
    const QString text = QString::fromUtf16(u"a😀b");
    const auto positions = OCRService::glyphMinXs(readingAt(text, { 10, 20, 30 }), 1000, 500);
    ASSERT_TRUE(positions.has_value());
    EXPECT_EQ(*positions, (std::vector<double> { 10, 20, 20, 30 }));
}

TEST(GlyphPositions, AMissingOrFailingBoxLeavesTheLineWithoutPositions)
{
    // Only "d" lacks a box, yet the whole line goes without positions instead of getting a partial
    // list.
    EXPECT_FALSE(OCRService::glyphMinXs(readingAt("abcd", { 10, 20, 30 }), 1000, 500).has_value());

    // All four boxes are present and far enough apart, so the error alone causes the refusal.
    RecognizedText failing = readingAt("abcd", { 10, 20, 30, 40 });
    failing.boxError = RecognitionError { "no boxes" };
    EXPECT_FALSE(OCRService::glyphMinXs(failing, 1000, 500).has_value());

    // The line itself stays, without positions.
    const auto lines = OCRService::lines({ TextObservation { QRectF(0, 0, 1, 0.1), { failing } } }, kImage);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "abcd");
    EXPECT_FALSE(lines[0].utf16MinX.has_value());
}

TEST(GlyphPositions, ScalesLeftEdgesByTheWholeImageWidth)
{
    RecognizedText reading { "ab c", {}, std::nullopt };
    const double lefts[] = { 0.1, 0.2, 0.25, 0.3 };
    for (qsizetype i = 0; i < 4; ++i)
        reading.characterBoxes.push_back(
            CharacterBox { TextRange { i, i + 1 }, QRectF(lefts[i], 0.9, 0.01, 0.05) });
    // 0.1 * 1000.9 would be 100.09, but 100 is expected, so the fraction of the width must not
    // show in the result.
    const auto positions = OCRService::glyphMinXs(reading, 1000.9, 500);
    ASSERT_TRUE(positions.has_value());
    EXPECT_EQ(*positions, (std::vector<double> { 100, 200, 250, 300 }));
}

struct BarcodeCase
{
    const char *name;
    QRectF normalized; // in a 1000 x 500 image
    QString symbology;
    // Empty when the code is expected to be dropped; isQR is then not checked.
    std::optional<QRectF> pixelRect;
    bool isQR;
};

void PrintTo(const BarcodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class BarcodeConversion : public ::testing::TestWithParam<BarcodeCase>
{
};

// The padding is 8 pixels on each side: the middle QR code at (400, 200) of 100 x 100 becomes
// (392, 192) of 116 x 116. At the left edge, x would become -8 and is clipped to 0, leaving a
// width of 108. The minimum size applies before padding, since a 19-pixel side would otherwise
// grow to 35 and pass.
TEST_P(BarcodeConversion, PadsClipsAndDropsSmallCodes)
{
    const BarcodeCase &c = GetParam();
    const auto codes = OCRService::barcodes({ BarcodeObservation { c.normalized, c.symbology } }, kImage);
    if (!c.pixelRect) {
        EXPECT_TRUE(codes.empty());
        return;
    }
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_TRUE(exactlyEqual(codes[0].pixelRect, *c.pixelRect))
        << codes[0].pixelRect.x() << "," << codes[0].pixelRect.y() << " " << codes[0].pixelRect.width() << "x"
        << codes[0].pixelRect.height();
    EXPECT_EQ(codes[0].symbology, c.symbology);
    EXPECT_EQ(codes[0].isQR, c.isQR);
}

// Pixel boxes (x, y from the top, w, h) written as normalised bottom-left boxes: (x/1000, 1 - (y+h)/500,
// w/1000, h/500).
INSTANTIATE_TEST_SUITE_P(Conversion, BarcodeConversion,
    ::testing::Values(
        BarcodeCase { "nineteenWideIsDropped", QRectF(0.5, 0.5, 0.019, 0.2), "Code128", std::nullopt, false },
        BarcodeCase { "nineteenHighIsDropped", QRectF(0.5, 0.5, 0.2, 0.038), "QRCode", std::nullopt, false },
        BarcodeCase { "atTheLeftEdgePaddedAndClipped", QRectF(0, 0.5, 0.1, 0.08), "Code128",
            QRectF(0, 202, 108, 56), false },
        BarcodeCase { "qrInTheMiddlePaddedOnEverySide", QRectF(0.4, 0.4, 0.1, 0.2), "QRCode",
            QRectF(392, 192, 116, 116), true },
        BarcodeCase {
            "microQrIsQr", QRectF(0.4, 0.4, 0.1, 0.2), "MicroQRCode", QRectF(392, 192, 116, 116), true },
        BarcodeCase {
            "paddedBoxWhollyOutsideIsDropped", QRectF(1.2, 0.4, 0.1, 0.2), "QRCode", std::nullopt, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BarcodeConversion, KeepsObservationOrder)
{
    // The second code lies to the left of the first at the same height, so sorting by position
    // would swap them.
    const auto codes = OCRService::barcodes({ BarcodeObservation { QRectF(0.5, 0.5, 0.1, 0.1), "EAN13" },
                                                BarcodeObservation { QRectF(0.1, 0.5, 0.1, 0.1), "QRCode" } },
        kImage);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].symbology, "EAN13");
    EXPECT_EQ(codes[1].symbology, "QRCode");
}

TEST(RecognizedTextBoxes, RangeOutsideTheReadingFails)
{
    const RecognizedText reading = readingAt("ab", { 10, 20 });
    // The text has two code units, so an end of 3 is an error and is not shortened to fit.
    EXPECT_FALSE(reading.boundingBox(TextRange { 1, 3 }).hasValue());
    EXPECT_TRUE(reading.boundingBox(TextRange { 1, 2 }).hasValue());
    // A range over two located characters gives their union.
    const auto both = reading.boundingBox(TextRange { 0, 2 });
    // Two layers are checked: the lookup succeeded, and it found a box.
    ASSERT_TRUE(both.hasValue() && both.value().has_value());
    EXPECT_DOUBLE_EQ(both.value()->left(), 0.01);
    // The right edge is that of the second character, 20 / 1000 plus the box width of 0.005.
    EXPECT_DOUBLE_EQ(both.value()->right(), 0.025);
}

} // namespace
