/*
 * Shows the current status and the engine name at the foot of the window, on a background it
 * paints itself. The status text is kept only in its label: setStatus() writes it there and
 * status() reads it back. Wording and colour are updated separately, with retranslate() setting
 * the engine name and refresh() the two text colours.
 */
#include "views/StatusFooter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "kit/Retranslate.h"
#include "kit/Theme.h"
#include "state/L10n.h"

namespace {

void setTextColour(QLabel *label, Theme::Color role)
{
    // Starts from the label's own palette so that only the text colour is replaced.
    QPalette palette = label->palette();
    // The application palette has changed by the time the view refreshes; the labels' own may not yet.
    palette.setColor(QPalette::WindowText, Theme::color(role, Theme::currentAppearance()));
    label->setPalette(palette);
}

} // namespace

StatusFooter::StatusFooter(QWidget *parent)
    : QWidget(parent)
    , m_status(new QLabel(this))
    , m_engine(new QLabel(this))
{
    setObjectName(QStringLiteral("statusBar"));
    m_status->setObjectName(QStringLiteral("statusText"));
    m_engine->setObjectName(QStringLiteral("engineText"));
    for (QLabel *label : { m_status, m_engine })
        label->setTextFormat(Qt::PlainText);
    m_status->setFont(Theme::font(Theme::TextStyle::caption));
    m_engine->setFont(Theme::font(Theme::TextStyle::caption2));
    // A long status gives way to the window's width instead of widening it.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->setMinimumWidth(0);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::Metrics::statusBarPadding);
    row->setSpacing(int(Theme::Metrics::defaultSpacing));
    // With stretch 1 against 0, the status takes the spare width and the engine name keeps its own
    // size.
    row->addWidget(m_status, 1);
    row->addWidget(m_engine, 0, Qt::AlignRight | Qt::AlignVCenter);

    Retranslate::follow(this);
    refresh();
}

void StatusFooter::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setAccessibleName(text);
    // The label can be narrower than its text, so the tooltip repeats the message.
    m_status->setToolTip(text);
}

QString StatusFooter::status() const
{
    return m_status->text();
}

void StatusFooter::retranslate()
{
    m_engine->setText(L10n::tr(QStringLiteral("status.engine")));
    m_engine->setAccessibleName(m_engine->text());
}

void StatusFooter::refresh()
{
    setTextColour(m_status, Theme::Color::secondaryLabel);
    setTextColour(m_engine, Theme::Color::tertiaryLabel);
    // The background is painted from the theme, so new colours need a repaint too.
    update();
}

void StatusFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(Theme::Color::windowBackground, Theme::appearanceOf(this)));
}
