/*
 * Holds the chosen language and appearance and turns the appearance into a palette for the whole
 * application. The constructor only reads both choices from the settings. Each setter updates the
 * member, stores the value and then emits its signal; setAppearance() finally calls apply(), which
 * leaves the palette change to a later turn of the event loop. The platform's own palette is saved
 * at the first such change, so that the system appearance can be restored.
 */
#include "state/LocalizationStore.h"

#include <QGuiApplication>
#include <QTimer>

#include "state/SettingsStore.h"
#include "state/SystemLanguages.h"

namespace {

// L10n reads this same key to choose its language, so both spellings must stay equal.
const QString kLanguageKey = QStringLiteral("veilmark.uiLanguage");
const QString kAppearanceKey = QStringLiteral("veilmark.appearance");

// The palette the platform gave the application before any appearance was forced; `system` returns to it.
std::optional<QPalette> &platformPalette()
{
    static std::optional<QPalette> palette;
    return palette;
}

// Thirteen colours of one type: the compiler does not notice two swapped arguments, so check the
// order at each call. Active and inactive get the same colours; the disabled group differs only in
// its text colours and its highlight.
QPalette makePalette(const QColor &window, const QColor &base, const QColor &alternateBase,
    const QColor &text, const QColor &button, const QColor &highlight, const QColor &link,
    const QColor &disabledText, const QColor &light, const QColor &mid, const QColor &dark,
    const QColor &shadow, const QColor &placeholder)
{
    QPalette palette;
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, alternateBase);
        palette.setColor(group, QPalette::Text, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        // White text lies on this in all groups, so `mid` as well as `highlight` must contrast
        // with white.
        palette.setColor(group, QPalette::Highlight, disabled ? mid : highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, link);
        palette.setColor(group, QPalette::LinkVisited, link);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
        palette.setColor(group, QPalette::Light, light);
        palette.setColor(group, QPalette::Midlight, light);
        palette.setColor(group, QPalette::Mid, mid);
        palette.setColor(group, QPalette::Dark, dark);
        palette.setColor(group, QPalette::Shadow, shadow);
    }
    return palette;
}

} // namespace

LocalizationStore &LocalizationStore::shared()
{
    static LocalizationStore *store = new LocalizationStore; // never released
    return *store;
}

LocalizationStore::LocalizationStore()
{
    const SettingsStore &settings = SettingsStore::standard();
    // A stored value that names no known choice falls back to the system setting; the same goes
    // for the appearance below.
    m_language = appLanguageFromRawValue(settings.string(kLanguageKey).value_or(QString()))
                     .value_or(AppLanguage::system);
    m_appearance = appAppearanceFromRawValue(settings.string(kAppearanceKey).value_or(QString()))
                       .value_or(AppAppearance::system);
}

void LocalizationStore::setLanguage(AppLanguage language)
{
    m_language = language;
    // Stored before the signal, because translations read the language from the settings and not
    // from this object. A slot that renews its texts would otherwise still get the old language.
    SettingsStore::standard().setValue(kLanguageKey, toRawValue(language));
    Q_EMIT languageChanged();
}

void LocalizationStore::setAppearance(AppAppearance appearance)
{
    m_appearance = appearance;
    SettingsStore::standard().setValue(kAppearanceKey, toRawValue(appearance));
    // Slots called directly from here still see the old palette, as apply() only queues the
    // change.
    Q_EMIT appearanceChanged();
    apply(appearance);
}

void LocalizationStore::apply(AppAppearance appearance)
{
    auto *app = qGuiApp;
    // Without an application there is no palette to set; the choice is stored all the same.
    if (!app)
        return;
    // With `app` as context, the call is dropped if the application goes away first. Several quick
    // changes each queue a call and run in order, so the last one stays.
    QTimer::singleShot(0, app, [appearance] {
        // Must come before the first setPalette(), whatever the appearance: afterwards palette()
        // would return a forced palette, and the platform's would be lost.
        if (!platformPalette())
            platformPalette() = QGuiApplication::palette();
        switch (appearance) {
        case AppAppearance::system:
            QGuiApplication::setPalette(*platformPalette());
            break;
        case AppAppearance::light:
            QGuiApplication::setPalette(lightPalette());
            break;
        case AppAppearance::dark:
            QGuiApplication::setPalette(darkPalette());
            break;
        }
        // Widgets hear of the new palette through posted events; deliver them now, so that everything
        // shown is in the new appearance by the end of this turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    });
}

bool LocalizationStore::prefersChineseUI()
{
    // The "::" is needed: the bare name would find this member, which takes no argument, and not
    // the free function.
    return ::prefersChineseUI(SystemLanguages::current());
}

QPalette LocalizationStore::lightPalette()
{
    return makePalette(QColor(0xEC, 0xEC, 0xEC), Qt::white, QColor(0xF5, 0xF5, 0xF5),
        QColor(0x1D, 0x1D, 0x1F), QColor(0xF6, 0xF6, 0xF6), QColor(0x0A, 0x64, 0xD8),
        QColor(0x0A, 0x64, 0xD8), QColor(0x9A, 0x9A, 0x9E), Qt::white, QColor(0xB8, 0xB8, 0xBC),
        QColor(0x8E, 0x8E, 0x93), QColor(0x5A, 0x5A, 0x5E), QColor(0x8E, 0x8E, 0x93));
}

QPalette LocalizationStore::darkPalette()
{
    // `light` stays brighter than the window colour and `dark` darker, as in the light palette, so
    // that bevels keep their direction. `mid` is here brighter than the window (0x3F against
    // 0x2A), whereas in the light palette it is darker (0xB8 against 0xEC).
    return makePalette(QColor(0x2A, 0x2A, 0x2C), QColor(0x1E, 0x1E, 0x20), QColor(0x27, 0x27, 0x2A),
        QColor(0xEB, 0xEB, 0xF0), QColor(0x3A, 0x3A, 0x3D), QColor(0x0A, 0x84, 0xFF),
        QColor(0x40, 0x9C, 0xFF), QColor(0x6E, 0x6E, 0x73), QColor(0x4A, 0x4A, 0x4E),
        QColor(0x3F, 0x3F, 0x43), QColor(0x18, 0x18, 0x1A), QColor(0x00, 0x00, 0x00),
        QColor(0x8E, 0x8E, 0x93));
}
