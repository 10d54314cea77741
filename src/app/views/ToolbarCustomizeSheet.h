#pragma once

#include <functional>

#include <QDialog>
#include <QIcon>
#include <QList>

#include "state/ToolbarLayout.h"

class CheckBox;
class PushButton;
class QLabel;
class QListWidget;

// The sheet that customizes a toolbar (a sheet on macOS, a dialog over the window elsewhere): one row per item (and one for the flexible space), in the
// toolbar's order, each with a check box that shows or hides the item; Move Up and Move Down move the
// selected row, Restore Default Set brings the default set back. Every change takes effect at once (the
// toolbar follows it and it is stored); Done closes the sheet.
class ToolbarCustomizeSheet : public QDialog
{
    Q_OBJECT

public:
    struct Item
    {
        QString id;
        QString labelKey; // the localization key of the item's label
        QIcon icon; // may be null
    };

    ToolbarCustomizeSheet(const ToolbarLayout &layout, QList<Item> items,
        std::function<void(const ToolbarLayout &)> changed, QWidget *parent = nullptr);

    const ToolbarLayout &layout() const { return m_layout; }
    QListWidget *list() const { return m_list; }
    // The check box of an item's row (none for the flexible space).
    CheckBox *checkBox(const QString &id) const;
    PushButton *moveUpButton() const { return m_moveUp; }
    PushButton *moveDownButton() const { return m_moveDown; }
    PushButton *restoreButton() const { return m_restore; }
    PushButton *doneButton() const { return m_done; }

    // The ids of the rows, top to bottom.
    QStringList rowIds() const;
    void selectRow(const QString &id);
    void moveSelected(int by);
    void restoreDefault();

    void retranslate();
    void refresh();

private:
    // Rows anew, in the layout's order (after a move); `syncRows` only brings their states and texts
    // up to date, so that a check box keeps the focus while it is switched.
    void rebuildRows();
    void syncRows();
    int selectedRow() const;
    void updateButtons();
    void commit();
    QString labelOf(const QString &id) const;

    ToolbarLayout m_layout;
    QList<Item> m_items;
    std::function<void(const ToolbarLayout &)> m_changed;

    struct Row
    {
        CheckBox *box = nullptr; // none for the flexible space
        QLabel *icon = nullptr;
        QLabel *label = nullptr;
    };
    QList<Row> m_rows;

    QLabel *m_hint = nullptr;
    QListWidget *m_list = nullptr;
    PushButton *m_moveUp = nullptr;
    PushButton *m_moveDown = nullptr;
    PushButton *m_restore = nullptr;
    PushButton *m_done = nullptr;
};
