/*
 * Maps the language and appearance enums to fixed strings and back. The reverse functions compare
 * against toRawValue(), so each string is spelt once and both directions agree.
 */
#include "state/AppLanguage.h"

QString toRawValue(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system:
        return QStringLiteral("system");
    case AppLanguage::english:
        return QStringLiteral("en");
    case AppLanguage::chinese:
        return QStringLiteral("zh-Hans");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return QStringLiteral("system");
}

std::optional<AppLanguage> appLanguageFromRawValue(const QString &raw)
{
    // A new enumerator must be added to this list too, or its string is not recognised. The
    // comparison is exact: "en" gives english, "EN" gives nullopt.
    for (AppLanguage language : { AppLanguage::system, AppLanguage::english, AppLanguage::chinese }) {
        if (toRawValue(language) == raw)
            return language;
    }
    return std::nullopt;
}

QString toRawValue(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::system:
        return QStringLiteral("system");
    case AppAppearance::light:
        return QStringLiteral("light");
    case AppAppearance::dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

std::optional<AppAppearance> appAppearanceFromRawValue(const QString &raw)
{
    for (AppAppearance appearance : { AppAppearance::system, AppAppearance::light, AppAppearance::dark }) {
        if (toRawValue(appearance) == raw)
            return appearance;
    }
    return std::nullopt;
}
