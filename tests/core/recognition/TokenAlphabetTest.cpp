#include <gtest/gtest.h>

#include "recognition/repairs/TokenAlphabet.h"

namespace {

using LineReading::Glyph;
using LineReading::Line;
using LineReading::Word;

struct RunCase
{
    const char *name;
    const char16_t *read;
    const char16_t *expected;
};

void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.name;
}

class Runs : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(Runs, TakeWhatTheirAlphabetAllows)
{
    const RunCase &c = GetParam();
    EXPECT_EQ(TokenAlphabet::repairedRun(QString::fromUtf16(c.read)), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(TokenAlphabet, Runs,
    ::testing::Values(RunCase { "googleKeyBeginsWithACapitalI", u"AlzaYpKg0nT1rOH2RaLZ4ciprGYQDmFBEFHJIaI",
                          u"AIzaYpKg0nT1rOH2RaLZ4ciprGYQDmFBEFHJIaI" },
        RunCase { "awsKeyBeginning", u"AKlAY6TWZ42ENZEKZV7L", u"AKIAY6TWZ42ENZEKZV7L" },
        RunCase { "tooShortForAKeyIsAWord", u"Alza", u"Alza" },
        RunCase {
            "base32ZerosAreOs", u"2VISY055VEPSY4542RAIB4TZGHXOYRI6", u"2VISYO55VEPSY4542RAIB4TZGHXOYRI6" },
        RunCase { "base32WithOnesIsNotTouched", u"11QFQVXFRU2OFKKH6MN0J2", u"11QFQVXFRU2OFKKH6MN0J2" },
        RunCase { "upperHexKeepsItsZeros", u"ABCDEF0123456789ABCDEF", u"ABCDEF0123456789ABCDEF" },
        RunCase { "shortCapitalsKeepTheirZeros", u"HTTP2024", u"HTTP2024" },
        RunCase { "numberWithALetterL", u"0l", u"01" }, RunCase { "numberWithALetterO", u"2O24", u"2024" },
        RunCase { "eachPartOnItsOwn", u"ledger-0l", u"ledger-01" },
        RunCase { "moreLettersThanDigitsIsAWord", u"lO1", u"lO1" },
        RunCase { "lettersWithoutDigitsStay", u"Io", u"Io" },
        RunCase { "otherLettersMakeAWord", u"v1l", u"v1l" }));

// The runs of a line end at punctuation and at spaces, whatever the recognizer's words were.
TEST(TokenAlphabet, RunsEndAtPunctuationAndSpaces)
{
    Line line;
    line.words.push_back(Word { {}, 80 });
    const QString text = QStringLiteral("ping-0l.corp 0l");
    for (QChar c : text) {
        if (c == u' ')
            continue;
        line.words.back().glyphs.push_back(Glyph { QString(c), {}, {} });
    }
    // One word as read; the ink put a space before the last two glyphs.
    std::vector<QString> separators(line.words.back().glyphs.size() - 1);
    separators[separators.size() - 2] = QStringLiteral(" ");
    TokenAlphabet::repair(line, separators);
    EXPECT_EQ(line.plainText(), QStringLiteral("ping-01.corp01"));
}

} // namespace
