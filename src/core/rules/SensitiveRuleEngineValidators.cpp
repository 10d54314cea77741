/*
 * Decides whether a text that already has the outward shape of a card number, account, identity
 * number, address, token or host name is plausible as one. The number checks mostly pull out the
 * number characters first, so separators do not matter unless a check asks for them. Some checks
 * build on others: the card check needs the Luhn sum, the bank account check rules out identity
 * numbers, and the mobile check repairs misread digits first. The functions keep no state apart
 * from one host expression, compiled on first use.
 */
#include "rules/SensitiveRuleEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <unicode/uchar.h>

#include "rules/PublicDomainAllowlist.h"
#include "text/Text.h"
#include "text/TextPieces.h"

namespace {

using TextPieces::asciiDigitValue;
using TextPieces::asciiNumber;

// Compares one UTF-16 unit of the prefix with one character of the number, so the prefix has to
// consist of plain ASCII digits. A number shorter than the prefix does not match.
bool startsWithDigits(const std::vector<QStringView> &digits, QStringView prefix)
{
    if (size_t(prefix.size()) > digits.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (digits[size_t(i)] != prefix.mid(i, 1))
            return false;
    }
    return true;
}

// Reads the first `count` digits as one number: 5412... with a count of 2 gives 54, which lies
// within 51 to 55.
bool prefixInRange(const std::vector<QStringView> &digits, size_t count, long long low, long long high)
{
    const long long value = asciiNumber(digits, 0, count); // -1 when unreadable, below every range
    return value >= low && value <= high;
}

// The integer a single-scalar character stands for (circled and ideographic numbers included), or
// nothing when it has no numeric value or a fractional one.
std::optional<long long> wholeNumberValue(QStringView character)
{
    const char32_t scalar = Text::firstScalar(character);
    // A character of several scalars, such as a digit with a combining mark, is longer than its
    // first scalar and has no value here.
    const qsizetype scalarLength = QChar::requiresSurrogates(scalar) ? 2 : 1;
    if (character.size() != scalarLength)
        return std::nullopt;
    const double value = u_getNumericValue(UChar32(scalar));
    // The floor test drops fractions such as ½, and the upper bound keeps the cast below within
    // the range of long long.
    if (value == U_NO_NUMERIC_VALUE || value < 0 || value != std::floor(value) || value > 1e18)
        return std::nullopt;
    return static_cast<long long>(value);
}

} // namespace

// Separators and other characters are dropped, so "+86 l39 OO12" becomes "861390012".
QString SensitiveRuleEngine::normalizeOCRDigits(QStringView text)
{
    // Recognition confuses O/o with 0 and I/l/| with 1 inside digit runs; nothing else is repaired.
    QString digits;
    for (QStringView character : Text::characters(text)) {
        if (character == u"O" || character == u"o")
            digits += u'0';
        else if (character == u"I" || character == u"l" || character == u"|")
            digits += u'1';
        else if (Text::isNumber(character))
            digits += character;
    }
    return digits;
}

// Luhn checksum over 13 to 19 digits; separators are ignored, but a number character that is not
// an ASCII digit fails the text.
bool SensitiveRuleEngine::luhnCheck(const QString &text)
{
    const auto digits = TextPieces::numberCharacters(text);
    if (digits.size() < 13 || digits.size() > 19)
        return false;
    int sum = 0;
    for (size_t position = 0; position < digits.size(); ++position) {
        // Digits are taken from the right, so position 0 is the check digit and every second digit
        // to its left is doubled, whatever the length.
        int value = asciiDigitValue(digits[digits.size() - 1 - position]);
        if (value < 0)
            return false;
        if (position % 2 == 1) {
            value *= 2;
            // Subtracting 9 adds up the two digits of the product: 7 doubled is 14, and 14 - 9 = 5
            // = 1 + 4.
            if (value > 9)
                value -= 9;
        }
        sum += value;
    }
    return sum % 10 == 0;
}

// The checksum alone lets about one in ten random numbers through, so the leading digits must also
// belong to a known card network.
bool SensitiveRuleEngine::isPaymentCardPAN(const QString &text)
{
    const auto digits = TextPieces::numberCharacters(text);
    if (digits.size() < 13 || digits.size() > 19 || !luhnCheck(TextPieces::joined(digits)))
        return false;
    if (startsWithDigits(digits, u"4"))
        return true; // Visa
    if (prefixInRange(digits, 2, 51, 55) || prefixInRange(digits, 4, 2221, 2720))
        return true; // Mastercard
    // Returns either way: a 16-digit number starting with 34 is refused here and tried against no
    // other network.
    if (startsWithDigits(digits, u"34") || startsWithDigits(digits, u"37"))
        return digits.size() == 15; // American Express numbers are always 15 digits
    if (startsWithDigits(digits, u"6011") || startsWithDigits(digits, u"65")
        || prefixInRange(digits, 3, 644, 649))
        return true; // Discover
    if (startsWithDigits(digits, u"62"))
        return true; // UnionPay
    return prefixInRange(digits, 4, 3528, 3589); // JCB
}

