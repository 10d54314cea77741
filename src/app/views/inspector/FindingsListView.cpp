#include "views/inspector/FindingsListView.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include "kit/ActionMenu.h"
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
    // Rows are never selected, but the keyboard moves through them and switches them (Space).
    setFocusPolicy(Qt::StrongFocus);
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
    auto *menu = new ActionMenu(parent);
    menu->setObjectName(QStringLiteral("inspector.rowMenu"));
    QAction *watch = menu->addAction(L10n::tr(QStringLiteral("inspector.addWatch")));
    watch->setObjectName(QStringLiteral("inspector.addWatch"));
    connect(watch, &QAction::triggered, this, [this, text] { Q_EMIT addToWatchlistRequested(text); });
    if (index.data(FindingsListModel::DeletableRole).toBool()) {
        QAction *remove = menu->addAction(L10n::tr(QStringLiteral("inspector.deleteRegion")));
        remove->setObjectName(QStringLiteral("inspector.deleteRegion"));
        ActionMenu::setDestructive(remove);
        connect(remove, &QAction::triggered, this, [this, id] { Q_EMIT deleteRequested(id); });
    }
    return menu;
}

void FindingsListView::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard (the menu key, Shift+F10) the menu is the focused row's, opened below it.
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QModelIndex index = fromKeyboard ? currentIndex() : indexAt(event->pos());
    QMenu *menu = index.isValid() ? createContextMenu(index.row(), this) : nullptr;
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect row = rowRect(index.row());
    menu->popup(fromKeyboard ? viewport()->mapToGlobal(QPoint(row.left() + row.height() / 2, row.bottom()))
                             : event->globalPos());
}

QModelIndex FindingsListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    std::vector<int> findings;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->kind(row) == FindingsListModel::RowKind::finding)
            findings.push_back(row);
    }
    if (findings.empty())
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid() || m_model->kind(current.row()) != FindingsListModel::RowKind::finding)
        return m_model->index(findings.front());

    const auto at = std::lower_bound(findings.begin(), findings.end(), current.row());
    const qsizetype position = at - findings.begin();
    const qsizetype last = qsizetype(findings.size()) - 1;
    // A page is as many rows as the list shows, measured from the current one.
    const auto rowsPerPage = [&](int direction) {
        const int height = viewport()->height();
        const int top = rowRect(current.row()).top();
        qsizetype steps = 0;
        for (qsizetype i = position + direction; i >= 0 && i <= last; i += direction) {
            if (std::abs(rowRect(findings[size_t(i)]).top() - top) > height)
                break;
            ++steps;
        }
        return std::max<qsizetype>(1, steps);
    };
    qsizetype target = position;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
    case MoveLeft:
        target = position - 1;
        break;
    case MoveDown:
    case MoveNext:
    case MoveRight:
        target = position + 1;
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = last;
        break;
    case MovePageUp:
        target = position - rowsPerPage(-1);
        break;
    case MovePageDown:
        target = position + rowsPerPage(1);
        break;
    }
    return m_model->index(findings[size_t(std::clamp<qsizetype>(target, 0, last))]);
}

void FindingsListView::keyPressEvent(QKeyEvent *event)
{
    m_focusRingVisible = true;
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
        // Space does what a click on the row does: highlights the finding and switches it.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            QModelIndex index = currentIndex();
            if (!index.isValid() || m_model->kind(index.row()) != FindingsListModel::RowKind::finding) {
                index = moveCursor(MoveNext, Qt::NoModifier);
                setCurrentIndex(index);
            }
            if (index.isValid())
                Q_EMIT rowClicked(index.data(FindingsListModel::ItemIdRole).toUuid());
            event->accept();
            viewport()->update();
            return;
        }
    }
    QListView::keyPressEvent(event);
    viewport()->update();
}

void FindingsListView::focusInEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason
        && event->reason() != Qt::PopupFocusReason)
        m_focusRingVisible = true;
    QListView::focusInEvent(event);
}

void FindingsListView::mousePressEvent(QMouseEvent *event)
{
    m_focusRingVisible = false;
    QListView::mousePressEvent(event);
}

void FindingsListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Two quick clicks are two clicks: each switches the finding, each an undo step of its own. The
    // press of the second click has already reached the row; the list's own double-click handling
    // would swallow its release, and the second switch with it.
    event->accept();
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
