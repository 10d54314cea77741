#pragma once

#include <vector>

#include <QString>
#include <QStringView>

#include "text/Text.h"

// Character-wise pieces of a text for the validators: a separator or a searched character is a whole
// character (grapheme cluster), so a full stop carrying a combining mark is not a full stop.
namespace TextPieces {

// The text split at every character equal to `separator`; empty pieces are kept or dropped.
std::vector<QStringView> split(QStringView text, QStringView separator, bool keepEmptyPieces);

bool containsCharacter(QStringView text, QStringView character);
qsizetype countCharacter(QStringView text, QStringView character);

// The text without the characters equal to `character` at both ends.
QStringView trimmedCharacter(QStringView text, QStringView character);

// The number characters of the text, in order ("the digits of a text").
std::vector<QStringView> numberCharacters(QStringView text);

// The value of a character that is one of the ASCII digits 0-9, or -1.
int asciiDigitValue(QStringView character);

// The characters read together as a decimal number of ASCII digits; -1 when any of them is not one
// (or when there are none).
long long asciiNumber(const std::vector<QStringView> &characters, size_t first, size_t count);

QString joined(const std::vector<QStringView> &pieces);

} // namespace TextPieces
