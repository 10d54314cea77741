#pragma once

#include <QString>

// Check digits computed independently of the code under test, so tests can build valid numbers.
namespace CheckDigits {

// The digits followed by the Luhn check digit that makes the whole number pass.
inline QString withLuhnDigit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        // Counted from the right of the finished number, where the check digit takes position 0.
        int value = digits[digits.size() - 1 - i].digitValue();
        if (i % 2 == 0) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
    }
    return digits + QString::number((10 - sum % 10) % 10);
}

// The 17 leading digits of a resident identity number followed by its GB 11643 check character.
inline QString withResidentIDCheck(const QString &first17)
{
    static const int weights[] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17[i].digitValue() * weights[i];
    return first17 + QStringLiteral("10X98765432")[sum % 11];
}

// An IBAN for the country and account part with its ISO 7064 MOD 97-10 check digits.
inline QString withIBANCheck(const QString &country, const QString &account)
{
    const QString rearranged = account + country + QStringLiteral("00");
    int remainder = 0;
    for (const QChar c : rearranged) {
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        remainder = (value < 10 ? remainder * 10 + value : remainder * 100 + value) % 97;
    }
    const int check = 98 - remainder;
    return country + QStringLiteral("%1").arg(check, 2, 10, QLatin1Char('0')) + account;
}

// Groups of four characters separated by single spaces, the way numbers are printed.
inline QString inGroupsOfFour(const QString &compact)
{
    QString out;
    for (int i = 0; i < compact.size(); i += 4)
        out += (i ? QStringLiteral(" ") : QString()) + compact.mid(i, 4);
    return out;
}

} // namespace CheckDigits
