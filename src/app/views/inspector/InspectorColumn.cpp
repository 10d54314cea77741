/*
 * Builds the inspector column, with its header, the list or empty state, and the mask style panel,
 * and ties it to the view model in both directions. What the user does is passed on as view-model
 * calls, and the view model's change signals run the refresh methods, which read the current state
 * back into the widgets. The widgets are therefore not updated directly by a click; they follow
 * the view model. Texts and colours are applied separately, by retranslate() and applyColours().
 */
#include "views/inspector/InspectorColumn.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "state/AppViewModel.h"
#include "state/L10n.h"
#include "kit/Retranslate.h"
#include "views/inspector/FindingsListModel.h"
#include "views/inspector/FindingsListView.h"
#include "views/inspector/InspectorParts.h"
#include "views/inspector/MaskStyleSwatches.h"

namespace {

using namespace Theme::Metrics;

constexpr qreal kMenuSymbolSize = 13;

// Starts from the widget's own palette so that its other roles are kept; QLabel draws its text in
// WindowText.
void setTextColour(QWidget *widget, Theme::Color role, Theme::Appearance appearance)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Theme::color(role, appearance));
    widget->setPalette(palette);
}

// The label starts without text; retranslate() supplies it. The plain format shows characters such
// as < as they are, where QLabel would otherwise guess whether the text is markup.
QLabel *makeLabel(const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Creates the widgets first, then the connections, and fills everything in at the end. The view
// model is used by the callbacks and slots for as long as the column lives, so it has to outlive
// the column.
InspectorColumn::InspectorColumn(AppViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_vm(viewModel)
{
    setObjectName(QStringLiteral("inspector"));
    setMinimumWidth(inspectorMinWidth);
    setMaximumWidth(inspectorMaxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    auto *column = new QVBoxLayout(this);
    // No margins or spacing here, so the dividers and the list reach the column's edges; the
    // header and the foot bring their own padding.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the title with the count and the options menu, and the hint under them.
    auto *header = new QVBoxLayout;
    header->setContentsMargins(inspectorHeaderPadding);
    header->setSpacing(int(inspectorHeaderSpacing));
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(int(inspectorHeaderRowSpacing));
    m_title = makeLabel(QStringLiteral("inspector.title"), Theme::font(Theme::TextStyle::headline), this);
    headerRow->addWidget(m_title);
    m_countBadge = new CountBadge(this);
    m_countBadge->setObjectName(QStringLiteral("inspector.count"));
    headerRow->addWidget(m_countBadge, 0, Qt::AlignVCenter);
    // Takes up the spare width, which keeps the count beside the title and pushes the options
    // button to the far end.
    headerRow->addStretch(1);
    m_optionsButton = new SymbolMenuButton(Symbols::Symbol::ellipsisCircle, kMenuSymbolSize, this);
    m_optionsButton->setObjectName(QStringLiteral("inspector.options"));
    m_optionsMenu = new QMenu(m_optionsButton);
    m_optionsMenu->setObjectName(QStringLiteral("inspector.optionsMenu"));
    m_maskAll = m_optionsMenu->addAction(QString());
    m_maskAll->setObjectName(QStringLiteral("inspector.maskAll"));
    m_showAll = m_optionsMenu->addAction(QString());
    m_showAll->setObjectName(QStringLiteral("inspector.showAll"));
    connect(m_maskAll, &QAction::triggered, this, [this] { m_vm.setAllItems(true); });
    connect(m_showAll, &QAction::triggered, this, [this] { m_vm.setAllItems(false); });
    m_optionsButton->setMenu(m_optionsMenu);
    headerRow->addWidget(m_optionsButton, 0, Qt::AlignVCenter);
    header->addLayout(headerRow);
    m_hint = makeLabel(QStringLiteral("inspector.hint"), Theme::font(Theme::TextStyle::caption), this);
    m_hint->setWordWrap(true);
    header->addWidget(m_hint);
    column->addLayout(header);
    column->addWidget(new Divider(this));

    // Body: the empty state or the list.
    m_body = new QStackedWidget(this);
    // The stack shows one page at a time; refreshItems() chooses which.
    m_body->setObjectName(QStringLiteral("inspector.body"));
    m_emptyState = new QWidget(m_body);
    m_emptyState->setObjectName(QStringLiteral("inspector.emptyState"));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(inspectorHeaderPadding.left(), 0, inspectorHeaderPadding.right(), 0);
    empty->setSpacing(int(inspectorEmptySpacing));
    // This stretch and the one after the hint share the spare height, so the symbol and the texts
    // sit in the middle.
    empty->addStretch(1);
    auto *shield = new SymbolView(Symbols::Symbol::checkmarkShield, inspectorEmptySymbolPointSize,
        Theme::Color::tertiaryLabel, Symbols::Rendering::hierarchical, m_emptyState);
    empty->addWidget(shield, 0, Qt::AlignHCenter);
    m_emptyTitle = makeLabel(QStringLiteral("inspector.empty"),
        Theme::font(Theme::TextStyle::callout, QFont::Medium), m_emptyState);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setWordWrap(true);
    empty->addWidget(m_emptyTitle);
    // The hint's lines are centred and at most so wide; the label takes that width (or what there is),
    // so that its wrapped height is measured for the width it is given.
    m_emptyHint = makeLabel(
        QStringLiteral("inspector.emptyHint"), Theme::font(Theme::TextStyle::caption), m_emptyState);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setMaximumWidth(int(inspectorEmptyHintMaxWidth));
    m_emptyHint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *hintRow = new QHBoxLayout;
    hintRow->addStretch(1);
    // With factors of 1, 1000 and 1 the label gets about 99.8% of the row until its maximum width
    // stops it; the outer stretches then share the rest equally and keep it centred.
    hintRow->addWidget(m_emptyHint, 1000);
    hintRow->addStretch(1);
    empty->addLayout(hintRow);
    empty->addStretch(1);
    m_body->addWidget(m_emptyState);

    m_list = new FindingsListView(m_body);
    m_body->addWidget(m_list);
    // The body is the only part with a stretch factor, so it takes the height the header and foot
    // leave over.
    column->addWidget(m_body, 1);
    column->addWidget(new Divider(this));

    // Foot: the mask style panel.
    m_swatches
        = new MaskStyleSwatches({ [this](MaskStyle style) { m_vm.selectStyle(style); },
                                    [this](RedactionStrength strength) { m_vm.selectStrength(strength); },
                                    [this](bool keep) { m_vm.setSyntheticKeepOriginalEdges(keep); } },
            this);
    auto *foot = new QVBoxLayout;
    foot->setContentsMargins(swatchPanelPadding);
    foot->addWidget(m_swatches);
    column->addLayout(foot);

    // A click on a row highlights the finding first, so that undoing the toggle keeps the highlight.
    connect(m_list, &FindingsListView::rowClicked, this, [this](const QUuid &id) {
        m_vm.setHighlightedItemID(id);
        m_vm.toggleItem(id);
    });
    // The on/off control toggles only: no highlight is set, so this click does not make the list
    // scroll.
    connect(m_list, &FindingsListView::toggleClicked, this, [this](const QUuid &id) { m_vm.toggleItem(id); });
    connect(m_list, &FindingsListView::addToWatchlistRequested, this,
        [this](const QString &text) { m_vm.addToWatchlist(text); });
    connect(
        m_list, &FindingsListView::deleteRequested, this, [this](const QUuid &id) { m_vm.removeItem(id); });

    connect(&m_vm, &AppViewModel::detectedItemsChanged, this, &InspectorColumn::refreshItems);
    connect(&m_vm, &AppViewModel::highlightedItemIDChanged, this, &InspectorColumn::refreshHighlight);
    // One slot serves all four, because refreshSwatches() passes every value at once. The braced
    // list needs a single element type, so these signals must keep the same signature.
    for (auto signal : { &AppViewModel::selectedStyleChanged, &AppViewModel::blurStrengthChanged,
             &AppViewModel::pixelateStrengthChanged, &AppViewModel::syntheticKeepOriginalEdgesChanged })
        connect(&m_vm, signal, this, &InspectorColumn::refreshSwatches);

    Retranslate::follow(this);
    // The signals above report only later changes, so the state the view model already holds is
    // read here once.
    refresh();
}

QSize InspectorColumn::sizeHint() const
{
    // The width is a fixed preference within the minimum and maximum set in the constructor; only
    // the height comes from the contents.
    return { inspectorIdealWidth, QWidget::sizeHint().height() };
}

bool InspectorColumn::showsEmptyState() const
{
    // Asks the stack which page is showing, so the answer is as recent as the last refreshItems().
    return m_body->currentWidget() == m_emptyState;
}

// The items come before the highlight, because refreshHighlight() scrolls only when the list page
// is showing, and refreshItems() decides that.
void InspectorColumn::refresh()
{
    refreshItems();
    refreshHighlight();
    refreshSwatches();
    applyColours();
}

void InspectorColumn::refreshItems()
{
    const std::vector<DetectedSensitiveItem> &items = m_vm.detectedItems();
    // The model takes its own copy and compares it with the last one, so a toggle updates rows in
    // place and does not reset the list.
    m_list->findingsModel()->setItems(items);
    const bool empty = items.empty();
    m_countBadge->setCount(int(items.size()));
    m_optionsButton->setEnabled(!empty);
    m_hint->setVisible(!empty);
    m_body->setCurrentWidget(empty ? m_emptyState : static_cast<QWidget *>(m_list));
}

// Hands over the items again because this slot may run before refreshItems() does; without the new
// row the model could not find the finding and the list would not scroll to it. If the list is
// already the current one, setItems() emits nothing.
void InspectorColumn::refreshHighlight()
{
    // The highlight may name a finding published in the same change.
    m_list->findingsModel()->setItems(m_vm.detectedItems());
    const std::optional<QUuid> highlight = m_vm.highlightedItemID();
    m_list->findingsModel()->setHighlightedItemID(highlight);
    // Scrolls only when the highlight moves to another finding. Going from A to B scrolls, while a
    // refresh that still names A leaves the list where the user has scrolled it.
    if (highlight && highlight != m_followedHighlight && !showsEmptyState())
        m_list->scrollToFinding(*highlight, true);
    // Recorded when empty too, so clearing the highlight and then highlighting the same finding
    // scrolls to it again.
    m_followedHighlight = highlight;
}

void InspectorColumn::refreshSwatches()
{
    // The values are matched by position, so their order has to follow the fields that setValues()
    // takes.
    m_swatches->setValues({ m_vm.selectedStyle(), m_vm.blurStrength(), m_vm.pixelateStrength(),
        m_vm.syntheticKeepOriginalEdges() });
}

// Sets every text the column shows itself. The accessible names are read back from the actions and
// the title, so those must be translated first.
void InspectorColumn::retranslate()
{
    m_title->setText(L10n::tr(QStringLiteral("inspector.title")));
    m_hint->setText(L10n::tr(QStringLiteral("inspector.hint")));
    m_maskAll->setText(L10n::tr(QStringLiteral("inspector.maskAll")));
    m_showAll->setText(L10n::tr(QStringLiteral("inspector.showAll")));
    // The menu's button shows only a symbol; it is named after what its menu offers.
    m_optionsButton->setAccessibleName(m_maskAll->text() + QStringLiteral(", ") + m_showAll->text());
    m_emptyTitle->setText(L10n::tr(QStringLiteral("inspector.empty")));
    m_emptyHint->setText(L10n::tr(QStringLiteral("inspector.emptyHint")));
    m_list->setAccessibleName(m_title->text());
    // The rows hold no translated text; this makes the view read their titles again.
    m_list->findingsModel()->retranslate();
}

void InspectorColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is looked up on each paint, so a repaint is enough to pick up a new appearance.
    painter.fillRect(rect(), Theme::color(Theme::Color::windowBackground, Theme::appearanceOf(this)));
}

// The labels keep their colours in their palettes, so this has to run again whenever the
// appearance changes. Titles get the stronger label colour, hints the secondary one.
void InspectorColumn::applyColours()
{
    const Theme::Appearance appearance = Theme::appearanceOf(this);
    setTextColour(m_title, Theme::Color::label, appearance);
    setTextColour(m_hint, Theme::Color::secondaryLabel, appearance);
    setTextColour(m_emptyTitle, Theme::Color::label, appearance);
    setTextColour(m_emptyHint, Theme::Color::secondaryLabel, appearance);
}
