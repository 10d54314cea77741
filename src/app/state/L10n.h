#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The translation of every fixed text of the interface. A text is named by a dotted key and looked up,
// at the moment it is shown, in the string tables of the interface language: "en.lproj" and
// "zh-Hans.lproj" in the folder "Larkpin_Larkpin.bundle". A key without a text shows as itself. Texts
// with arguments carry "%1", "%2"... and are filled with QString::arg by the caller.
namespace L10n {

QString tr(const QString &key);
// The display name of a rule: the text of "rule." followed by the id, or `fallback` when there is none.
QString ruleName(const QString &ruleId, const QString &fallback);

// ---- Where the tables are found ----------------------------------------------------------------

inline const QString bundleName = QStringLiteral("Larkpin_Larkpin.bundle");

// The application's own folders, in the roles the lookup gives them.
struct MainBundle
{
    // The installed resource folder (<prefix>/share/veilmark), when there is one.
    std::optional<QString> resourceFolder;
    // The application's own folder: the .app folder on macOS, the executable's folder elsewhere.
    QString bundleFolder;
    // The folder that holds the executable, when the executable is known.
    std::optional<QString> executableFolder;

    static MainBundle current();
};

// The places the string-table folder may be, in the order they are tried.
QStringList bundleCandidates(const MainBundle &main);
// The first candidate that exists as a folder; the tables built into the program when none does.
QString locateBundle(const MainBundle &main);
// The tables built into the program.
QString builtInBundle();

// Whether a translation is made in Chinese: the stored "veilmark.uiLanguage" ("en", "zh-Hans"), and
// for anything else the system's languages.
bool translatesToChinese();

// The whole lookup of one key in the bundle at `bundlePath`: the folder of the chosen language, for
// Chinese also "zh-hans", then the bundle's own choice among its folders for the system's preferred
// languages; a text equal to its key counts as missing in the first two steps.
QString lookup(
    const QString &bundlePath, bool chinese, const QString &key, const QStringList &preferredLanguages);

// Which language folder a bundle picks by itself for the preferred languages, or nothing when it has
// none.
std::optional<QString> bundleLocalization(const QString &bundlePath, const QStringList &preferredLanguages);

// Makes tr() read the bundle at `path` instead of the located one (nothing: locate it again).
void setBundleForTesting(std::optional<QString> path);

} // namespace L10n
