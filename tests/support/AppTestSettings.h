#pragma once

#include <optional>

#include "state/L10n.h"
#include "state/SettingsStore.h"
#include "state/SystemLanguages.h"

// Puts an in-memory settings store and fixed system languages in place of the user's for the life of
// a test, so that no test reads or writes the real settings file or depends on the machine's locale.
class AppTestSettings
{
public:
    explicit AppTestSettings(QVariantMap values = {},
        SystemLanguages languages = { QStringLiteral("en"), { QStringLiteral("en-US") } })
        : m_store(std::move(values))
    {
        SettingsStore::setStandard(&m_store);
        SystemLanguages::setOverride(std::move(languages));
    }
    ~AppTestSettings()
    {
        SettingsStore::setStandard(nullptr);
        SystemLanguages::setOverride(std::nullopt);
        L10n::setBundleForTesting(std::nullopt);
    }
    AppTestSettings(const AppTestSettings &) = delete;
    AppTestSettings &operator=(const AppTestSettings &) = delete;

    InMemorySettingsStore &store() { return m_store; }

private:
    InMemorySettingsStore m_store;
};
