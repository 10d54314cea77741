/*
 * Decides whether the interface should be Chinese from the system's locale and its list of
 * interface languages. An installed override replaces both inputs together, and setting nullopt
 * returns to asking the system on each call.
 */
#include "state/SystemLanguages.h"

#include <QLocale>

namespace {

std::optional<SystemLanguages> &overridden()
{
    static std::optional<SystemLanguages> languages;
    return languages;
}

} // namespace

SystemLanguages SystemLanguages::current()
{
    if (overridden())
        return *overridden();
    const QLocale locale = QLocale::system();
    SystemLanguages languages;
    // The C locale names no real language, so the field stays empty and the check below skips it.
    if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage)
        languages.localeLanguage = QLocale::languageToCode(locale.language());
    languages.preferredLanguages = locale.uiLanguages();
    return languages;
}

void SystemLanguages::setOverride(std::optional<SystemLanguages> languages)
{
    overridden() = std::move(languages);
}

bool isChineseLanguageCode(const QString &code)
{
    // "zh_Hant_TW" becomes "zh-hant-tw" and matches "zh-"; the hyphen keeps out longer codes that
    // merely begin with "zh".
    const QString normalized = QString(code).replace(u'_', u'-').toLower();
    return normalized == QLatin1String("zh") || normalized.startsWith(QLatin1String("zh-"))
        || normalized.startsWith(QLatin1String("yue"));
}

bool prefersChineseUI(const SystemLanguages &languages)
{
    if (!languages.localeLanguage.isEmpty() && isChineseLanguageCode(languages.localeLanguage))
        return true;
    if (!languages.preferredLanguages.isEmpty() && !languages.preferredLanguages.first().isEmpty()
        && isChineseLanguageCode(languages.preferredLanguages.first()))
        return true;
    // Position does not matter: "en-US" followed by "zh-Hans" still gives true.
    for (const QString &code : languages.preferredLanguages) {
        if (!code.isEmpty() && isChineseLanguageCode(code))
            return true;
    }
    return false;
}
