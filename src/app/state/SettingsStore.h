#pragma once

#include <optional>

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The user's stored settings: key/value pairs under the application's own keys ("veilmark.watchlist",
// ...), written one key at a time at the moment a value changes. The application keeps them in a
// settings file of the user; tests put an in-memory store in its place.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored value, or an invalid QVariant when nothing is stored under the key.
    virtual QVariant value(const QString &key) const = 0;
    virtual bool contains(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;

    // Typed reads. A value of another kind reads as nothing (string, array) or false (boolean).
    std::optional<QString> string(const QString &key) const;
    std::optional<QStringList> stringArray(const QString &key) const;
    bool boolean(const QString &key) const;

    // The process's store: the settings file unless another store was installed.
    static SettingsStore &standard();
    // Installs `store` as the process's store (not owned; nullptr goes back to the settings file).
    static void setStandard(SettingsStore *store);
};

// The user's settings file (JSON, so that booleans and lists keep their kind across launches).
class FileSettingsStore : public SettingsStore
{
public:
    FileSettingsStore();
    explicit FileSettingsStore(const QString &filePath);

    QVariant value(const QString &key) const override;
    bool contains(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

    QString filePath() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};

class InMemorySettingsStore : public SettingsStore
{
public:
    InMemorySettingsStore() = default;
    explicit InMemorySettingsStore(QVariantMap values)
        : m_values(std::move(values))
    { }

    QVariant value(const QString &key) const override { return m_values.value(key); }
    bool contains(const QString &key) const override { return m_values.contains(key); }
    void setValue(const QString &key, const QVariant &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }

    const QVariantMap &values() const { return m_values; }

private:
    QVariantMap m_values;
};
