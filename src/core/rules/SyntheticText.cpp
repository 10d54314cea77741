/*
 * Builds the text drawn in place of a finding, shaped after the kind of data the rule id names.
 * The ids are compared one after another and the first that fits returns. For phone numbers,
 * identity numbers, e-mail addresses, cards and accounts the flag chooses between keeping a few
 * original characters and a fixed sample; the other ids get the same text whatever the original
 * was. The helpers first reduce the text to the characters that matter, so that separators do not
 * use up the kept ones.
 */
#include "rules/SensitiveRuleEngine.h"

#include <QStringList>

namespace {

const QString kBullet = QStringLiteral("\u2022");

QString bullets(qsizetype count)
{
    return kBullet.repeated(count);
}

// The number characters of the text, in order.
QString digitsOf(QStringView text)
{
    QString digits;
    for (QStringView character : Text::characters(text)) {
        if (Text::isNumber(character))
            digits += character;
    }
    return digits;
}

QString lettersAndNumbersOf(QStringView text)
{
    QString kept;
    for (QStringView character : Text::characters(text)) {
        if (Text::isLetter(character) || Text::isNumber(character))
            kept += character;
    }
    return kept;
}

QString withoutWhiteSpace(QStringView text)
{
    QString kept;
    for (QStringView character : Text::characters(text)) {
        if (!Text::isWhiteSpaceCharacter(character))
            kept += character;
    }
    return kept;
}

// Counts characters and not UTF-16 units, so a combined character is not cut in half.
QString first(QStringView text, qsizetype count)
{
    return Text::prefixCharacters(text, count);
}
QString last(QStringView text, qsizetype count)
{
    return Text::suffixCharacters(text, count);
}

} // namespace

QString SensitiveRuleEngine::generateSynthetic(
    const QString &text, const QString &ruleId, bool preserveOriginalFragments)
{
    const bool keep = preserveOriginalFragments;

    if (ruleId == u"cn_phone") {
        // Repaired digits are used, so a misread O or l does not shift the kept ends: "l39 1234
        // 5678" becomes "139****5678".
        const QString d = normalizeOCRDigits(text);
        if (keep && Text::characterCount(d) >= 11)
            return first(d, 3) + QStringLiteral("****") + last(d, 4);
        return QStringLiteral("139****8821");
    }
    if (ruleId == u"e164_phone") {
        const QString digits = digitsOf(text);
        // Two digits in front and four at the end are kept, so with at least eight at least two
        // stay hidden: "+1 415 555 0100" becomes "+14 **** 0100".
        if (keep && Text::characterCount(digits) >= 8)
            return QStringLiteral("+") + first(digits, 2) + QStringLiteral(" **** ") + last(digits, 4);
        return QStringLiteral("+** **** ****");
    }
    if (ruleId == u"cn_id_card") {
        // Cuts the text itself and not its digits, as the last character may be an X. Six kept,
        // eight stars and four kept add up to the original 18 characters.
        if (keep && Text::characterCount(text) == 18)
            return first(text, 6) + QStringLiteral("********") + last(text, 4);
        return QStringLiteral("320101********1234");
    }
    if (ruleId == u"us_ssn")
        return keep ? QStringLiteral("***-**-") + last(digitsOf(text), 4) : QStringLiteral("***-**-0000");
    // Letters count as well here, since such an identifier may end in one: "AB-1234" becomes
    // "****1234".
    if (ruleId == u"labeled_id")
        return keep ? QStringLiteral("****") + last(lettersAndNumbersOf(text), 4)
                    : QStringLiteral("********");
    if (ruleId == u"email") {
        if (keep) {
            const QStringList pieces = text.split(u'@', Qt::SkipEmptyParts);
            if (pieces.size() == 2)
                return first(pieces[0], 2) + QStringLiteral("****@") + pieces[1];
        }
        return QStringLiteral("user****@example.com");
    }
    // This and the next three key rules draw only the customary prefix and bullets; nothing is
    // taken from the original, even when fragments may be kept.
    if (ruleId == u"openai_key")
        return QStringLiteral("sk-") + bullets(16);
    if (ruleId == u"github_token")
        return QStringLiteral("ghp_") + bullets(12);
    if (ruleId == u"aws_access_key")
        return QStringLiteral("AKIA") + bullets(12);
    if (ruleId == u"stripe_key")
        return QStringLiteral("sk_live_") + bullets(12);
    if (ruleId == u"credit_card") {
        // Always three hidden groups and four digits, so a 15-digit card is drawn in the same
        // layout as a 16-digit one.
        const QString grouped = bullets(4) + u' ' + bullets(4) + u' ' + bullets(4) + u' ';
        return grouped + (keep ? last(digitsOf(text), 4) : QStringLiteral("4242"));
    }
    if (ruleId == u"iban") {
        const QString s = withoutWhiteSpace(text);
        // With eight characters or more, the first four and the last four cannot overlap.
        if (keep && Text::characterCount(s) >= 8)
            return first(s, 4) + QStringLiteral(" **** **** ") + last(s, 4);
        return QStringLiteral("**** **** **** ****");
    }
    if (ruleId == u"bank_account") {
        const QString digits = digitsOf(text);
        if (keep && Text::characterCount(digits) >= 4)
            return QStringLiteral("**** **** **** ") + last(digits, 4);
        return QStringLiteral("**** **** **** ****");
    }
    // The same text for any connection string, whatever its scheme, user or host.
    if (ruleId == u"database_uri")
        return QStringLiteral("postgres://user:") + bullets(4) + QStringLiteral("@host/db");
    if (ruleId == u"ipv4_with_port")
        return QStringLiteral("10.0.") + kBullet + u'.' + kBullet + u':' + bullets(4);
    if (ruleId == u"hostname")
        return bullets(4) + QStringLiteral(".internal");
    if (ruleId == u"watchlist")
        return bullets(8);
    if (ruleId == u"barcode")
        return QStringLiteral("QR");
    // Ids without a text of their own end here, among them contextual_key, high_entropy and
    // nlp_entity. The fixed count does not reveal the length of the original.
    return bullets(16);
}