bool SensitiveRuleEngine::isValidIBAN(const QString &text)
{
    QString compact;
    for (QStringView character : Text::characters(text)) {
        if (!Text::isWhiteSpaceCharacter(character))
            compact += character;
    }
    // The letter values below count from upper-case A; a lower-case "a" would give 97 - 55 = 42
    // instead of 10.
    compact = compact.toUpper();
    const auto characters = Text::characters(compact);
    if (characters.size() < 15 || characters.size() > 34)
        return false;
    if (!Text::isLetter(characters[0]) || !Text::isLetter(characters[1]) || !Text::isNumber(characters[2])
        || !Text::isNumber(characters[3]))
        return false;

    // ISO 7064 MOD 97-10 over the number with its country code and check digits moved to the end.
    long long remainder = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        // Starts at the fifth character and wraps round: with 22 characters, i = 18 reaches index
        // 0, so the first four come last.
        const QStringView character = characters[(i + 4) % characters.size()];
        // A single digit shifts the number by one decimal place, a two-digit value by two: W is 87
        // - 55 = 32 and gives remainder * 100 + 32. Reducing at each step avoids ever holding the
        // full number, which is far too long for a long long.
        if (const auto value = wholeNumberValue(character)) {
            remainder = *value < 10 ? (remainder * 10 + *value) % 97 : (remainder * 100 + *value) % 97;
        } else if (Text::isLetter(character)) {
            const long long value = static_cast<long long>(Text::firstScalar(character)) - 55; // A = 10
            remainder = (remainder * 100 + value) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}

bool SensitiveRuleEngine::isPlausibleBankAccount(const QString &text)
{
    const auto digits = TextPieces::numberCharacters(text);
    // "6222 **** **** 1234" shows eight digits and passes; the length rule for full numbers does
    // not apply to it.
    if (TextPieces::countCharacter(text, u"*") >= 4)
        return digits.size() >= 8 && digits.size() <= 12; // a masked number shows only its ends
    if (digits.size() < 16 || digits.size() > 19)
        return false;
    if (digits.size() == 18 && validateChineseIDCard(TextPieces::joined(digits)))
        return false; // a resident identity number written in groups
    // An unbroken run of 16 to 19 digits is not enough; it has to be written in groups.
    return TextPieces::containsCharacter(text, u" ") || TextPieces::containsCharacter(text, u"-");
}

// The plus sign is required, as digits alone could be any number. "+1 415 555 0100" has 11 digits
// and passes.
bool SensitiveRuleEngine::isPlausibleE164(const QString &text)
{
    const size_t digitCount = TextPieces::numberCharacters(text).size();
    return TextPieces::containsCharacter(text, u"+") && digitCount >= 8 && digitCount <= 15;
}

// The first 17 digits are multiplied by their weights and summed; the sum modulo 11 picks the
// expected last character. A sum of 167 leaves 2, which stands for X.
bool SensitiveRuleEngine::validateChineseIDCard(const QString &text)
{
    static constexpr std::array<int, 17> weights = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    static constexpr std::array<char16_t, 11> checkCharacters
        = { u'1', u'0', u'X', u'9', u'8', u'7', u'6', u'5', u'4', u'3', u'2' };

    if (Text::characterCount(text) != 18)
        return false;
    // Lets a final lower-case "x" match the X of the table.
    const QString upper = text.toUpper();
    const auto characters = Text::characters(upper);
    if (characters.size() < 18) // upper-casing only ever lengthens a text; this keeps indexing safe
        return false;
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        const int digit = asciiDigitValue(characters[i]);
        if (digit < 0)
            return false;
        sum += digit * weights[i];
    }
    return characters[17] == QStringView(&checkCharacters[size_t(sum % 11)], 1);
}

// Splits nine digits into fields of three, two and four: "123-45-6789" gives 123, 45 and 6789.
bool SensitiveRuleEngine::isPlausibleUSSSN(const QString &text)
{
    const auto digits = TextPieces::numberCharacters(text);
    if (digits.size() != 9)
        return false;
    const long long area = asciiNumber(digits, 0, 3);
    const long long group = asciiNumber(digits, 3, 2);
    const long long serial = asciiNumber(digits, 5, 4);
    if (serial <= 0 || group <= 0 || area <= 0)
        return false; // unreadable or an all-zero field, which is never issued
    // Area numbers 666 and 900 to 999 are not assigned.
    return area != 666 && area < 900;
}

