#pragma once

#include <QObject>
#include <QPalette>

#include "state/AppLanguage.h"

// The two stored interface settings: the interface language and the forced appearance. One instance
// per process. Every assignment stores the setting first and then notifies, so that translations made
// while views re-render already read the new language.
class LocalizationStore : public QObject
{
    Q_OBJECT

public:
    static LocalizationStore &shared();

    // Reads both settings from the process's settings store ("veilmark.uiLanguage",
    // "veilmark.appearance"); a value that is no raw value reads as `system`.
    LocalizationStore();

    AppLanguage language() const { return m_language; }
    void setLanguage(AppLanguage language);

    AppAppearance appearance() const { return m_appearance; }
    void setAppearance(AppAppearance appearance);

    // Makes the application look light or dark, on the next turn of the event loop (also when called
    // from it); `system` goes back to the palette the platform gave the application.
    static void apply(AppAppearance appearance);
    // Whether the system's languages ask for Chinese.
    static bool prefersChineseUI();

    // The palettes the two forced appearances give the application.
    static QPalette lightPalette();
    static QPalette darkPalette();

Q_SIGNALS:
    void languageChanged();
    void appearanceChanged();

private:
    AppLanguage m_language = AppLanguage::system;
    AppAppearance m_appearance = AppAppearance::system;
};
