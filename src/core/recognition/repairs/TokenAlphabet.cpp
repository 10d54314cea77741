#include "recognition/repairs/TokenAlphabet.h"

#include <algorithm>

namespace TokenAlphabet {
namespace {

// A base-32 run is at least this long: shorter runs of capitals and digits are words and codes.
constexpr qsizetype kMinBase32Length = 16;
// A known beginning is taken only for a run that goes on at least this many characters past it.
constexpr qsizetype kMinKeyRest = 4;

// The look-alike classes: characters the recognizer takes for one another in long random runs.
int lookAlikeClass(QChar c)
{
    switch (c.unicode()) {
    case u'O':
    case u'o':
    case u'0':
        return 1;
    case u'I':
    case u'l':
    case u'1':
    case u'|':
        return 2;
    case u'S':
    case u's':
    case u'5':
        return 3;
    case u'Z':
    case u'z':
    case u'2':
        return 4;
    case u'B':
    case u'8':
        return 5;
    default:
        return 0;
    }
}

bool sameUpToLookAlikes(QChar read, QChar written)
{
    if (read == written)
        return true;
    const int cls = lookAlikeClass(written);
    return cls != 0 && cls == lookAlikeClass(read);
}

// The fixed beginnings of well-known keys, as they are written.
const QString *knownBeginning(const QString &run)
{
    static const QString beginnings[]
        = { QStringLiteral("AIza"), QStringLiteral("AKIA"), QStringLiteral("eyJ") };
    const QString *found = nullptr;
    for (const QString &beginning : beginnings) {
        if (run.size() < beginning.size() + kMinKeyRest)
            continue;
        bool same = true;
        for (qsizetype i = 0; i < beginning.size() && same; ++i)
            same = sameUpToLookAlikes(run[i], beginning[i]);
        if (!same)
            continue;
        if (found)
            return nullptr; // two beginnings fit: neither is sure
        found = &beginning;
    }
    return found;
}

bool isBase32WithZeros(const QString &run)
{
    if (run.size() < kMinBase32Length)
        return false;
    bool zero = false;
    bool beyondHex = false;
    for (QChar c : run) {
        if (c == u'0')
            zero = true;
        else if (c >= u'G' && c <= u'Z')
            beyondHex = true;
        else if (!(c >= u'A' && c <= u'F') && !(c >= u'2' && c <= u'7'))
            return false;
    }
    return zero && beyondHex;
}

QChar digitOf(QChar c)
{
    switch (c.unicode()) {
    case u'O':
    case u'o':
        return u'0';
    case u'l':
    case u'I':
        return u'1';
    default:
        return c;
    }
}

bool isNumberWithLetters(const QString &run)
{
    qsizetype digits = 0;
    qsizetype letters = 0;
    for (QChar c : run) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (digitOf(c) != c)
            ++letters;
        else
            return false;
    }
    return letters > 0 && digits > 0 && letters <= digits;
}

// Letters, digits, hyphens and underscores: what keys and host names are written in.
bool isRunCharacter(const QString &glyph)
{
    if (glyph.size() != 1)
        return false;
    const QChar c = glyph[0];
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-'
        || c == u'_';
}

} // namespace

QString repairedRun(const QString &run)
{
    QString repaired = run;
    if (const QString *beginning = knownBeginning(repaired))
        repaired.replace(0, beginning->size(), *beginning);
    // Each part of letters and digits between the hyphens and underscores on its own.
    for (qsizetype from = 0; from < repaired.size();) {
        qsizetype to = from;
        while (to < repaired.size() && repaired[to] != u'-' && repaired[to] != u'_')
            ++to;
        QString part = repaired.mid(from, to - from);
        if (isBase32WithZeros(part))
            part.replace(u'0', u'O');
        else if (isNumberWithLetters(part))
            std::transform(part.begin(), part.end(), part.begin(), digitOf);
        repaired.replace(from, to - from, part);
        from = to + 1;
    }
    return repaired;
}

void repair(LineReading::Line &line, const std::vector<QString> &separators)
{
    const std::vector<LineReading::Placed> placed = LineReading::placedGlyphs(line);
    std::vector<LineReading::Glyph *> glyphs;
    for (LineReading::Word &word : line.words) {
        for (LineReading::Glyph &glyph : word.glyphs)
            glyphs.push_back(&glyph);
    }
    // Whether nothing stands between glyph i and the next.
    const auto touching = [&](std::size_t i) {
        return i < separators.size() ? separators[i].isEmpty() : placed[i].word == placed[i + 1].word;
    };
    std::size_t start = 0;
    while (start < glyphs.size()) {
        if (!isRunCharacter(glyphs[start]->text)) {
            ++start;
            continue;
        }
        std::size_t end = start + 1;
        while (end < glyphs.size() && isRunCharacter(glyphs[end]->text) && touching(end - 1))
            ++end;
        QString run;
        for (std::size_t i = start; i < end; ++i)
            run.append(glyphs[i]->text);
        const QString repaired = repairedRun(run);
        for (std::size_t i = start; i < end; ++i) {
            const QString character(repaired[qsizetype(i - start)]);
            if (character != glyphs[i]->text)
                glyphs[i]->text = character;
        }
        start = end;
    }
}

} // namespace TokenAlphabet
