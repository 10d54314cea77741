#pragma once

#include <QListView>
#include <QUuid>
#include <QVariantAnimation>

class FindingRowDelegate;
class FindingsListModel;
class QMenu;

// The list of findings in the inspector: a model of the rows and a delegate that paints them, so that
// a long list costs rows of data, not widgets. It reports what the user does with a row; its owner
// turns that into view-model calls.
class FindingsListView : public QListView
{
    Q_OBJECT

public:
    explicit FindingsListView(QWidget *parent = nullptr);

    FindingsListModel *findingsModel() const { return m_model; }
    FindingRowDelegate *rowDelegate() const { return m_delegate; }

    // The context menu of a row, or nothing for a section header or no row: "add to the watchlist"
    // always, "delete" for the user's own masks. The caller owns the menu.
    QMenu *createContextMenu(int row, QWidget *parent);

    // Scrolls so that the finding's row is centred vertically as far as the list allows; eased when
    // `animated` and the list is on screen. An id with no row leaves the list where it is.
    void scrollToFinding(const QUuid &id, bool animated);
    // The row's rectangle in the viewport, after any pending layout.
    QRect rowRect(int row);

    // Whether the row with the keyboard focus is outlined: while the list has the focus and the user
    // has been using the keyboard there (a click on a row hides the outline, as on a button).
    bool showsFocusRing() const { return m_focusRingVisible && hasFocus(); }

Q_SIGNALS:
    void rowClicked(const QUuid &id);
    void toggleClicked(const QUuid &id);
    void addToWatchlistRequested(const QString &text);
    void deleteRequested(const QUuid &id);

protected:
    // The keyboard moves among the findings only; section headers are passed over.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyColours();

    FindingsListModel *m_model = nullptr;
    FindingRowDelegate *m_delegate = nullptr;
    QVariantAnimation *m_scrollAnimation = nullptr;
    int m_scrollBeforeReset = 0;
    bool m_focusRingVisible = false;
};
