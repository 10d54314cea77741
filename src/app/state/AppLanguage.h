#pragma once

#include <optional>

#include <QString>

// The interface language the user chose; `system` follows the languages of the system.
enum class AppLanguage { system, english, chinese };

// The forced appearance of the application; `system` forces none.
enum class AppAppearance { system, light, dark };

QString toRawValue(AppLanguage language);
std::optional<AppLanguage> appLanguageFromRawValue(const QString &raw);

QString toRawValue(AppAppearance appearance);
std::optional<AppAppearance> appAppearanceFromRawValue(const QString &raw);
