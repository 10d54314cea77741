#include <gtest/gtest.h>

#include "model/Geometry.h"
#include "text/Regex.h"
#include "text/Text.h"

namespace {

TEST(Text, CharactersAreGraphemeClusters)
{
    // e + combining acute, an emoji outside the BMP, CR LF, a flag (two regional indicators)
    const QString text = QString::fromUtf8("e\xCC\x81"
                                           "\xF0\x9F\x98\x80"
                                           "\r\n"
                                           "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3"
                                           "a");
    EXPECT_EQ(Text::characterCount(text), 5);
    EXPECT_EQ(Text::characterBoundaries(text), (std::vector<qsizetype> { 0, 2, 4, 6, 10, 11 }));
    EXPECT_FALSE(Text::isCharacterBoundary(text, 1));
    EXPECT_FALSE(Text::isCharacterBoundary(text, 3));
    EXPECT_EQ(Text::characterRange(text, 2, 4), (TextRange { 2, 4 }));
    EXPECT_EQ(Text::characterRange(text, 2, 3), std::nullopt); // splits the emoji
    EXPECT_EQ(Text::characterRange(text, 5, 6), std::nullopt); // splits CR LF
    EXPECT_EQ(Text::characterRange(text, 0, 12), std::nullopt);
    EXPECT_EQ(Text::prefixCharacters(text, 2), QString::fromUtf8("e\xCC\x81\xF0\x9F\x98\x80"));
    EXPECT_EQ(Text::suffixCharacters(text, 1), "a");
    EXPECT_EQ(Text::suffixCharacters(u"ab", 9), "ab");
}

TEST(Text, TrimmingKindsDifferOnLineBreaks)
{
    EXPECT_EQ(Text::trimmedPlain(u"\t\u3000 ab \n"), "ab \n");
    EXPECT_EQ(Text::trimmedWhitespaceAndNewlines(u"\t\u2028 ab \r\n\u0085"), "ab");
}

TEST(Text, UnicodeClasses)
{
    EXPECT_TRUE(Text::isNumber(u"٣")); // Arabic-Indic digit
    EXPECT_TRUE(Text::isNumber(u"五")); // Chinese numeral ideograph
    EXPECT_TRUE(Text::isNumber(u"①"));
    EXPECT_FALSE(Text::isNumber(u"a"));
    EXPECT_TRUE(Text::isLetter(u"中"));
    EXPECT_FALSE(Text::isLetter(u"_"));
    EXPECT_TRUE(Text::isWhiteSpaceCharacter(u"\u00A0"));
}

TEST(Regex, ReportsUtf16RangesAndGroups)
{
    auto re = Regex::compile("(?i)bearer\\s+(x+)?");
    ASSERT_TRUE(re);
    const auto matches = re->allMatches(u"😀 Bearer xx BEARER ");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].whole().start, 3);
    EXPECT_EQ(matches[0].groups[1].start, 10);
    EXPECT_FALSE(matches[1].groups[1].participated());
    EXPECT_FALSE(Regex::compile("(unclosed").has_value());
    // ICU's \d is any Unicode decimal digit
    EXPECT_TRUE(Regex::compile("^\\d+$")->matchesEntirely(u"٣٤"));
}

TEST(Geometry, EdgesAndTouching)
{
    const QRectF r(0, 0, 10, 10);
    EXPECT_TRUE(Geometry::contains(r, { 0, 0 }));
    EXPECT_FALSE(Geometry::contains(r, { 10, 5 }));
    EXPECT_FALSE(Geometry::contains(r, { 5, 10 }));
    EXPECT_FALSE(Geometry::intersects(r, QRectF(10, 0, 5, 5)));
    EXPECT_TRUE(Geometry::intersection(r, QRectF(10, 0, 5, 5)).has_value()); // touching: zero width
    EXPECT_FALSE(Geometry::intersection(r, QRectF(11, 0, 5, 5)).has_value());
    EXPECT_EQ(Geometry::unite(r, QRectF(20, 20, 1, 1)), QRectF(0, 0, 21, 21));
    EXPECT_EQ(Geometry::area(QRectF(0, 0, 2, 3)), 6.0);
}

} // namespace
