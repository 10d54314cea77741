#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>

// Paints the inspector's rows: section headers (a dot, the title, the count) and findings (the on/off
// control, the rule's name over the recognised text, the review flag and the highlight marker), and
// turns clicks on a finding into requests: a click on the on/off control toggles it, a click anywhere
// else on the row highlights and toggles it.
class FindingRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FindingRowDelegate(QObject *parent = nullptr);

    // Where the parts of a finding's row lie within the row's item rectangle.
    struct RowGeometry
    {
        QRectF background; // the rounded highlight area, which reacts to clicks
        QRectF toggle; // the on/off control's symbol
        QRectF toggleHit; // where a click goes to the control rather than the row
        QRectF title;
        QRectF text;
        QRectF reviewFlag; // empty unless the finding is suspected
        QRectF marker; // where the highlight marker is drawn
    };
    static RowGeometry rowGeometry(
        const QRect &itemRect, bool suspected, int textLines, bool highlighted = false);
    static int textLines(const QString &text, int rowWidth, bool suspected);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // The row width the heights were measured for; the view sets it before every layout.
    void setRowWidth(int width);
    int rowWidth() const { return m_rowWidth; }

Q_SIGNALS:
    void rowClicked(const QUuid &id);
    void toggleClicked(const QUuid &id);

private:
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintFinding(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    const QStringList &linesFor(const QString &text, bool suspected) const;

    int m_rowWidth = 300;
    // The recognised texts broken into lines at m_rowWidth, by review flag and text; laying text out is
    // the dearest part of measuring and painting a row.
    mutable QHash<QString, QStringList> m_lineCache;
    QPersistentModelIndex m_pressed;
    bool m_pressedOnToggle = false;
};
