#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class SettingsStore;

// What a customizable toolbar shows and in which order: every one of its items, shown or hidden, and
// the flexible space that parts the leading items from the trailing ones. The user edits it in the
// customize sheet; it is stored under the toolbar's id as the list of what is shown, left to right, and
// read back at the next launch. A stored layout is taken as far as it makes sense: ids the toolbar does
// not know and repeated ids are passed over, and one that is not a list of texts or shows no item at
// all gives the default set.
class ToolbarLayout
{
public:
    // The entry that stands for the flexible space.
    inline static const QString flexibleSpace = QStringLiteral("flexibleSpace");

    struct Entry
    {
        QString id;
        bool shown = true;
        bool operator==(const Entry &) const = default;
    };

    // A toolbar with `items` (every id it knows, in their default order) whose default set is
    // `defaultSet` (the shown ids and the flexible space, left to right); it starts as the default set.
    ToolbarLayout(QString toolbarId, QStringList items, QStringList defaultSet);

    // The settings key of a toolbar's layout.
    static QString storageKey(const QString &toolbarId);
    // The layout stored for this toolbar in `store`, or the default set.
    void load(const SettingsStore &store);
    void save(SettingsStore &store) const;
    // Takes `stored` (a list of shown ids) as the layout; anything else gives the default set.
    void read(const QVariant &stored);

    const QString &toolbarId() const { return m_toolbarId; }
    // Every entry in the order the customize sheet lists them; the shown ones, in this order, are what
    // the toolbar shows. A hidden item keeps its place; one read from the store comes last.
    const QList<Entry> &entries() const { return m_entries; }
    // What the toolbar shows, left to right (the flexible space included).
    QStringList shownIds() const;
    bool isShown(const QString &id) const;
    bool isDefault() const;

    // Shows or hides an item. The flexible space stays, and so does the last shown item: a toolbar
    // with nothing on it would be read back as the default set. Returns whether anything changed.
    bool setShown(const QString &id, bool shown);
    // Whether the user may hide the entry at `index`.
    bool canHide(int index) const;
    // Moves the entry at `from` to `to` (indices into `entries()`). Returns whether anything changed.
    bool move(int from, int to);
    void restoreDefault();

private:
    void setFromShown(const QStringList &shown);

    QString m_toolbarId;
    QStringList m_items;
    QStringList m_defaultSet;
    QList<Entry> m_entries;
};
