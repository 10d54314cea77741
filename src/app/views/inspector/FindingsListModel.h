#pragma once

#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QUuid>

#include "model/Models.h"

// The findings as the inspector lists them: the confirmed ones under their section header, then the
// suspected ones under theirs, each in the order of the view model's list. A section is present only
// while it holds a finding. The model keeps the list it was last given, so that the view always reads
// rows that match the changes it was told about; the owner hands it every new list.
class FindingsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class RowKind { sectionHeader, finding };
    enum class Section { confirmed, suspected };

    enum Role {
        KindRole = Qt::UserRole + 1, // RowKind, as int
        SectionRole, // Section, as int
        CountRole, // section header: the number of findings in its section
        ItemIdRole, // finding: its id (QUuid)
        TitleRole, // header: the section's title; finding: its rule's display name
        TextRole, // finding: the recognised text it covers
        EnabledRole, // finding: masked
        SuspectedRole, // finding: to be reviewed (confidence suspected)
        HighlightedRole, // finding: the highlighted one
        DeletableRole, // finding: one of the user's own masks, which alone can be deleted
    };

    explicit FindingsListModel(QObject *parent = nullptr);

    // Takes the view model's current findings. A list of the same findings in the same sections only
    // updates the rows that changed, so that a toggle does not disturb the list's scrolling or hover;
    // any other list replaces the rows.
    void setItems(const std::vector<DetectedSensitiveItem> &items);
    const std::vector<DetectedSensitiveItem> &items() const { return m_items; }

    void setHighlightedItemID(std::optional<QUuid> id);
    std::optional<QUuid> highlightedItemID() const { return m_highlighted; }

    // Tells the view that every title is to be translated again (the interface language changed).
    void retranslate();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    RowKind kind(int row) const;
    // The finding shown in a row, or nothing for a section header or a row out of range.
    const DetectedSensitiveItem *itemAt(int row) const;
    // The row that shows the finding with this id.
    std::optional<int> rowOf(const QUuid &id) const;
    int count(Section section) const;

    static Section sectionOf(const DetectedSensitiveItem &item);
    // The user's drawn and clicked masks: the only findings that can be deleted.
    static bool isUsersOwnMask(const DetectedSensitiveItem &item);
    static QString sectionTitleKey(Section section);

private:
    struct Row
    {
        RowKind kind;
        Section section;
        int item; // index into m_items for a finding, -1 for a header
        bool operator==(const Row &) const = default;
    };

    static std::vector<Row> rowsFor(const std::vector<DetectedSensitiveItem> &items);
    bool sameRows(const std::vector<Row> &rows, const std::vector<DetectedSensitiveItem> &items) const;
    void emitRowChanged(std::optional<QUuid> id);

    std::vector<DetectedSensitiveItem> m_items;
    std::vector<Row> m_rows;
    std::optional<QUuid> m_highlighted;
    int m_counts[2] = { 0, 0 };
};
