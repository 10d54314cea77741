/*
 * Loads word lists from the application's resources into sets and answers membership questions for
 * the name finders. The constructor fills the sets once, and the query methods only read them.
 * Alphabetic words are folded by the same function when stored and when looked up, while Chinese
 * entries are kept as exact code points.
 */
#include "names/NameLexicon.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>

namespace {

// One entry per line; blank lines and lines starting with "#" are skipped.
QStringList readList(const QString &fileName)
{
    QFile file(QStringLiteral(":/veilmark/data/") + fileName);
    // A missing list only logs a warning and yields no entries, so lookups in its set return
    // false.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning("Name list %s is missing from the resources", qPrintable(fileName));
        return {};
    }
    QStringList entries;
    const QString content = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(content).split(u'\n')) {
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            entries.append(line.toString());
    }
    return entries;
}

// Composing before lower-casing makes "e" plus a combining acute match a stored "é", and "WEI"
// match "wei".
QString foldedKey(QStringView word)
{
    return word.toString().normalized(QString::NormalizationForm_C).toLower();
}

QSet<QString> foldedSet(const QString &fileName)
{
    QSet<QString> set;
    for (const QString &entry : readList(fileName))
        set.insert(foldedKey(entry));
    return set;
}

// One element per code point, not per UTF-16 unit, so a rare Han character stored as a surrogate
// pair still has size 1 in the constructor's length checks.
std::u32string toU32(const QString &text)
{
    std::u32string result;
    for (char32_t scalar : text.toUcs4())
        result.push_back(scalar);
    return result;
}

} // namespace

// The lists load on the first call; the reference stays valid until static destruction.
const NameLexicon &NameLexicon::shared()
{
    static const NameLexicon lexicon;
    return lexicon;
}

NameLexicon::NameLexicon()
    : m_givenNames(foldedSet(QStringLiteral("given_names.txt")))
    , m_pinyinGivenNames(foldedSet(QStringLiteral("given_names_pinyin.txt")))
    , m_pinyinSurnames(foldedSet(QStringLiteral("surnames_pinyin.txt")))
    , m_commonWords(foldedSet(QStringLiteral("common_words_en.txt")))
{
    for (const QString &entry : readList(QStringLiteral("zh_surnames.txt"))) {
        const std::u32string surname = toU32(entry);
        // Length decides the set: 王 goes to the single surnames, 欧阳 to the compound ones, and
        // longer entries are dropped.
        if (surname.size() == 1)
            m_chineseSurnames.insert(surname.front());
        else if (surname.size() == 2)
            m_chineseCompoundSurnames.insert(surname);
    }
    for (const QString &entry : readList(QStringLiteral("zh_given_name_chars.txt"))) {
        const std::u32string character = toU32(entry);
        if (character.size() == 1)
            m_chineseGivenNameCharacters.insert(character.front());
    }
    for (const QString &entry : readList(QStringLiteral("zh_common_words.txt")))
        m_chineseCommonWords.insert(toU32(entry));
}

bool NameLexicon::isGivenName(QStringView word) const
{
    // Pinyin given names count too, so "Wei" can also start a name written given name first.
    const QString key = foldedKey(word);
    return m_givenNames.contains(key) || m_pinyinGivenNames.contains(key);
}

bool NameLexicon::isPinyinGivenName(QStringView word) const
{
    return m_pinyinGivenNames.contains(foldedKey(word));
}

bool NameLexicon::isPinyinSurname(QStringView word) const
{
    return m_pinyinSurnames.contains(foldedKey(word));
}

bool NameLexicon::isCommonWord(QStringView word) const
{
    return m_commonWords.contains(foldedKey(word));
}

bool NameLexicon::isChineseCompoundSurname(std::u32string_view twoHan) const
{
    return m_chineseCompoundSurnames.contains(std::u32string(twoHan));
}

bool NameLexicon::isChineseCommonWord(std::u32string_view word) const
{
    return m_chineseCommonWords.contains(std::u32string(word));
}
