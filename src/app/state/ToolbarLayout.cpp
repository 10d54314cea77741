/*
 * Keeps a toolbar's order and visibility as one list of entries and turns it into, and back from,
 * a plain list of shown ids. Loading and restoring the default both rebuild the entries from such
 * a list, while the edits work on the entries in place and refuse to hide the last shown item. An
 * edit is not stored until save is called, and hidden items are not part of what is stored.
 */
#include "state/ToolbarLayout.h"

#include <algorithm>

#include "state/SettingsStore.h"

ToolbarLayout::ToolbarLayout(QString toolbarId, QStringList items, QStringList defaultSet)
    : m_toolbarId(std::move(toolbarId))
    , m_items(std::move(items))
    , m_defaultSet(std::move(defaultSet))
{
    restoreDefault();
}

QString ToolbarLayout::storageKey(const QString &toolbarId)
{
    return QStringLiteral("veilmark.toolbar.") + toolbarId;
}

void ToolbarLayout::load(const SettingsStore &store)
{
    read(store.value(storageKey(m_toolbarId)));
}

void ToolbarLayout::save(SettingsStore &store) const
{
    store.setValue(storageKey(m_toolbarId), shownIds());
}

void ToolbarLayout::read(const QVariant &stored)
{
    QStringList shown;
    const auto take = [&](const QString &id) {
        if ((m_items.contains(id) || id == flexibleSpace) && !shown.contains(id))
            shown.append(id);
    };
    if (stored.typeId() == QMetaType::QStringList) {
        for (const QString &id : stored.toStringList())
            take(id);
    } else if (stored.typeId() == QMetaType::QVariantList) {
        for (const QVariant &element : stored.toList()) {
            // One element that is not a text discards the whole list, ids already taken included,
            // whereas an unknown or repeated id costs just itself.
            if (element.typeId() != QMetaType::QString) {
                shown.clear();
                break;
            }
            take(element.toString());
        }
    }
    // Nothing usable (no list, a list of something else, no item of this toolbar): the default set.
    const bool anyItem = std::any_of(shown.cbegin(), shown.cend(), [](const QString &id) { return id != flexibleSpace; });
    setFromShown(anyItem ? shown : m_defaultSet);
}

// Shown ids keep their order and hidden items follow in the order of m_items. With the items open,
// paste, copy and the shown ids copy, open, the entries become copy, open, flexibleSpace, then
// paste as hidden.
void ToolbarLayout::setFromShown(const QStringList &shown)
{
    m_entries.clear();
    for (const QString &id : shown)
        m_entries.append({ id, true });
    // The flexible space is always there; a layout without it has every item at the leading side.
    if (!shown.contains(flexibleSpace))
        m_entries.append({ flexibleSpace, true });
    for (const QString &id : m_items) {
        if (!shown.contains(id))
            m_entries.append({ id, false });
    }
}

QStringList ToolbarLayout::shownIds() const
{
    QStringList ids;
    for (const Entry &entry : m_entries) {
        if (entry.shown)
            ids.append(entry.id);
    }
    return ids;
}

bool ToolbarLayout::isShown(const QString &id) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
        [&](const Entry &entry) { return entry.id == id && entry.shown; });
}

bool ToolbarLayout::isDefault() const
{
    return shownIds() == m_defaultSet;
}

bool ToolbarLayout::canHide(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return false;
    const Entry &entry = m_entries.at(index);
    if (!entry.shown || entry.id == flexibleSpace)
        return false;
    // The entry itself is shown and counts as one, so more than one means that another item would
    // remain.
    return std::count_if(m_entries.cbegin(), m_entries.cend(),
               [](const Entry &other) { return other.shown && other.id != flexibleSpace; })
        > 1;
}

bool ToolbarLayout::setShown(const QString &id, bool shown)
{
    const auto at = std::find_if(
        m_entries.begin(), m_entries.end(), [&](const Entry &entry) { return entry.id == id; });
    if (at == m_entries.end() || at->shown == shown)
        return false;
    // canHide wants an index, so the iterator is turned into one; showing an item has no such
    // limit.
    if (!shown && !canHide(int(at - m_entries.begin())))
        return false;
    at->shown = shown;
    return true;
}

bool ToolbarLayout::move(int from, int to)
{
    const int count = int(m_entries.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    m_entries.move(from, to);
    return true;
}

void ToolbarLayout::restoreDefault()
{
    setFromShown(m_defaultSet);
}
