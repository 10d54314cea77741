/*
 * Turns a flat list of findings into the rows a list view reads: a header row before each section
 * that has findings, then one row per finding that stores its index into m_items. setItems() is
 * the way in. It works out the new rows and either announces the changed span or resets the model,
 * so m_rows and m_items always describe the same list. Lookups go through m_rows first and from
 * there to m_items. The highlight is held apart as an id, so it survives a change of list.
 */
#include "views/inspector/FindingsListModel.h"

#include "state/L10n.h"

FindingsListModel::FindingsListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

FindingsListModel::Section FindingsListModel::sectionOf(const DetectedSensitiveItem &item)
{
    // Only `suspected` is tested for, so any other confidence puts a finding in the confirmed
    // section.
    return item.confidence == DetectionConfidence::suspected ? Section::suspected : Section::confirmed;
}

bool FindingsListModel::isUsersOwnMask(const DetectedSensitiveItem &item)
{
    return item.ruleId == QLatin1String("manual") || item.ruleId == QLatin1String("ocr_click");
}

QString FindingsListModel::sectionTitleKey(Section section)
{
    return section == Section::confirmed ? QStringLiteral("inspector.confirmed")
                                         : QStringLiteral("inspector.suspected");
}

// Makes one pass over the items per section, which keeps their order within each section. For
// example, suspected A, confirmed B, suspected C become: confirmed header, B (item 1), suspected
// header, A (item 0), C (item 2). An empty list gives no rows at all.
std::vector<FindingsListModel::Row> FindingsListModel::rowsFor(
    const std::vector<DetectedSensitiveItem> &items)
{
    std::vector<Row> rows;
    // The two extra places are for the headers, at most one per section.
    rows.reserve(items.size() + 2);
    for (Section section : { Section::confirmed, Section::suspected }) {
        bool headed = false;
        for (int i = 0; i < int(items.size()); ++i) {
            if (sectionOf(items[size_t(i)]) != section)
                continue;
            if (!headed) {
                rows.push_back({ RowKind::sectionHeader, section, -1 });
                headed = true;
            }
            rows.push_back({ RowKind::finding, section, i });
        }
    }
    return rows;
}

// Equal rows are not enough: swapping two findings within one section leaves every kind, section
// and index as it was, and only the ids show the difference. A finding that moves to the other
// section already differs in its rows.
bool FindingsListModel::sameRows(
    const std::vector<Row> &rows, const std::vector<DetectedSensitiveItem> &items) const
{
    if (rows != m_rows || items.size() != m_items.size())
        return false;
    // A row keeps its height only while its text stays the same.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id != m_items[i].id || items[i].text != m_items[i].text)
            return false;
    }
    return true;
}

void FindingsListModel::setItems(const std::vector<DetectedSensitiveItem> &items)
{
    std::vector<Row> rows = rowsFor(items);
    if (sameRows(rows, items)) {
        int first = -1;
        int last = -1;
        // One signal covers the span from the first to the last changed row, so unchanged rows
        // between them are announced too: changes in rows 2 and 4 report 2 to 4.
        for (int r = 0; r < int(m_rows.size()); ++r) {
            const Row &row = m_rows[size_t(r)];
            if (row.kind == RowKind::finding && !(m_items[size_t(row.item)] == items[size_t(row.item)])) {
                if (first < 0)
                    first = r;
                last = r;
            }
        }
        // Stored before the signal, because the view may call data() while handling it. m_rows and
        // m_counts stay valid, as the sections are the same.
        m_items = items;
        if (first >= 0)
            Q_EMIT dataChanged(index(first), index(last));
        return;
    }

    // Items, rows and counts are replaced together between the begin and end calls; a row index
    // read against the wrong list could point past its end.
    beginResetModel();
    m_items = items;
    m_rows = std::move(rows);
    m_counts[0] = m_counts[1] = 0;
    for (const DetectedSensitiveItem &item : m_items)
        ++m_counts[int(sectionOf(item))];
    endResetModel();
}

