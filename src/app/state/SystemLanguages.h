#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The languages the system asks for: the language code of the current locale and the user's preferred
// interface languages, most preferred first (the LANGUAGE and LC_* settings on Linux). The preferred
// list stands for both the global preference and the user's list.
struct SystemLanguages
{
    QString localeLanguage;
    QStringList preferredLanguages;

    bool operator==(const SystemLanguages &) const = default;

    // The system's, unless a test replaced them.
    static SystemLanguages current();
    static void setOverride(std::optional<SystemLanguages> languages);
};

// Whether the code names Chinese in any script or Cantonese: "zh", "zh-..." or "yue..." once "_" reads
// as "-" and case is ignored.
bool isChineseLanguageCode(const QString &code);

// Whether the system's languages ask for Chinese: the locale's language, then the first preferred
// language, then every preferred language, the first Chinese code deciding.
bool prefersChineseUI(const SystemLanguages &languages);
