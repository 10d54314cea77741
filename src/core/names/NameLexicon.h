#pragma once

#include <string>
#include <unordered_set>

#include <QSet>
#include <QString>
#include <QStringView>

// The word lists behind name tagging, read once from the library's resources and shared read-only
// by every tagger on every thread.
class NameLexicon
{
public:
    static const NameLexicon &shared();

    NameLexicon(const NameLexicon &) = delete;
    NameLexicon &operator=(const NameLexicon &) = delete;

    // Latin-script lists; the word is compared ignoring case and composition.
    bool isGivenName(QStringView word) const;
    bool isPinyinGivenName(QStringView word) const;
    bool isPinyinSurname(QStringView word) const;
    bool isCommonWord(QStringView word) const;

    // Chinese lists.
    bool isChineseSurname(char32_t han) const { return m_chineseSurnames.contains(han); }
    bool isChineseCompoundSurname(std::u32string_view twoHan) const;
    bool isChineseGivenNameCharacter(char32_t han) const
    {
        return m_chineseGivenNameCharacters.contains(han);
    }
    bool isChineseCommonWord(std::u32string_view word) const;

private:
    NameLexicon();

    QSet<QString> m_givenNames;
    QSet<QString> m_pinyinGivenNames;
    QSet<QString> m_pinyinSurnames;
    QSet<QString> m_commonWords;
    std::unordered_set<char32_t> m_chineseSurnames;
    std::unordered_set<std::u32string> m_chineseCompoundSurnames;
    std::unordered_set<char32_t> m_chineseGivenNameCharacters;
    std::unordered_set<std::u32string> m_chineseCommonWords;
};
