/*
 * Turns the person and organisation names reported by the name tagger into matches. The script of
 * a name decides both its label and its category, Chinese or general, and the allowed categories
 * are then applied to each name. The public entry point translates the optional category set into
 * two flags, and the tagger is created anew for each call.
 */
#include "rules/SensitiveRuleEngine.h"

#include "names/NameTagger.h"

namespace {

// One ideograph is enough, so a mixed name such as "IBM中国" counts as Chinese.
bool isChineseScript(QStringView text)
{
    bool chinese = false;
    Text::forEachScalar(text, [&](char32_t s) {
        chinese = chinese || (s >= 0x4E00 && s <= 0x9FFF) || (s >= 0x3400 && s <= 0x4DBF);
    });
    return chinese;
}

QString labelFor(NameTag tag, bool chinese)
{
    if (tag == NameTag::personalName)
        return chinese ? QStringLiteral("中文人名") : QStringLiteral("英文人名");
    return chinese ? QStringLiteral("中文机构名") : QStringLiteral("英文机构名");
}

std::vector<RuleMatch> detectNLPEntities(
    const QString &text, const std::vector<TextRange> &existingRanges, bool allowChinese, bool allowGeneral)
{
    std::vector<RuleMatch> matches;
    NameTagger tagger;
    tagger.setString(text);
    tagger.enumerateTags([&](NameTag tag, TextRange range) {
        // Every path returns true, the skipping ones included, so a rejected token does not end
        // the enumeration.
        if (tag != NameTag::personalName && tag != NameTag::organizationName)
            return true;
        const QString token = text.mid(range.start, range.length());
        if (Text::characterCount(token) < 2)
            return true;
        for (const TextRange &existing : existingRanges) {
            if (range.overlaps(existing))
                return true;
        }
        const bool chinese = isChineseScript(token);
        // The category follows from the script and not from the tag: with only chinesePII allowed,
        // "张伟" is kept and "John Smith" is dropped.
        if (chinese ? !allowChinese : !allowGeneral)
            return true;
        const RedactRule rule { QStringLiteral("nlp_entity"),
            QStringLiteral("NLP 语义实体: ") + labelFor(tag, chinese),
            chinese ? RedactCategory::chinesePII : RedactCategory::generalPII, QString(), 5, {} };
        matches.push_back({ rule, range, token });
        return true;
    });
    return matches;
}

} // namespace

std::vector<RuleMatch> SensitiveRuleEngine::findNLPMatches(const QString &text,
    const std::vector<TextRange> &existingRanges, const AllowedCategories &allowedCategories)
{
    // No set at all means no restriction. That differs from an empty set, which allows neither
    // category and returns below without running the tagger.
    if (!allowedCategories)
        return detectNLPEntities(text, existingRanges, true, true);
    const bool allowChinese = allowedCategories->contains(RedactCategory::chinesePII);
    const bool allowGeneral = allowedCategories->contains(RedactCategory::generalPII);
    if (!allowChinese && !allowGeneral)
        return {};
    return detectNLPEntities(text, existingRanges, allowChinese, allowGeneral);
}
