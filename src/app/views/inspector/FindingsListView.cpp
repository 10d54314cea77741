#include "views/inspector/FindingsListView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

#include "kit/Easing.h"
#include "kit/Retranslate.h"
#include "kit/Theme.h"
#include "state/L10n.h"
#include "views/inspector/FindingRowDelegate.h"
#include "views/inspector/FindingsListModel.h"

FindingsListView::FindingsListView(QWidget *parent)
    : QListView(parent)
    , m_model(new FindingsListModel(this))
    , m_delegate(new FindingRowDelegate(this))
{
    setObjectName(QStringLiteral("inspector.list"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setMouseTracking(true);
    // Rows are not selected or moved through with keys; a focus there would be invisible.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(20);

    connect(m_delegate, &FindingRowDelegate::rowClicked, this, &FindingsListView::rowClicked);
    connect(m_delegate, &FindingRowDelegate::toggleClicked, this, &FindingsListView::toggleClicked);

    // A new list keeps the place the user scrolled to, as far as the new list reaches.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
        [this] { m_scrollBeforeReset = verticalScrollBar()->value(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(m_scrollBeforeReset);
    });

    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setObjectName(QStringLiteral("inspector.scrollAnimation"));
    m_scrollAnimation->setEasingCurve(Easing::easeInOut());
    m_scrollAnimation->setDuration(Easing::Duration::inspectorScrollMs);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    Retranslate::follow(this, nullptr, [this] { applyColours(); });
    applyColours();
}

QMenu *FindingsListView::createContextMenu(int row, QWidget *parent)
{
    const QModelIndex index = m_model->index(row);
    if (!index.isValid() || m_model->kind(row) != FindingsListModel::RowKind::finding)
        return nullptr;
    // The menu acts on the finding as it was when the menu opened.
    const QUuid id = index.data(FindingsListModel::ItemIdRole).toUuid();
    const QString text = index.data(FindingsListModel::TextRole).toString();
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("inspector.rowMenu"));
    QAction *watch = menu->addAction(L10n::tr(QStringLiteral("inspector.addWatch")));
    watch->setObjectName(QStringLiteral("inspector.addWatch"));
    connect(watch, &QAction::triggered, this, [this, text] { Q_EMIT addToWatchlistRequested(text); });
    if (index.data(FindingsListModel::DeletableRole).toBool()) {
        QAction *remove = menu->addAction(L10n::tr(QStringLiteral("inspector.deleteRegion")));
        remove->setObjectName(QStringLiteral("inspector.deleteRegion"));
        connect(remove, &QAction::triggered, this, [this, id] { Q_EMIT deleteRequested(id); });
    }
    return menu;
}

void FindingsListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    QMenu *menu = index.isValid() ? createContextMenu(index.row(), this) : nullptr;
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QRect FindingsListView::rowRect(int row)
{
    executeDelayedItemsLayout();
    return visualRect(m_model->index(row));
}

void FindingsListView::scrollToFinding(const QUuid &id, bool animated)
{
    const std::optional<int> row = m_model->rowOf(id);
    if (!row)
        return;
    const QRect rect = rowRect(*row);
    QScrollBar *bar = verticalScrollBar();
    const int target = std::clamp(
        bar->value() + rect.center().y() - viewport()->height() / 2, bar->minimum(), bar->maximum());
    m_scrollAnimation->stop();
    if (animated && isVisible() && target != bar->value()) {
        m_scrollAnimation->setStartValue(bar->value());
        m_scrollAnimation->setEndValue(target);
        m_scrollAnimation->start();
    } else {
        bar->setValue(target);
    }
}

void FindingsListView::resizeEvent(QResizeEvent *event)
{
    // Row heights depend on the width the text wraps in. A list laid out top to bottom lays its rows
    // out again only when its height changes; a new width has to ask for it.
    const bool widthChanged = m_delegate->rowWidth() != viewport()->width();
    m_delegate->setRowWidth(viewport()->width());
    QListView::resizeEvent(event);
    if (widthChanged)
        scheduleDelayedItemsLayout();
}

void FindingsListView::applyColours()
{
    const QColor background = Theme::color(Theme::Color::controlBackground, Theme::appearanceOf(this));
    QPalette palette = this->palette();
    if (palette.color(QPalette::Base) == background)
        return;
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
}
