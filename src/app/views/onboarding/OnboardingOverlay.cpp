/*
 * Lays a modal card over its parent and walks the user through the pages until the finish callback
 * is called. Each page change goes through setPage, which restarts the loop, hands page and start
 * time to the stage and dots in refresh, and then sets the texts in retranslate, which also places
 * the card again because its height follows the text. The overlay sits in no layout: an event
 * filter on the parent and its menu widget keeps it sized. Input that misses the controls is
 * swallowed here so that it does not reach the content underneath.
 */
#include "views/onboarding/OnboardingOverlay.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

#include "kit/Materials.h"
#include "kit/PushButton.h"
#include "kit/Retranslate.h"
#include "kit/Shapes.h"
#include "kit/Theme.h"
#include "state/L10n.h"
#include "views/onboarding/OnboardingButtons.h"
#include "views/onboarding/StageShadows.h"

namespace {

// next() and retranslate() write the last page's index as a number, so another page has to be
// added there as well as in kPages.
constexpr int kPageCount = 3;

struct PageTexts
{
    const char *title;
    const char *body;
};

constexpr PageTexts kPages[kPageCount] = {
    { "onboarding.p1.title", "onboarding.p1.body" },
    { "onboarding.p2.title", "onboarding.p2.body" },
    { "onboarding.p3.title", "onboarding.p3.body" },
};

// The card: the window's colour in a rounded shape. Its shadow is drawn by the overlay behind it.
class OnboardingCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Shapes::continuousRoundedRect(rect(), Theme::Metrics::onboardingCardCornerRadius),
            Theme::color(Theme::Color::windowBackground, Theme::appearanceOf(this)));
    }
};

} // namespace

QColor OnboardingOverlay::accentColor()
{
    return Theme::Fixed::onboardingAccent();
}

OnboardingOverlay::OnboardingOverlay(
    std::function<void()> onFinish, QWidget *parent, OnboardingStage::Clock clock)
    : QWidget(parent)
    , m_onFinish(std::move(onFinish))
    , m_clock(clock ? std::move(clock) : OnboardingStage::Clock(&OnboardingStage::steadyNow))
{
    setObjectName(QStringLiteral("onboarding.overlay"));
    setFocusPolicy(Qt::StrongFocus);
    // Makes the overlay itself the target of drags, which the drag handlers below then refuse.
    setAcceptDrops(true);
    // The stage gets this same clock further down, so the loop start and the stage's own readings
    // share one time base.
    m_loopStart = m_clock();

    m_card = new OnboardingCard(this);
    m_card->setObjectName(QStringLiteral("onboarding.card"));
    m_card->setFixedWidth(qRound(Theme::Metrics::onboardingCardWidth));
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    m_stage = new OnboardingStage(m_card);
    m_stage->setObjectName(QStringLiteral("onboarding.stage"));
    m_stage->setClock(m_clock);
    m_stage->setAccent(accentColor());
    m_stage->setFixedHeight(qRound(Theme::Metrics::onboardingStageHeight));
    cardLayout->addWidget(m_stage);

    auto *text = new QWidget(m_card);
    auto *textLayout = new QVBoxLayout(text);
    textLayout->setContentsMargins(28, 20, 28, 16);
    textLayout->setSpacing(6);
    m_title = new QLabel(text);
    m_title->setObjectName(QStringLiteral("onboarding.title"));
    m_title->setFont(Theme::systemFont(20, QFont::DemiBold));
    m_title->setWordWrap(true);
    m_body = new QLabel(text);
    m_body->setObjectName(QStringLiteral("onboarding.body"));
    m_body->setFont(Theme::systemFont(13));
    m_body->setWordWrap(true);
    textLayout->addWidget(m_title);
    textLayout->addWidget(m_body);
    cardLayout->addWidget(text);

    auto *footer = new QWidget(m_card);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(28, 0, 28, 22);
    footerLayout->setSpacing(qRound(Theme::Metrics::defaultSpacing));
    auto *dots = new QHBoxLayout;
    dots->setSpacing(6);
    for (int i = 0; i < kPageCount; ++i) {
        auto *dot = new OnboardingPageDot(i, footer);
        dot->setObjectName(QStringLiteral("onboarding.dot.%1").arg(i));
        dot->setAccessibleName(QString::number(i + 1));
        // The index is captured by value, since i has moved on by the time a dot is clicked.
        connect(dot, &QAbstractButton::clicked, this, [this, i] { showPage(i); });
        dots->addWidget(dot);
        m_dots[i] = dot;
    }
    footerLayout->addLayout(dots);
    footerLayout->addStretch(1);
    m_skip = new OnboardingPlainButton(footer);
    m_skip->setObjectName(QStringLiteral("onboarding.skip"));
    connect(m_skip, &QAbstractButton::clicked, this, &OnboardingOverlay::skip);
    m_next = new PushButton(PushButton::Look::prominent, footer);
    m_next->setObjectName(QStringLiteral("onboarding.next"));
    m_next->setTint(accentColor());
    connect(m_next, &QAbstractButton::clicked, this, &OnboardingOverlay::next);
    footerLayout->addWidget(m_skip);
    footerLayout->addWidget(m_next);
    cardLayout->addWidget(footer);

    // Next is the window's default button: Return and Enter run it wherever the focus is.
    for (const int key : { int(Qt::Key_Return), int(Qt::Key_Enter) }) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &OnboardingOverlay::next);
    }

    // The card is placed by hand, not by a layout of the overlay, so its layout requests have to
    // be caught here to resize it.
    m_card->installEventFilter(this);
    if (parent) {
        parent->installEventFilter(this);
        if (auto *main = qobject_cast<QMainWindow *>(parent); main && main->menuWidget())
            main->menuWidget()->installEventFilter(this);
        cover();
    }
    // A change of language translates the card in place; the page and the stage's loop go on.
    Retranslate::follow(this);
    refresh();
}

