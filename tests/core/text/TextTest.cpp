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
    const auto matches = re->scan(u"😀 Bearer xx BEARER ").matches;
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].whole().start, 3);
    EXPECT_EQ(matches[0].groups[1].start, 10);
    EXPECT_FALSE(matches[1].groups[1].participated());
    EXPECT_FALSE(Regex::compile("(unclosed").has_value());
    // ICU's \d is any Unicode decimal digit
    EXPECT_TRUE(Regex::compile("^\\d+$")->matchesEntirely(u"٣٤"));
}

TEST(Regex, WorkIsBoundedPerLineAndCountedNotTimed)
{
    auto email = Regex::compile("[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}");
    ASSERT_TRUE(email);
    QString dotted;
    for (int i = 0; i < 20000; ++i)
        dotted += i % 2 ? u'.' : u'a';
    // Many cheap lines before the costly one share one work count; they are not cut short for it.
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += "user" + QString::number(i) + "@mail.acme.io was here, see a.b.c.d.e.f.g.h.i.j.k.l\n";
    const qsizetype dottedStart = text.size();
    text += dotted + "\nlast@acme.io";

    const Regex::Scan scan = email->scan(text);
    ASSERT_EQ(scan.cutLines.size(), 1u);
    EXPECT_EQ(scan.cutLines[0].start, dottedStart);
    EXPECT_EQ(scan.cutLines[0].end, dottedStart + dotted.size());
    ASSERT_EQ(scan.matches.size(), 3001u);
    EXPECT_EQ(scan.matches.back().whole().start, dottedStart + dotted.size() + 1);
    // The same text, the same answer, however fast the machine.
    const Regex::Scan again = email->scan(text);
    EXPECT_EQ(again.cutLines.size(), 1u);
    EXPECT_EQ(again.matches.size(), scan.matches.size());

    bool cutShort = false;
    EXPECT_FALSE(email->search(dotted, &cutShort));
    EXPECT_TRUE(cutShort);
    EXPECT_TRUE(email->search(u"x ops@acme.io", &cutShort));
    EXPECT_FALSE(cutShort);
}

TEST(Regex, OneAttemptOverTheLimitIsChargedToTheLineItStartedOn)
{
    // A lazy run to an end marker that never comes: the one attempt from the begin marker reads the whole
    // rest of the text, many lines long, without a next attempt to tell where it is.
    auto block
        = Regex::compile("-----BEGIN [A-Z ]*PRIVATE KEY-----[\\s\\S]*?-----END [A-Z ]*PRIVATE KEY-----");
    ASSERT_TRUE(block);
    const QString begin = "-----BEGIN RSA PRIVATE KEY-----";
    QString text = "$ cat id_rsa\n";
    const qsizetype beginStart = text.size();
    text += begin + "\n";
    for (int i = 0; i < 40000; ++i)
        text += "MIIEpAIBAAKCAQEA3Tz2mr7SZiAMfQyuvBjM9Oi+ENwG7tZ1p2Mk0JXW8Hc5Bq7lR2pM\n";
    const Regex::Scan scan = block->scan(text);
    EXPECT_TRUE(scan.matches.empty());
    ASSERT_EQ(scan.cutLines.size(), 1u);
    EXPECT_EQ(scan.cutLines[0].start, beginStart);
    EXPECT_EQ(scan.cutLines[0].end, beginStart + begin.size());

    // With its end marker in reach the block is found as ever.
    const QString closed = "$ cat id_rsa\n" + begin + "\nMIIEpAIB\n-----END RSA PRIVATE KEY-----\n";
    const Regex::Scan found = block->scan(closed);
    EXPECT_TRUE(found.cutLines.empty());
    EXPECT_EQ(found.matches.size(), 1u);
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
