/*
 * Lets the user reorder, show and hide toolbar entries in a dialog that works on its own copy of
 * the layout. Changes are passed to the callback as they happen, so closing the dialog has nothing
 * left to apply. Moving and restoring go through commit(), which rebuilds the list, while a check
 * box only needs syncRows() to update the existing rows. Both rely on m_rows having the same order
 * as the layout's entries. The selection is carried across a rebuild by entry id.
 */
#include "views/ToolbarCustomizeSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/CheckBox.h"
#include "kit/PushButton.h"
#include "kit/Retranslate.h"
#include "kit/Theme.h"
#include "state/L10n.h"

namespace {

constexpr int rowIconSize = 17;
constexpr int sheetWidth = 440;
// Tags a check box with its entry's id, by which checkBox() finds it.
const char idProperty[] = "toolbarEntryId";

QString text(const char *key)
{
    return L10n::tr(QString::fromLatin1(key));
}

// The flexible space: a double arrow between two bars, as wide as the gap it stands for can grow.
QPixmap flexibleSpaceGlyph(const QColor &color, qreal ratio)
{
    // The pixmap is sized in device pixels, 34 by 34 at ratio 2, while the ratio set on it keeps
    // the drawing coordinates at 0 to 17.
    QPixmap pixmap(QSize(rowIconSize, rowIconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal mid = rowIconSize / 2.0;
    painter.drawLine(QPointF(2, 4), QPointF(2, rowIconSize - 4));
    painter.drawLine(QPointF(rowIconSize - 2, 4), QPointF(rowIconSize - 2, rowIconSize - 4));
    painter.drawLine(QPointF(4.5, mid), QPointF(rowIconSize - 4.5, mid));
    // With mid at 8.5, the left head runs through (7, 6), (4.5, 8.5) and (7, 11); the right one
    // mirrors it at x 10 and 12.5.
    painter.drawPolyline(QPolygonF({ QPointF(7, mid - 2.5), QPointF(4.5, mid), QPointF(7, mid + 2.5) }));
    painter.drawPolyline(QPolygonF({ QPointF(rowIconSize - 7, mid - 2.5), QPointF(rowIconSize - 4.5, mid),
        QPointF(rowIconSize - 7, mid + 2.5) }));
    return pixmap;
}

} // namespace

ToolbarCustomizeSheet::ToolbarCustomizeSheet(const ToolbarLayout &layout, QList<Item> items,
    std::function<void(const ToolbarLayout &)> changed, QWidget *parent)
#ifdef Q_OS_MACOS
    : QDialog(parent, Qt::Sheet)
#else
    : QDialog(parent)
#endif
    , m_layout(layout)
    , m_items(std::move(items))
    , m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("customizeToolbarSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("customizeHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setFont(Theme::font(Theme::TextStyle::callout));
    column->addWidget(m_hint);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(10);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("customizeList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Neither scroll bar is needed: rebuildRows() fixes the list's height to fit its rows.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    middle->addWidget(m_list, 1);
    auto *moves = new QVBoxLayout;
    moves->setSpacing(8);
    m_moveUp = new PushButton(PushButton::Look::bordered, this);
    m_moveUp->setObjectName(QStringLiteral("customizeMoveUp"));
    m_moveDown = new PushButton(PushButton::Look::bordered, this);
    m_moveDown->setObjectName(QStringLiteral("customizeMoveDown"));
    moves->addWidget(m_moveUp);
    moves->addWidget(m_moveDown);
    moves->addStretch(1);
    middle->addLayout(moves);
    column->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    m_restore = new PushButton(PushButton::Look::bordered, this);
    m_restore->setObjectName(QStringLiteral("customizeRestore"));
    m_done = new PushButton(PushButton::Look::prominent, this);
    m_done->setObjectName(QStringLiteral("customizeDone"));
    m_done->setDefault(true);
    bottom->addWidget(m_restore);
    bottom->addStretch(1);
    bottom->addWidget(m_done);
    column->addLayout(bottom);

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(m_moveUp, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_moveDown, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(m_restore, &QPushButton::clicked, this, &ToolbarCustomizeSheet::restoreDefault);
    // Done only closes the dialog; the callback has already received the changes.
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    rebuildRows();
    Retranslate::follow(this);
}

QString ToolbarCustomizeSheet::labelOf(const QString &id) const
{
    if (id == ToolbarLayout::flexibleSpace)
        return text("toolbar.customize.space");
    for (const Item &item : m_items) {
        if (item.id == id)
            return L10n::tr(item.labelKey);
    }
    // An entry with no matching item shows its id, so its row is never left without a label.
    return id;
}

QStringList ToolbarCustomizeSheet::rowIds() const
{
    QStringList ids;
    for (int row = 0; row < m_list->count(); ++row)
        ids.append(m_list->item(row)->data(Qt::UserRole).toString());
    return ids;
}

// Searches all descendants of the list, as the boxes sit inside row widgets. The result is null
// for the flexible space, which has no box, and for an unknown id.
CheckBox *ToolbarCustomizeSheet::checkBox(const QString &id) const
{
    for (auto *box : m_list->findChildren<CheckBox *>()) {
        if (box->property(idProperty).toString() == id)
            return box;
    }
    return nullptr;
}

void ToolbarCustomizeSheet::selectRow(const QString &id)
{
    m_list->setCurrentRow(int(rowIds().indexOf(id)));
}

void ToolbarCustomizeSheet::rebuildRows()
{
    // Read before the list is cleared, and kept as an id because the row number may change: an
    // entry moved from row 2 to row 1 is found again at row 1.
    const int selectedIndex = selectedRow();
    const QString selected
        = selectedIndex >= 0 ? m_list->item(selectedIndex)->data(Qt::UserRole).toString() : QString();
    // Keeps the selection signal from running updateButtons() while the list is half built; the
    // buttons are brought up to date at the end instead.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_rows.clear();
    for (const ToolbarLayout::Entry &entry : m_layout.entries()) {
        const bool isSpace = entry.id == ToolbarLayout::flexibleSpace;
        auto *item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, entry.id);

        Row widgets;
        auto *row = new QWidget(m_list);
        row->setObjectName(QStringLiteral("customizeRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 3, 8, 3);
        layout->setSpacing(8);
        if (isSpace) {
            // Always on the toolbar: no check box, its place kept so the rows line up.
            layout->addSpacing(CheckBox().sizeHint().width());
        } else {
            widgets.box = new CheckBox(row);
            widgets.box->setProperty(idProperty, entry.id);
            // The id is captured by value because the handler outlives this loop's entry. The
            // handler does not rebuild the list, which would discard the very box whose click is
            // being handled; showing or hiding leaves the order alone anyway.
            connect(widgets.box, &CheckBox::clicked, this, [this, id = entry.id](bool on) {
                if (m_layout.setShown(id, on)) {
                    syncRows();
                    if (m_changed)
                        m_changed(m_layout);
                } else {
                    // The layout refused the change, so the box is set back to the stored state
                    // and nothing is reported.
                    syncRows();
                }
            });
            layout->addWidget(widgets.box);
        }
        widgets.icon = new QLabel(row);
        widgets.icon->setFixedSize(rowIconSize, rowIconSize);
        layout->addWidget(widgets.icon);
        widgets.label = new QLabel(row);
        widgets.label->setObjectName(QStringLiteral("customizeLabel"));
        widgets.label->setTextFormat(Qt::PlainText);
        widgets.label->setFont(Theme::font(Theme::TextStyle::body));
        layout->addWidget(widgets.label, 1);
        m_rows.append(widgets);

        // The list does not measure a widget placed on an item, so the item is given the row's
        // size. The height sum below depends on it.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    syncRows();
    // Every row in sight: the list is as tall as its rows.
    int height = 2 * m_list->frameWidth();
    for (int row = 0; row < m_list->count(); ++row)
        height += m_list->sizeHintForRow(row);
    // With a frame of 1 and four rows of 24, the height is 2 + 96 = 98.
    m_list->setFixedHeight(height);
    if (!selected.isEmpty())
        m_list->setCurrentRow(int(rowIds().indexOf(selected)));
    // syncRows() has already updated the buttons, but before the selection was restored, when both
    // move buttons came out disabled.
    updateButtons();
}

// Brings the existing row widgets in line with the layout, language and theme without replacing
// them, so the selection is untouched.
void ToolbarCustomizeSheet::syncRows()
{
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const QColor labelColor = Theme::color(Theme::Color::label, appearance);
    const QColor secondary = Theme::color(Theme::Color::secondaryLabel, appearance);
    QPalette listPalette = m_list->palette();
    // A quiet selection: the rows keep their own letters and check boxes on it.
    listPalette.setColor(
        QPalette::Highlight, Theme::withOpacity(Theme::color(Theme::Color::controlAccent, appearance), 0.22));
    m_list->setPalette(listPalette);

    const qreal ratio = devicePixelRatioF();
    const QList<ToolbarLayout::Entry> &entries = m_layout.entries();
    // Both bounds are tested because the index is used in the entries and in m_rows.
    for (int index = 0; index < entries.size() && index < m_rows.size(); ++index) {
        const ToolbarLayout::Entry &entry = entries.at(index);
        const Row &row = m_rows.at(index);
        const bool isSpace = entry.id == ToolbarLayout::flexibleSpace;
        const QString label = labelOf(entry.id);
        if (row.box) {
            row.box->setChecked(entry.shown);
            // The last item on the toolbar stays there.
            row.box->setEnabled(!entry.shown || m_layout.canHide(index));
            row.box->setAccessibleName(label);
        }
        if (isSpace) {
            row.icon->setPixmap(flexibleSpaceGlyph(secondary, ratio));
        } else {
            // An entry with no known item or with a null icon leaves the icon label as it is; its
            // fixed size still keeps the labels aligned.
            for (const Item &known : m_items) {
                if (known.id == entry.id && !known.icon.isNull())
                    row.icon->setPixmap(known.icon.pixmap(QSize(rowIconSize, rowIconSize), ratio));
            }
        }
        row.label->setText(label);
        QPalette palette = row.label->palette();
        // Hidden entries and the flexible space are dimmed; shown entries get the normal label
        // colour.
        palette.setColor(QPalette::WindowText, isSpace || !entry.shown ? secondary : labelColor);
        row.label->setPalette(palette);
    }
    updateButtons();
}

int ToolbarCustomizeSheet::selectedRow() const
{
    // The row the user picked; the list's current row alone (set when it takes the focus) is none.
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void ToolbarCustomizeSheet::updateButtons()
{
    const int row = selectedRow();
    m_moveUp->setEnabled(row > 0);
    // The first test is needed because -1, for no selection, would pass the second. With four
    // rows, row 0 can only go down and row 3 only up.
    m_moveDown->setEnabled(row >= 0 && row < m_list->count() - 1);
    m_restore->setEnabled(!m_layout.isDefault());
}

void ToolbarCustomizeSheet::moveSelected(int by)
{
    const int row = selectedRow();
    // If nothing is selected or the layout rejects the move, there is no rebuild and no report.
    if (row < 0 || !m_layout.move(row, row + by))
        return;
    commit();
}

void ToolbarCustomizeSheet::restoreDefault()
{
    m_layout.restoreDefault();
    commit();
}

// Rebuilds first, so the list already shows the new order when the callback runs. The callback may
// be empty and is tested before the call.
void ToolbarCustomizeSheet::commit()
{
    rebuildRows();
    if (m_changed)
        m_changed(m_layout);
}

void ToolbarCustomizeSheet::retranslate()
{
    setWindowTitle(text("toolbar.customize.title"));
    m_hint->setText(text("toolbar.customize.hint"));
    m_moveUp->setText(text("toolbar.customize.moveUp"));
    m_moveDown->setText(text("toolbar.customize.moveDown"));
    m_restore->setText(text("toolbar.customize.restore"));
    m_done->setText(text("toolbar.customize.done"));
    for (auto *button : { m_moveUp, m_moveDown, m_restore, m_done })
        button->setAccessibleName(button->text());
    // Row labels are looked up in the current language by labelOf(), so syncing the rows
    // translates them as well.
    syncRows();
}

void ToolbarCustomizeSheet::refresh()
{
    // Row colours and the space glyph are stored in palettes and pixmaps, so a theme change has to
    // compute them again.
    syncRows();
}