void FindingsListModel::emitRowChanged(std::optional<QUuid> id)
{
    if (!id)
        return;
    if (std::optional<int> row = rowOf(*id))
        Q_EMIT dataChanged(index(*row), index(*row), { HighlightedRole });
}

// The new id is stored before either signal, so the old row reads as plain and the new one as
// highlighted. The id need not have a row yet: data() compares ids on each read.
void FindingsListModel::setHighlightedItemID(std::optional<QUuid> id)
{
    if (id == m_highlighted)
        return;
    const std::optional<QUuid> old = m_highlighted;
    m_highlighted = id;
    emitRowChanged(old);
    emitRowChanged(id);
}

// Nothing stored changes here, since data() translates on every read; the signal only makes the
// view ask again. Without rows there is no valid first or last index to report.
void FindingsListModel::retranslate()
{
    if (!m_rows.empty()) {
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1),
            { TitleRole, Qt::DisplayRole, Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole });
    }
}

int FindingsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

FindingsListModel::RowKind FindingsListModel::kind(int row) const
{
    // Throws for a row out of range, unlike itemAt(), which returns null.
    return m_rows.at(size_t(row)).kind;
}

const DetectedSensitiveItem *FindingsListModel::itemAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].kind != RowKind::finding)
        return nullptr;
    // Points into m_items, so it must not be kept across a call to setItems().
    return &m_items[size_t(m_rows[size_t(row)].item)];
}

std::optional<int> FindingsListModel::rowOf(const QUuid &id) const
{
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const Row &row = m_rows[size_t(r)];
        // The kind is checked first because a header's item is -1 and must not be used as an
        // index.
        if (row.kind == RowKind::finding && m_items[size_t(row.item)].id == id)
            return r;
    }
    return std::nullopt;
}

int FindingsListModel::count(Section section) const
{
    return m_counts[int(section)];
}

QVariant FindingsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];

    // Headers are answered in full here, before the lookup below, which needs a real item index.
    if (row.kind == RowKind::sectionHeader) {
        switch (role) {
        case KindRole:
            return int(row.kind);
        case SectionRole:
            return int(row.section);
        case CountRole:
            return count(row.section);
        case TitleRole:
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return L10n::tr(sectionTitleKey(row.section));
        default:
            return {};
        }
    }

    const DetectedSensitiveItem &item = m_items[size_t(row.item)];
    switch (role) {
    case KindRole:
        return int(row.kind);
    case SectionRole:
        return int(row.section);
    case ItemIdRole:
        return item.id;
    case TitleRole:
    case Qt::DisplayRole:
        return L10n::ruleName(item.ruleId, item.ruleName);
    case Qt::AccessibleTextRole:
        // A screen reader hears what the row shows: the rule, the text and whether it is masked.
        return L10n::ruleName(item.ruleId, item.ruleName) + QStringLiteral(": ") + item.text
            + QStringLiteral(", ")
            + L10n::tr(item.isEnabled ? QStringLiteral("status.masked") : QStringLiteral("status.revealed"));
    case Qt::AccessibleDescriptionRole:
        // The review flag is a dot the eye sees; its tool tip says what it means.
        if (item.confidence == DetectionConfidence::suspected)
            return L10n::tr(QStringLiteral("inspector.maybe"));
        return {};
    case Qt::CheckStateRole:
        return item.isEnabled ? Qt::Checked : Qt::Unchecked;
    case TextRole:
        return item.text;
    case EnabledRole:
        return item.isEnabled;
    case SuspectedRole:
        return item.confidence == DetectionConfidence::suspected;
    case HighlightedRole:
        // With no highlight set the optional is empty and equals no id, so this is false for every
        // finding.
        return m_highlighted == item.id;
    case DeletableRole:
        return isUsersOwnMask(item);
    default:
        return {};
    }
}

Qt::ItemFlags FindingsListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return Qt::NoItemFlags;
    // Rows are never selected: the highlight is the view model's, drawn by the delegate. A finding is
    // switched on and off like a check box, which is how assistive technology presents it.
    if (m_rows[size_t(index.row())].kind == RowKind::finding)
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled;
}
