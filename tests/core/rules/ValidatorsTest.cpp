#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "CheckDigits.h"
#include "rules/PublicDomainAllowlist.h"
#include "rules/SensitiveRuleEngine.h"

namespace {

using E = SensitiveRuleEngine;

struct ValidatorCase
{
    const char *validator;
    const char *why;
    QString input;
    bool expected;
};

void PrintTo(const ValidatorCase &c, std::ostream *os)
{
    *os << c.validator << " / " << c.why;
}

const std::map<std::string, std::function<bool(const QString &)>> &validators()
{
    static const std::map<std::string, std::function<bool(const QString &)>> table = {
        { "luhnCheck", E::luhnCheck },
        { "isPaymentCardPAN", E::isPaymentCardPAN },
        { "isValidIBAN", E::isValidIBAN },
        { "isPlausibleBankAccount", E::isPlausibleBankAccount },
        { "isPlausibleE164", E::isPlausibleE164 },
        { "validateChineseIDCard", E::validateChineseIDCard },
        { "isPlausibleUSSSN", E::isPlausibleUSSSN },
        { "isPlausibleLabeledID", E::isPlausibleLabeledID },
        { "isPlausibleEmail", E::isPlausibleEmail },
        { "isPlausibleBearerToken", E::isPlausibleBearerToken },
        { "isPlausibleConnectionString", E::isPlausibleConnectionString },
        { "isPlausibleMainlandMobile", E::isPlausibleMainlandMobile },
        { "isPlausibleHostname", E::isPlausibleHostname },
        { "isInternal", PublicDomainAllowlist::isInternal },
        { "isPublic", PublicDomainAllowlist::isPublic },
        { "looksLikeFilename", PublicDomainAllowlist::looksLikeFilename },
    };
    return table;
}

std::vector<ValidatorCase> validatorCases()
{
    using namespace CheckDigits;
    const QString visa = QStringLiteral("4242 4242 4242 4242");
    const QString residentID = withResidentIDCheck(QStringLiteral("11010519900307123"));
    const QString residentIDx = withResidentIDCheck(QStringLiteral("11010519491231002"));
    const QString iban = withIBANCheck(QStringLiteral("GB"), QStringLiteral("WEST12345698765432"));
    const QString arabicIndic = QString::fromUtf8("٤٢٤٢٤٢٤٢٤٢٤٢٤٢٤٢");

    return {
        { "luhnCheck", "test card in groups", visa, true },
        { "luhnCheck", "last digit changed", QStringLiteral("4242 4242 4242 4241"), false },
        { "luhnCheck", "12 digits are too few whatever the sum", QStringLiteral("000000000000"), false },
        { "luhnCheck", "20 digits are too many", QStringLiteral("00000000000000000000"), false },
        { "luhnCheck", "digits of another script are not read", arabicIndic, false },

        { "isPaymentCardPAN", "Visa", withLuhnDigit("411111111111111"), true },
        { "isPaymentCardPAN", "Mastercard 51-55", withLuhnDigit("555555555555444"), true },
        { "isPaymentCardPAN", "Mastercard 2720 with 16 digits", withLuhnDigit("272099000000000"), true },
        { "isPaymentCardPAN", "34 needs exactly 15 digits", withLuhnDigit("340000000000000"), false },
        { "isPaymentCardPAN", "American Express 15 digits", withLuhnDigit("37828224631000"), true },
        { "isPaymentCardPAN", "Discover 6011", withLuhnDigit("601111111111111"), true },
        { "isPaymentCardPAN", "Discover 644-649", withLuhnDigit("644000000000000"), true },
        { "isPaymentCardPAN", "UnionPay 62", withLuhnDigit("621700000000000000"), true },
        { "isPaymentCardPAN", "JCB 3528-3589", withLuhnDigit("353011133330000"), true },
        { "isPaymentCardPAN", "Luhn-valid outside every issuer range", withLuhnDigit("123456781234567"),
            false },
        { "isPaymentCardPAN", "Diners 30 is not listed", withLuhnDigit("305693000902000"), false },
        { "isPaymentCardPAN", "issuer range but Luhn fails", QStringLiteral("4111111111111112"), false },

        { "isValidIBAN", "compact", iban, true },
        { "isValidIBAN", "groups of four in lower case", inGroupsOfFour(iban).toLower(), true },
        { "isValidIBAN", "check digits wrong", QString(iban).replace(2, 2, QStringLiteral("83")), false },
        { "isValidIBAN", "14 characters", QStringLiteral("GB82WEST123456"), false },
        { "isValidIBAN", "third character a letter", QStringLiteral("GBA2WEST12345698765432"), false },
        { "isValidIBAN", "punctuation inside", QString(iban).replace(8, 1, QStringLiteral("-")), false },

        { "isPlausibleBankAccount", "four groups of four", QStringLiteral("6222 0212 3456 7891"), true },
        { "isPlausibleBankAccount", "hyphen-separated 19 digits", QStringLiteral("6222-0212-3456-7891-234"),
            true },
        { "isPlausibleBankAccount", "the same digits written together", QStringLiteral("6222021234567891"),
            false },
        { "isPlausibleBankAccount", "tabs alone do not separate", QStringLiteral("6222\t0212\t3456\t7891"),
            false },
        { "isPlausibleBankAccount", "resident ID in groups of 4-4-4-4-2", inGroupsOfFour(residentID), false },
        { "isPlausibleBankAccount", "masked with 8 digits", QStringLiteral("6222 **** **** 1234"), true },
        { "isPlausibleBankAccount", "masked with too few digits", QStringLiteral("622 **** **** 1234"),
            false },

        { "isPlausibleE164", "plus and 11 digits", QStringLiteral("+1 (415) 555-2671"), true },
        { "isPlausibleE164", "8 digits without plus", QStringLiteral("12345678"), false },
        { "isPlausibleE164", "7 digits", QStringLiteral("+1234567"), false },
        { "isPlausibleE164", "16 digits", QStringLiteral("+1234567890123456"), false },

        { "validateChineseIDCard", "valid", residentID, true },
        { "validateChineseIDCard", "check character X", residentIDx, true },
        { "validateChineseIDCard", "lower-case x judged as X", residentIDx.toLower(), true },
        { "validateChineseIDCard", "17 characters", residentID.left(17), false },
        { "validateChineseIDCard", "wrong check character",
            residentID.left(17) + (residentID.endsWith('0') ? "1" : "0"), false },
        { "validateChineseIDCard", "letter inside", QString(residentID).replace(3, 1, "A"), false },

        { "isPlausibleUSSSN", "ordinary", QStringLiteral("078-05-1120"), true },
        { "isPlausibleUSSSN", "area 666", QStringLiteral("666-12-3456"), false },
        { "isPlausibleUSSSN", "area 900 and above", QStringLiteral("900-12-3456"), false },
        { "isPlausibleUSSSN", "area 899", QStringLiteral("899-12-3456"), true },
        { "isPlausibleUSSSN", "area 000", QStringLiteral("000-12-3456"), false },
        { "isPlausibleUSSSN", "group 00", QStringLiteral("123-00-4567"), false },
        { "isPlausibleUSSSN", "serial 0000", QStringLiteral("123-45-0000"), false },
        { "isPlausibleUSSSN", "digits of another script", QString::fromUtf8("١٢٣-٤٥-٦٧٨٩"), false },

        { "isPlausibleLabeledID", "only three number characters", QStringLiteral("AB-CDE-123"), false },
        { "isPlausibleLabeledID", "four number characters", QStringLiteral("AB-1234"), true },
        { "isPlausibleLabeledID", "19 characters", QStringLiteral("E123456789012345678"), false },
        { "isPlausibleLabeledID", "underscore", QStringLiteral("E1234_567"), false },

        { "isPlausibleEmail", "ordinary", QStringLiteral("li.na@acme-corp.cn"), true },
        { "isPlausibleEmail", "local part only digits", QStringLiteral("12345678@qq.com"), false },
        { "isPlausibleEmail", "last label a file extension", QStringLiteral("icon@2x.png"), false },
        { "isPlausibleEmail", "two at signs", QStringLiteral("a@b@acme.io"), false },
        { "isPlausibleEmail", "digit in the last label", QStringLiteral("ops@acme.c0m"), false },
        { "isPlausibleEmail", "last label of 25 letters", "ops@acme." + QString(25, 'x'), false },
        { "isPlausibleEmail", "label of 64 characters", "ops@" + QString(64, 'a') + ".io", false },
        { "isPlausibleEmail", "local part of 65 characters", QString(65, 'a') + "@acme.io", false },
        { "isPlausibleEmail", "dots around the domain are ignored", QStringLiteral("ops@.acme.io."), true },

        { "isPlausibleBearerToken", "scheme name", QStringLiteral("https"), false },
        { "isPlausibleBearerToken", "web address in capitals", QStringLiteral("HTTP://acme.io/callback/x"),
            false },
        { "isPlausibleBearerToken", "15 letters and digits", QStringLiteral("abc.def-ghi_jkl.mno"), false },
        { "isPlausibleBearerToken", "16 letters and digits", QStringLiteral("abc.def-ghi_jkl.mnop"), true },

        { "isPlausibleConnectionString", "credentials", QStringLiteral("postgres://app:pw@db"), true },
        { "isPlausibleConnectionString", "loopback host", QStringLiteral("redis://localhost:6379"), true },
        { "isPlausibleConnectionString", "dotted host in capitals", QStringLiteral("REDIS://Cache.Acme.IO"),
            true },
        { "isPlausibleConnectionString", "single-label host", QStringLiteral("mysql://db:3306/app"), false },

        { "isPlausibleMainlandMobile", "11 digits", QStringLiteral("13812345678"), true },
        { "isPlausibleMainlandMobile", "country code", QStringLiteral("+86 13812345678"), true },
        { "isPlausibleMainlandMobile", "misread O and l", QStringLiteral("138l234567O"), true },
        { "isPlausibleMainlandMobile", "12 digits", QStringLiteral("138123456789"), false },
        { "isPlausibleMainlandMobile", "13 digits without 86", QStringLiteral("1381234567890"), false },

        { "isPlausibleHostname", "internal host", QStringLiteral("build-7.staging.acme.io"), true },
        { "isPlausibleHostname", "file name json", QStringLiteral("package.json"), false },
        { "isPlausibleHostname", "file name png", QStringLiteral("logo.PNG"), false },
        { "isPlausibleHostname", "public service subdomain", QStringLiteral("api.github.com"), false },
        { "isPlausibleHostname", "JWT parts", QStringLiteral("abc.eyJhbGciOi.io"), false },
        { "isPlausibleHostname", "25-character label", QString(25, 'a') + ".acme.io", false },
        { "isPlausibleHostname", "24-character label", QString(24, 'a') + ".acme.io", true },

        { "isInternal", "single label", QStringLiteral("fileserver"), true },
        { "isInternal", "corp suffix", QStringLiteral("wiki.CORP"), true },
        { "isInternal", "public name", QStringLiteral("acme.io"), false },
        { "isInternal", "suffix without its dot", QStringLiteral("acme.mycorp"), false },

        { "isPublic", "listed", QStringLiteral("GitHub.com"), true },
        { "isPublic", "subdomain at depth", QStringLiteral("a.b.raw.githubusercontent.com"), true },
        { "isPublic", "dots around", QStringLiteral(".github.com."), true },
        { "isPublic", "same final letters only", QStringLiteral("notgithub.com"), false },
        { "isPublic", "loopback", QStringLiteral("localhost"), true },

        { "looksLikeFilename", "extension", QStringLiteral("notes.final.MD"), true },
        { "looksLikeFilename", "no full stop: tested whole", QStringLiteral("json"), true },
        { "looksLikeFilename", "nothing left", QStringLiteral("..."), false },
        { "looksLikeFilename", "top-level domain", QStringLiteral("acme.io"), false },
    };
}

class Validator : public ::testing::TestWithParam<ValidatorCase>
{
};

TEST_P(Validator, JudgesTheCase)
{
    const ValidatorCase &c = GetParam();
    EXPECT_EQ(validators().at(c.validator)(c.input), c.expected)
        << c.validator << " on \"" << c.input.toStdString() << "\": " << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, Validator, ::testing::ValuesIn(validatorCases()));

TEST(NormalizeOCRDigits, RepairsMisreadDigitsAndDropsTheRest)
{
    EXPECT_EQ(E::normalizeOCRDigits(u"l3O-8"), "1308");
    EXPECT_EQ(E::normalizeOCRDigits(u"abc"), "");
    EXPECT_EQ(E::normalizeOCRDigits(u"I|oLSB"), "110");
}

TEST(PublicDomainAllowlist, DomainTableHasTheRequiredShape)
{
    const QSet<QString> &domains = PublicDomainAllowlist::domains();
    EXPECT_EQ(domains.size(), 58);
    for (const char *required : { "localhost", "example.com", "example.org" })
        EXPECT_TRUE(domains.contains(required)) << required;
    int subdomains = 0;
    for (const QString &name : domains) {
        EXPECT_EQ(name, name.toLower());
        for (const QString &other : domains)
            subdomains += name.endsWith('.' + other);
    }
    EXPECT_EQ(subdomains, 2);
}

TEST(PublicDomainAllowlist, InternalSuffixesInOrder)
{
    EXPECT_EQ(PublicDomainAllowlist::internalSuffixes(),
        (std::vector<QString> {
            ".local", ".internal", ".lan", ".corp", ".home", ".intranet", ".private", ".localdomain" }));
}

struct WatchlistCase
{
    const char *why;
    QString term;
    QString text;
    std::vector<TextRange> expected;
};

void PrintTo(const WatchlistCase &c, std::ostream *os)
{
    *os << c.why;
}

class Watchlist : public ::testing::TestWithParam<WatchlistCase>
{
};

TEST_P(Watchlist, FindsTheTermIgnoringCase)
{
    const WatchlistCase &c = GetParam();
    EXPECT_EQ(WatchlistMatcher::ranges(c.term, c.text), c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, Watchlist,
    ::testing::Values(WatchlistCase { "trimmed, any case", " Project Falcon\n",
                          "see project FALCON and Project falcon", { { 4, 18 }, { 23, 37 } } },
        WatchlistCase { "one character after trimming", " a ", "a b a", {} },
        WatchlistCase { "occurrences do not overlap", "aa", "aaaaa", { { 0, 2 }, { 2, 4 } } },
        WatchlistCase { "after characters outside the BMP", QString::fromUtf8("机密"),
            QString::fromUtf8("😀😀 机密文件"), { { 5, 7 } } },
        // The dotted capital I lower-cases to two code units; positions still refer to the original.
        WatchlistCase { "after a character that lengthens when lower-cased", "secret",
            QString::fromUtf8("İİ SECRET"), { { 3, 9 } } },
        WatchlistCase {
            "term inside a lengthened word", "stanbul", QString::fromUtf8("İstanbul"), { { 1, 8 } } },
        WatchlistCase { "a hit that splits a lowered character is skipped", QString::fromUtf8("\u0307s"),
            QString::fromUtf8("İs"), {} }));

} // namespace