void OnboardingOverlay::next()
{
    if (m_page > 1) {
        // On the last page the callback is the final step; the page and its loop are left as they
        // are. An empty function is skipped, as calling one throws.
        if (m_onFinish)
            m_onFinish();
        return;
    }
    setPage(m_page + 1);
}

void OnboardingOverlay::skip()
{
    if (m_onFinish)
        m_onFinish();
}

void OnboardingOverlay::showPage(int index)
{
    if (index < 0 || index >= kPageCount)
        return;
    // Also for the page already shown: its loop starts again.
    setPage(index);
}

// Does no range check, yet retranslate() indexes kPages with the page. The callers guarantee 0 to
// 2: next() steps on only from pages 0 and 1, and showPage() rejects other values.
void OnboardingOverlay::setPage(int page)
{
    m_page = page;
    // Set before refresh(), which passes it on; otherwise the new page would continue at the old
    // page's progress.
    m_loopStart = m_clock();
    refresh();
    retranslate();
}

void OnboardingOverlay::refresh()
{
    m_stage->setPage(m_page);
    m_stage->setLoopStart(m_loopStart);
    for (OnboardingPageDot *dot : m_dots) {
        dot->setCurrent(dot->index() == m_page);
        // setCurrent() returns early when nothing changed, so this is what repaints the other
        // dots, for instance in new theme colours.
        dot->update();
    }

    const Theme::Appearance appearance = Theme::appearanceOf(this);
    const auto tint = [](QLabel *label, const QColor &color) {
        // Starts from the label's own palette so that only the text colour changes.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    tint(m_title, Theme::color(Theme::Color::label, appearance));
    tint(m_body, Theme::color(Theme::Color::secondaryLabel, appearance));
    update();
}

void OnboardingOverlay::retranslate()
{
    const PageTexts &texts = kPages[m_page];
    const QString title = L10n::tr(QString::fromLatin1(texts.title));
    m_title->setText(title);
    m_body->setText(L10n::tr(QString::fromLatin1(texts.body)));
    m_card->setAccessibleName(title);
    m_skip->setText(L10n::tr(QStringLiteral("onboarding.skip")));
    m_skip->setAccessibleName(m_skip->text());
    m_next->setText(
        L10n::tr(m_page == 2 ? QStringLiteral("onboarding.done") : QStringLiteral("onboarding.next")));
    m_next->setAccessibleName(m_next->text());
    m_stage->update();
    // Comes last because the new title and body may wrap to a different number of lines and change
    // the card's height.
    placeCard();
}

void OnboardingOverlay::placeCard()
{
    const int width = m_card->width() > 0 ? m_card->width() : qRound(Theme::Metrics::onboardingCardWidth);
    // The wrapped labels make the height depend on the width. A negative result means that the
    // layout has no such dependence, and the size hint is used instead.
    int height = m_card->heightForWidth(width);
    if (height < 0)
        height = m_card->sizeHint().height();
    // A 500-wide card in an 800-wide overlay starts at x = 150. If the card is larger than the
    // overlay, the offset turns negative and it sticks out about equally on both sides.
    const QRect area = rect();
    m_card->setGeometry(
        area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width, height);
    // The shadow belongs to the overlay's own painting, so it has to be redrawn around the card's
    // new place.
    update();
}

void OnboardingOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::Fixed::onboardingBackdrop());
    painter.setRenderHint(QPainter::Antialiasing);
    // Child widgets are painted after their parent, so the card covers the inner part of this
    // shadow.
    const QRectF card = m_card->geometry();
    const Shadows::Style shadow = Shadows::onboardingCard();
    StageShadows::paint(painter, card, Theme::Metrics::onboardingCardCornerRadius, shadow.color,
        shadow.radius, shadow.offset);
}

void OnboardingOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void OnboardingOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    // The window's focus, whether or not the window is active now.
    QWidget *focused = window()->focusWidget();
    if (focused != this && !(focused && isAncestorOf(focused))) {
        // Remembered for hideEvent to give back. When the focus is already inside the overlay this
        // is skipped, so the remembered widget is never one of the overlay's own.
        m_focusBefore = focused;
        setFocus(Qt::OtherFocusReason);
    }
}

void OnboardingOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, such as when the window is minimised. The
    // overlay is still in use then, so the focus stays with it.
    if (event->spontaneous())
        return;
    // Focus goes back only if the overlay still holds it; a widget elsewhere that has received it
    // in the meantime keeps it.
    QWidget *focused = window()->focusWidget();
    if (m_focusBefore && (focused == this || (focused && isAncestorOf(focused))))
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void OnboardingOverlay::keyPressEvent(QKeyEvent *event)
{
    // Reached when the window's shortcuts did not take the key (its window not active, for one).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        next();
        return;
    }
    // Escape, like a click on the backdrop, does not close the card.
    event->accept();
}

// Collects the controls that Tab may reach, in the window's focus order, and steps through them
// with wrap-around. It returns true in every case, which tells Qt that the key was dealt with and
// keeps it from looking for a widget elsewhere.
bool OnboardingOverlay::focusNextPrevChild(bool next)
{
    // Tab goes round the card's controls and never to the content under the backdrop.
    QList<QWidget *> chain;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the overlay.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // The policy is tested as a bit: StrongFocus contains TabFocus and passes, ClickFocus does
        // not.
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain << w;
    }
    if (chain.isEmpty())
        return true;
    // Gives -1 when the focus is on no control of the card, as when the overlay itself holds it
    // after being shown. Tab then starts at the first control and Backtab at the last.
    const int current = chain.indexOf(QApplication::focusWidget());
    int target;
    if (current < 0)
        target = next ? 0 : int(chain.size()) - 1;
    else
        target = (current + (next ? 1 : int(chain.size()) - 1)) % int(chain.size());
    // The reason matters: the dots and the plain button show their focus ring only for a keyboard
    // reason.
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QRect OnboardingOverlay::coveredArea() const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return geometry();
    QRect area = parent->rect();
    // A main window's menus stay within reach, as an application's menus do where they sit at the top of
    // the screen; its toolbar and everything else lie under the backdrop.
    if (const auto *main = qobject_cast<const QMainWindow *>(parent)) {
        const QWidget *menus = main->menuWidget();
        // With a menu widget 24 high at the top, bottom() is 23 and the area starts at 24; its
        // lower edge stays. A hidden menu widget, or one placed further down, leaves the whole
        // parent covered.
        if (menus && menus->isVisibleTo(main) && menus->geometry().top() <= 0)
            area.setTop(std::max(area.top(), menus->geometry().bottom() + 1));
    }
    return area;
}

void OnboardingOverlay::cover()
{
    setGeometry(coveredArea());
    // Brings the overlay back above siblings that were added or raised since.
    raise();
}

bool OnboardingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    const QMainWindow *main = qobject_cast<const QMainWindow *>(parentWidget());
    const bool parentResized = watched == parentWidget() && event->type() == QEvent::Resize;
    // Show and Hide count as well as moves, because coveredArea() leaves room for the menus only
    // while they are visible.
    const bool menusMoved = main && watched == main->menuWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show
            || event->type() == QEvent::Hide);
    if (parentResized || menusMoved)
        cover();
    else if (watched == m_card && event->type() == QEvent::LayoutRequest)
        placeCard();
    // The filter only watches: each event still goes on to the widget it was meant for.
    return QWidget::eventFilter(watched, event);
}

void OnboardingOverlay::mousePressEvent(QMouseEvent *event)
{
    // QWidget ignores mouse events by default and Qt then offers them to the parent. Accepting
    // them here, and likewise the wheel and context menu events below, ends that at the overlay.
    event->accept();
}

void OnboardingOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void OnboardingOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void OnboardingOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void OnboardingOverlay::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void OnboardingOverlay::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepting keeps the drag from being offered to the parent, while IgnoreAction reports that
    // nothing will be taken.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void OnboardingOverlay::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void OnboardingOverlay::dropEvent(QDropEvent *event)
{
    // The same answer for the drop itself, so the source learns that its data was neither copied
    // nor moved.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
