/*
 * Stacks row widgets in one vertical layout and paints the panel and its dividers behind them. The
 * helpers build a content widget and pass it to addRow(), which wraps it in a padded row and
 * appends it. Row names are derived from the content's object name, so that name has to be set
 * before the call. paintEvent() reads the rows back from the layout at each paint and keeps no
 * list of its own.
 */
#include "views/settings/FormGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/Shapes.h"
#include "kit/Switch.h"
#include "kit/Theme.h"

namespace {
constexpr QMargins rowPadding { 12, 8, 12, 8 };
constexpr qreal panelRadius = 8;
} // namespace

FormGroup::FormGroup(QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    // Rows touch each other and the panel's edge; paintEvent() relies on this to place a divider
    // on the seam between two rows.
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

QWidget *FormGroup::addRow(QWidget *content)
{
    auto *row = new QWidget(this);
    row->setObjectName(content->objectName() + QStringLiteral("Row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowPadding);
    layout->addWidget(content);
    m_rows->addWidget(row);
    return row;
}

QWidget *FormGroup::addControlRow(QLabel *title, QWidget *control)
{
    auto *content = new QWidget(this);
    // The content borrows the control's name only so that addRow() can derive the row's: a control
    // named "size" ends up in "sizeRow".
    content->setObjectName(control->objectName());
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title, 1);
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    title->setBuddy(control);
    return addRow(content);
}

QLabel *FormGroup::addCaptionRow(const QString &objectName)
{
    QLabel *caption = makeCaption(objectName, this);
    addRow(caption);
    return caption;
}

// For "sound" the switch itself is "sound", its labels "soundTitle" and "soundHelp", and the row
// "soundContentRow". Without help, `help` stays null, so callers must check it.
FormGroup::SwitchRow FormGroup::addSwitchRow(const QString &objectName, bool withHelp)
{
    SwitchRow row;
    auto *content = new QWidget(this);
    content->setObjectName(objectName + QStringLiteral("Content"));
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    row.texts = new QVBoxLayout;
    row.texts->setSpacing(int(Theme::Metrics::labelStackSpacing));
    row.title = new QLabel(content);
    row.title->setObjectName(objectName + QStringLiteral("Title"));
    row.title->setWordWrap(true);
    row.title->setTextFormat(Qt::PlainText);
    row.texts->addWidget(row.title);
    if (withHelp) {
        row.help = makeCaption(objectName + QStringLiteral("Help"), content);
        row.texts->addWidget(row.help);
    }
    layout->addLayout(row.texts, 1);
    row.toggle = new Switch(content);
    row.toggle->setObjectName(objectName);
    layout->addWidget(row.toggle, 0, Qt::AlignRight | Qt::AlignVCenter);
    addRow(content);
    return row;
}

QLabel *FormGroup::makeCaption(const QString &objectName, QWidget *parent)
{
    auto *caption = new QLabel(parent);
    caption->setObjectName(objectName);
    caption->setFont(Theme::font(Theme::TextStyle::caption));
    caption->setWordWrap(true);
    caption->setTextFormat(Qt::PlainText);
    // Has to be set before the colours are applied, since applyCaptionColours() skips labels
    // without this mark.
    caption->setProperty("caption", true);
    applyCaptionColours(caption);
    return caption;
}

void FormGroup::applyCaptionColours(QWidget *root)
{
    QList<QLabel *> captions = root->findChildren<QLabel *>();
    // findChildren() leaves out the root itself, which is the very label makeCaption() passes in.
    if (auto *label = qobject_cast<QLabel *>(root))
        captions.append(label);
    // The colour is stored in each label's palette, so this has to run again after the appearance
    // changes.
    const QColor secondary = Theme::color(Theme::Color::secondaryLabel, Theme::currentAppearance());
    for (QLabel *label : captions) {
        if (!label->property("caption").toBool())
            continue;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, secondary);
        label->setPalette(palette);
    }
}

void FormGroup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const bool dark = appearance == Theme::Appearance::dark;
    // Half a pixel in, the one-pixel outline covers whole pixels: at a width of 200 it runs from
    // 0.5 to 199.5.
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(panel, panelRadius);
    painter.fillPath(shape, dark ? QColor(255, 255, 255, 14) : QColor(255, 255, 255, 200));
    const QColor line = Theme::color(Theme::Color::separator, appearance);
    painter.setPen(QPen(line, 1));
    painter.drawPath(shape);
    // Lines between the rows, inset from the sides like the rows' contents.
    QList<const QWidget *> shown;
    for (int i = 0; i < m_rows->count(); ++i) {
        const QWidget *row = m_rows->itemAt(i)->widget();
        if (row && !row->isHidden())
            shown.append(row);
    }
    // The last shown row gets no line. QRect::bottom() is top + height - 1, so a row at 0 of
    // height 40 has its line at 39.5, the middle of its last pixel row.
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        const qreal y = shown[i]->geometry().bottom() + 0.5;
        painter.drawLine(QPointF(rowPadding.left(), y), QPointF(width() - rowPadding.right(), y));
    }
}
