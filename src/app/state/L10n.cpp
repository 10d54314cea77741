/*
 * Finds the text for a key by going from the most specific table to the most general and ending at
 * the key itself. tr() works out the bundle folder and the language, then lookupWith() tries the
 * chosen language's folder, the folder the bundle picks for the system's languages, and the table
 * at the bundle's root. Folder checks, folder lists and parsed tables go through one shared cache
 * keyed by path, so a change on disk stays unseen until setBundleForTesting() clears it.
 */
#include "state/L10n.h"

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "state/SettingsStore.h"
#include "state/StringsTable.h"
#include "state/SystemLanguages.h"

namespace L10n {

namespace {

const QString kTableFile = QStringLiteral("Localizable.strings");
const QString kLanguageKey = QStringLiteral("veilmark.uiLanguage");

// The tables and the bundle do not change while the program runs, so each is read once; the language
// itself is read again on every translation.
struct Cache
{
    // Held by pointer so that a table keeps its address when the outer hash grows; table() hands
    // out references into it. Clearing the cache ends those references.
    QHash<QString, std::shared_ptr<const QHash<QString, QString>>> tables;
    QHash<QString, QStringList> localizations;
    QHash<QString, bool> folders;
    std::optional<QString> locatedBundle;
    // Takes precedence over `locatedBundle` while it is set.
    std::optional<QString> testBundle;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

// A file that is missing or cannot be opened is cached as an empty table, so the disk is asked
// once per path and the lookup simply finds no text there.
const QHash<QString, QString> &table(const QString &folderPath)
{
    const QString path = folderPath + u'/' + kTableFile;
    auto &tables = cache().tables;
    auto found = tables.constFind(path);
    if (found == tables.constEnd()) {
        QHash<QString, QString> entries;
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
            entries = parseStringsTable(file.readAll());
        found = tables.insert(path, std::make_shared<const QHash<QString, QString>>(std::move(entries)));
    }
    return **found;
}

std::optional<QString> text(const QString &folderPath, const QString &key)
{
    const QHash<QString, QString> &entries = table(folderPath);
    const auto found = entries.constFind(key);
    if (found == entries.constEnd())
        return std::nullopt;
    return *found;
}

QString languageFolder(const QString &bundlePath, const QString &language)
{
    return bundlePath + u'/' + language + QStringLiteral(".lproj");
}

// The text of `key` in one language folder, when the folder exists and its text is not the key itself.
std::optional<QString> translatedIn(const QString &bundlePath, const QString &language, const QString &key)
{
    const QString folder = languageFolder(bundlePath, language);
    auto &folders = cache().folders;
    auto exists = folders.constFind(folder);
    // The answer "no such folder" is kept too, which spares a disk check for each further key.
    if (exists == folders.constEnd())
        exists = folders.insert(folder, QFileInfo(folder).isDir());
    if (!*exists)
        return std::nullopt;
    const std::optional<QString> found = text(folder, key);
    if (!found || *found == key)
        return std::nullopt;
    return found;
}

// Folder names without their suffix: "en.lproj" becomes "en". Sorting by name gives
// bundleLocalization() a steady last resort in names.first(). The reference points into the
// cache's hash, so do not hold it across a call for another bundle.
const QStringList &localizations(const QString &bundlePath)
{
    auto &known = cache().localizations;
    auto found = known.constFind(bundlePath);
    if (found == known.constEnd()) {
        QStringList names;
        const QStringList folders
            = QDir(bundlePath)
                  .entryList({ QStringLiteral("*.lproj") }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &folder : folders)
            names.append(folder.chopped(int(QStringLiteral(".lproj").size())));
        found = known.insert(bundlePath, names);
    }
    return *found;
}

std::optional<QString> matching(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        // Returns the folder's own spelling, not the wanted one: the result becomes part of a
        // path, and on a case-sensitive file system "zh-hans" does not open "zh-Hans.lproj".
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return std::nullopt;
}

QString bundlePath()
{
    Cache &c = cache();
    if (c.testBundle)
        return *c.testBundle;
    if (!c.locatedBundle)
        c.locatedBundle = locateBundle(MainBundle::current());
    return *c.locatedBundle;
}

} // namespace

MainBundle MainBundle::current()
{
    MainBundle main;
    const QString executableFolder = QCoreApplication::applicationDirPath();
    QDir folder(executableFolder);
    if (executableFolder.endsWith(QLatin1String(".app/Contents/MacOS"))) {
        // Two levels up from "X.app/Contents/MacOS" is "X.app" itself.
        folder.cd(QStringLiteral("../.."));
        main.bundleFolder = folder.absolutePath();
        main.resourceFolder = main.bundleFolder + QStringLiteral("/Contents/Resources");
    } else {
        main.bundleFolder = executableFolder;
        // A program in "/usr/bin" looks for "/usr/share/veilmark". Without that folder
        // `resourceFolder` stays unset and adds no candidate.
        const QString installed = QDir::cleanPath(executableFolder + QStringLiteral("/../share/veilmark"));
        if (QFileInfo(installed).isDir())
            main.resourceFolder = installed;
    }
    if (!QCoreApplication::applicationFilePath().isEmpty())
        main.executableFolder = executableFolder;
    return main;
}

QStringList bundleCandidates(const MainBundle &main)
{
    QStringList candidates;
    if (main.resourceFolder)
        candidates.append(*main.resourceFolder + u'/' + bundleName);
    // Some candidates can coincide: inside an .app this one equals the first, and elsewhere the
    // next two are the same path. A repeat costs one more folder check and does not change which
    // folder wins.
    candidates.append(main.bundleFolder + QStringLiteral("/Contents/Resources/") + bundleName);
    candidates.append(main.bundleFolder + u'/' + bundleName);
    if (main.executableFolder)
        candidates.append(*main.executableFolder + u'/' + bundleName);
    return candidates;
}

QString builtInBundle()
{
    // A path in Qt's resource system. QFileInfo, QDir and QFile accept it like a disk path, so the
    // rest of the lookup needs no special case for it.
    return QStringLiteral(":/") + bundleName;
}

QString locateBundle(const MainBundle &main)
{
    for (const QString &candidate : bundleCandidates(main)) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return builtInBundle();
}

bool translatesToChinese()
{
    // Read on each call and not cached, so a newly stored language holds from the next tr() on. An
    // absent value equals neither string and leaves the choice to the system's languages.
    const std::optional<QString> stored = SettingsStore::standard().string(kLanguageKey);
    if (stored == QLatin1String("en"))
        return false;
    if (stored == QLatin1String("zh-Hans"))
        return true;
    return prefersChineseUI(SystemLanguages::current());
}

std::optional<QString> bundleLocalization(const QString &bundlePath, const QStringList &preferredLanguages)
{
    const QStringList &names = localizations(bundlePath);
    if (names.isEmpty())
        return std::nullopt;
    // The order of preference outweighs the quality of the match: with folders "de" and "fr", the
    // list "fr-CA", "de" gives "fr", although "de" would match exactly.
    for (const QString &preferred : preferredLanguages) {
        const QString code = QString(preferred).replace(u'_', u'-');
        if (code.isEmpty())
            continue;
        if (auto exact = matching(names, code))
            return exact;
        if (isChineseLanguageCode(code) && code.startsWith(QLatin1String("zh"), Qt::CaseInsensitive)) {
            const QString lower = code.toLower();
            // "zh-tw" and "zh-hant-hk" count as traditional; "zh-cn" and plain "zh" count as
            // simplified.
            const bool traditional = lower.contains(QLatin1String("hant"))
                || lower.endsWith(QLatin1String("-tw")) || lower.endsWith(QLatin1String("-hk"))
                || lower.endsWith(QLatin1String("-mo"));
            if (auto script
                = matching(names, traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans")))
                return script;
        }
        // The part before the first '-': "fr-CA" falls back to "fr". A Chinese code gets here too
        // when the bundle lacks the folder for its script.
        if (auto language = matching(names, code.section(u'-', 0, 0)))
            return language;
    }
    if (auto development = matching(names, QStringLiteral("en")))
        return development;
    // first() needs a list that is not empty, which the check at the top ensures.
    return names.first();
}

namespace {

// The lookup itself; the system's preferred languages are asked for only when the bundle has to choose
// a folder by itself, which a complete table never needs.
QString lookupWith(const QString &bundlePath, bool chinese, const QString &key,
    const std::function<QStringList()> &preferredLanguages)
{
    if (auto found
        = translatedIn(bundlePath, chinese ? QStringLiteral("zh-Hans") : QStringLiteral("en"), key))
        return *found;
    if (chinese) {
        // A second spelling of the folder, which matters where file names are case-sensitive.
        if (auto found = translatedIn(bundlePath, QStringLiteral("zh-hans"), key))
            return *found;
    }
    // From here on text() is used instead of translatedIn(), so an entry equal to its key ends the
    // search. This step may also answer in a language other than the chosen one, when only that
    // folder has the key.
    if (auto localization = bundleLocalization(bundlePath, preferredLanguages())) {
        if (auto found = text(languageFolder(bundlePath, *localization), key))
            return *found;
    }
    // The table that lies directly in the bundle, outside the language folders.
    if (auto found = text(bundlePath, key))
        return *found;
    return key;
}

} // namespace

QString lookup(
    const QString &bundlePath, bool chinese, const QString &key, const QStringList &preferredLanguages)
{
    // Capturing by reference is sound because lookupWith() calls the function before it returns
    // and does not store it.
    return lookupWith(bundlePath, chinese, key, [&] { return preferredLanguages; });
}

QString tr(const QString &key)
{
    return lookupWith(bundlePath(), translatesToChinese(), key,
        [] { return SystemLanguages::current().preferredLanguages; });
}

QString ruleName(const QString &ruleId, const QString &fallback)
{
    const QString key = QStringLiteral("rule.") + ruleId;
    const QString translated = tr(key);
    // tr() gives back the key when it finds no text, so equality means there is no translation.
    return translated == key ? fallback : translated;
}

void setBundleForTesting(std::optional<QString> path)
{
    Cache &c = cache();
    c.testBundle = std::move(path);
    // These entries are keyed by path; without clearing them, a test that rewrites files under the
    // same path would still get the old texts.
    c.tables.clear();
    c.localizations.clear();
    c.folders.clear();
}

} // namespace L10n
