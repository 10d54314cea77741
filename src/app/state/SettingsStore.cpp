/*
 * Backs the settings with a JSON file by giving QSettings its own read and write functions. The
 * typed reads sit on the virtual value(), so they behave alike for every store, and they check the
 * stored kind before converting. standard() picks the installed store on each call and otherwise
 * falls back to the file.
 */
#include "state/SettingsStore.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray data = device.readAll();
    // A blank file counts as an empty store, because the JSON parser would report an error for it.
    if (data.trimmed().isEmpty()) {
        map.clear();
        return true;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // The root must be an object, since settings are key/value pairs; false makes QSettings report
    // a format error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray data = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Indented);
    return device.write(data) == data.size();
}

QSettings::Format jsonFormat()
{
    // The static registers the format once per process; each further registration would use up
    // another of QSettings' limited custom formats.
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

SettingsStore *&installedStore()
{
    static SettingsStore *store = nullptr;
    return store;
}

} // namespace

std::optional<QString> SettingsStore::string(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<QStringList> SettingsStore::stringArray(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList();
    // A list read back from JSON arrives as a QVariantList, while one set in this process can
    // still be a QStringList. One element that is no string rejects the whole list; an empty list
    // stays an empty list.
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant &element : stored.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

bool SettingsStore::boolean(const QString &key) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return stored.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = stored.toString().trimmed().toLower();
        bool isNumber = false;
        // " Yes " and "2" read as true; "0", "on" and "1.5" read as false, as only whole numbers
        // parse here.
        const long long number = text.toLongLong(&isNumber);
        return text == QLatin1String("true") || text == QLatin1String("yes") || (isNumber && number != 0);
    }
    default:
        return false;
    }
}

SettingsStore &SettingsStore::standard()
{
    if (SettingsStore *store = installedStore())
        return *store;
    // Built on the first call that finds no installed store, so a store installed earlier keeps
    // this from opening the user's file.
    static FileSettingsStore fileStore;
    return fileStore;
}

void SettingsStore::setStandard(SettingsStore *store)
{
    installedStore() = store;
}

FileSettingsStore::FileSettingsStore()
    : m_settings(jsonFormat(), QSettings::UserScope, QStringLiteral("Veilmark"), QStringLiteral("veilmark"))
{ }

FileSettingsStore::FileSettingsStore(const QString &filePath)
    : m_settings(filePath, jsonFormat())
{ }

QVariant FileSettingsStore::value(const QString &key) const
{
    return m_settings.value(key);
}

bool FileSettingsStore::contains(const QString &key) const
{
    return m_settings.contains(key);
}

void FileSettingsStore::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    // Written at the moment it changes: nothing waits for the exit.
    m_settings.sync();
}

void FileSettingsStore::remove(const QString &key)
{
    m_settings.remove(key);
    m_settings.sync();
}