// Hyphens are ignored, but a space or other sign fails the text. "AB-1234" has six characters,
// four of them numbers, and passes; "ABC-123" has only three numbers and fails.
bool SensitiveRuleEngine::isPlausibleLabeledID(const QString &text)
{
    const QString withoutHyphens = TextPieces::joined(TextPieces::split(text, u"-", false));
    const auto characters = Text::characters(withoutHyphens);
    if (characters.size() < 5 || characters.size() > 18)
        return false;
    int numberCount = 0;
    for (QStringView character : characters) {
        const bool isNumber = Text::isNumber(character);
        if (!isNumber && !Text::isLetter(character))
            return false;
        numberCount += isNumber;
    }
    return numberCount > 3;
}

bool SensitiveRuleEngine::isPlausibleEmail(const QString &text)
{
    const auto parts = TextPieces::split(text, u"@", true);
    if (parts.size() != 2)
        return false;
    const auto local = Text::characters(parts[0]);
    if (local.empty() || local.size() > 64 || std::none_of(local.begin(), local.end(), Text::isLetter))
        return false;

    // A full stop that ends the sentence would otherwise be taken as part of the domain.
    const QStringView domain = TextPieces::trimmedCharacter(parts[1], u".");
    const auto labels = TextPieces::split(domain, u".", false);
    if (labels.size() < 2)
        return false;
    for (QStringView label : labels) {
        if (Text::characterCount(label) >= 64)
            return false;
    }
    const QString topLevel = Text::lowercased(labels.back());
    const auto topLevelCharacters = Text::characters(topLevel);
    if (topLevelCharacters.size() < 2 || topLevelCharacters.size() > 24
        || !std::all_of(topLevelCharacters.begin(), topLevelCharacters.end(), Text::isLetter))
        return false;
    // build.log@2x.png and the like are file names that merely contain an at sign
    return !PublicDomainAllowlist::looksLikeFilename(domain.toString());
}

// A web address following the word is no token. Otherwise at least 16 letters or numbers are
// needed; dots, dashes and other signs do not count towards them.
bool SensitiveRuleEngine::isPlausibleBearerToken(const QString &token)
{
    const QString lower = Text::lowercased(token);
    if (lower == u"http" || lower == u"https" || lower.startsWith(u"http:") || lower.startsWith(u"https:"))
        return false;
    qsizetype significant = 0;
    for (QStringView character : Text::characters(lower)) {
        if (Text::isLetter(character) || Text::isNumber(character))
            ++significant;
    }
    return significant > 15;
}

// The static local is initialised once, even when several threads arrive together. The expression
// wants "localhost" or a dotted name ending in letters: "://db.example.com" matches, "://cache"
// does not. It is written in lower case, so the caller lower-cases the text.
const std::optional<Regex> &SensitiveRuleEngine::connectionHostRegex()
{
    static const std::optional<Regex> regex
        = Regex::compile(QStringLiteral(R"(://(?:localhost|[a-z0-9][a-z0-9.-]+\.[a-z]{2,}))"));
    return regex;
}

bool SensitiveRuleEngine::isPlausibleConnectionString(const QString &text)
{
    const QString lower = Text::lowercased(text);
    if (TextPieces::containsCharacter(lower, u"@"))
        return true; // carries credentials
    const auto &hostRegex = connectionHostRegex();
    // A host search cut short by the work bound keeps the connection string: better masked than not.
    bool cutShort = false;
    // Without a compiled expression, only strings with an at sign pass, through the test above.
    return hostRegex && (hostRegex->search(lower, &cutShort) || cutShort);
}

// Counts after digit repair, so "l39 OOOO 1234" becomes "13900001234" and passes with 11 digits.
// Thirteen digits are accepted only with the country code 86 in front.
bool SensitiveRuleEngine::isPlausibleMainlandMobile(const QString &text)
{
    const QString digits = normalizeOCRDigits(text);
    const qsizetype count = Text::characterCount(digits);
    return count == 11 || (count == 13 && digits.startsWith(u"86"));
}

bool SensitiveRuleEngine::isPlausibleHostname(const QString &text)
{
    if (PublicDomainAllowlist::looksLikeFilename(text) || PublicDomainAllowlist::isPublic(text))
        return false;
    // The dotted parts of a JWT, and text with a misread "|", look like host names but are not.
    if (text.contains(u".eyJ") || TextPieces::containsCharacter(text, u"|"))
        return false;
    // A single label of more than 24 characters refuses the whole name.
    for (QStringView label : TextPieces::split(text, u".", false)) {
        if (Text::characterCount(label) > 24)
            return false;
    }
    return true;
}
