#include <gtest/gtest.h>

#include "rules/SensitiveRuleEngine.h"

namespace {

struct SyntheticCase
{
    const char *name;
    const char *ruleId;
    const char *text;
    const char *switchOff;
    const char *switchOn;
};

class SyntheticText : public ::testing::TestWithParam<SyntheticCase>
{
};

TEST_P(SyntheticText, ForBothSwitchStates)
{
    const SyntheticCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(SensitiveRuleEngine::generateSynthetic(text, QString::fromUtf8(c.ruleId), false),
        QString::fromUtf8(c.switchOff));
    EXPECT_EQ(SensitiveRuleEngine::generateSynthetic(text, QString::fromUtf8(c.ruleId), true),
        QString::fromUtf8(c.switchOn));
}

// "•" is U+2022.
INSTANTIATE_TEST_SUITE_P(Rules, SyntheticText,
    ::testing::Values(
        SyntheticCase { "PhoneGroupsCollapse", "cn_phone", "138 0013 8000", "139****8821", "138****8000" },
        SyntheticCase {
            "PhoneRepairsMisreadDigits", "cn_phone", "+86 l38-OO13-8000", "139****8821", "861****8000" },
        SyntheticCase { "PhoneTooShortKeepsSample", "cn_phone", "1380013800", "139****8821", "139****8821" },
        SyntheticCase { "E164", "e164_phone", "+44 20 7946 0958", "+** **** ****", "+44 **** 0958" },
        SyntheticCase { "E164TooFewDigits", "e164_phone", "+1 234 567", "+** **** ****", "+** **** ****" },
        SyntheticCase {
            "IdCard", "cn_id_card", "11010519491231002X", "320101********1234", "110105********002X" },
        SyntheticCase { "IdCardWrongLength", "cn_id_card", "1101051949123100", "320101********1234",
            "320101********1234" },
        SyntheticCase { "Ssn", "us_ssn", "123-45-6789", "***-**-0000", "***-**-6789" },
        SyntheticCase { "SsnFewerThanFourDigits", "us_ssn", "12-3", "***-**-0000", "***-**-123" },
        SyntheticCase { "LabeledId", "labeled_id", "AB-1234-CD", "********", "****34CD" },
        SyntheticCase {
            "Email", "email", "alice@corp.example", "user****@example.com", "al****@corp.example" },
        SyntheticCase {
            "EmailOneCharacterLocalPart", "email", "a@b.io", "user****@example.com", "a****@b.io" },
        SyntheticCase {
            "EmailEmptyPiecesDropped", "email", "@@bob@x.org", "user****@example.com", "bo****@x.org" },
        SyntheticCase { "EmailTwoAtSigns", "email", "a@b@c", "user****@example.com", "user****@example.com" },
        SyntheticCase { "OpenAI", "openai_key", "sk-abc", "sk-••••••••••••••••", "sk-••••••••••••••••" },
        SyntheticCase { "GitHub", "github_token", "ghp_x", "ghp_••••••••••••", "ghp_••••••••••••" },
        SyntheticCase { "Aws", "aws_access_key", "AKIAX", "AKIA••••••••••••", "AKIA••••••••••••" },
        SyntheticCase { "Stripe", "stripe_key", "sk_live_x", "sk_live_••••••••••••", "sk_live_••••••••••••" },
        SyntheticCase {
            "Card", "credit_card", "4111 1111 1111 1234", "•••• •••• •••• 4242", "•••• •••• •••• 1234" },
        SyntheticCase { "CardNoLengthTest", "credit_card", "12", "•••• •••• •••• 4242", "•••• •••• •••• 12" },
        SyntheticCase {
            "Iban", "iban", "DE89 3704 0044 0532 0130 00", "**** **** **** ****", "DE89 **** **** 3000" },
        SyntheticCase { "IbanTooShort", "iban", "DE89 370", "**** **** **** ****", "**** **** **** ****" },
        SyntheticCase { "BankAccount", "bank_account", "6222 0212 3456 7890", "**** **** **** ****",
            "**** **** **** 7890" },
        SyntheticCase {
            "BankAccountTooFewDigits", "bank_account", "12-3", "**** **** **** ****", "**** **** **** ****" },
        SyntheticCase { "DatabaseUri", "database_uri", "mysql://root:pw@db/x", "postgres://user:••••@host/db",
            "postgres://user:••••@host/db" },
        SyntheticCase { "Ipv4", "ipv4_with_port", "10.1.2.3:8080", "10.0.•.•:••••", "10.0.•.•:••••" },
        SyntheticCase { "Hostname", "hostname", "db.corp", "••••.internal", "••••.internal" },
        SyntheticCase { "Watchlist", "watchlist", "Project X", "••••••••", "••••••••" },
        SyntheticCase { "Barcode", "barcode", "", "QR", "QR" },
        SyntheticCase { "Names", "nlp_entity", "张伟", "••••••••••••••••", "••••••••••••••••" },
        SyntheticCase { "UnknownId", "manual", "anything", "••••••••••••••••", "••••••••••••••••" },
        SyntheticCase { "IdsCompareExactly", "Email", "a@b.io", "••••••••••••••••", "••••••••••••••••" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SyntheticText, PlaceholdersHaveTheirDocumentedLengths)
{
    EXPECT_EQ(SensitiveRuleEngine::generateSynthetic("x", "email", false).size(), 20);
    EXPECT_EQ(SensitiveRuleEngine::generateSynthetic("x", "database_uri", false).size(), 28);
}

} // namespace
