/*
 * Builds the main window and keeps its toolbar, title, status bar, toast and onboarding overlay in
 * step with the view model. Model signals lead to refresh, which reads the model afresh instead of
 * tracking what changed. The toolbar's entries are made once and kept in a hash by id; a layout
 * change takes them off the toolbar and puts the shown ones back in order, so the entries have to
 * be placed before the first layout is applied. Onboarding is decided when the window is shown and
 * again after a delay, and its completion is written to the settings.
 */
#include "views/ContentView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "kit/Retranslate.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "state/AppViewModel.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"
#include "state/NotificationCenter.h"
#include "state/OnboardingPrefs.h"
#include "state/Scheduler.h"
#include "state/SettingsStore.h"
#include "views/StatusFooter.h"
#include "views/ToastView.h"
#include "views/ToolbarCustomizeSheet.h"
#include "views/canvas/CanvasHost.h"
#include "views/inspector/InspectorColumn.h"
#include "views/onboarding/OnboardingOverlay.h"

namespace {

using Symbols::Symbol;

constexpr qreal toolbarSymbolSize = 17;
// Object names made with this prefix end in the item id, which is what toolTipFor looks for. The
// prefix itself must not contain an item id, or it would match for every button.
const QString itemPrefix = QStringLiteral("toolbarItem.");
const QString toolbarId = QStringLiteral("main");

QIcon toolbarIcon(Symbol symbol)
{
    return Symbols::icon(symbol, toolbarSymbolSize, QFont::Normal);
}

// A thin line between the columns and the status bar.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(Theme::Color::separator, Theme::appearanceOf(this)));
    }
};

// Sets the tip on the view and, by recursion, on every widget below it, so that it also appears
// where a child covers its parent. A null view ends the call at once.
void stampToolTip(const QString &text, QWidget *view)
{
    if (!view)
        return;
    view->setToolTip(text);
    for (QObject *child : view->children()) {
        if (auto *subview = qobject_cast<QWidget *>(child))
            stampToolTip(text, subview);
    }
}

} // namespace

ContentView::ContentView(
    AppViewModel &model, const MainWindowActions &actions, Scheduler *scheduler, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_actions(actions)
    , m_scheduler(scheduler ? scheduler : &Scheduler::eventLoop())
    , m_toolbarLayout(defaultToolbarLayout())
{
    setObjectName(QStringLiteral("mainWindow"));
    setMinimumSize(Theme::Metrics::minWindowWidth, Theme::Metrics::minWindowHeight);
    resize(1100, 720);
    setUnifiedTitleAndToolBarOnMac(true);

    // The toolbar "main": by default open and paste lead, compare, draw and save follow at the trailing
    // side, copy ends it. The user shows, hides and orders the items (its context menu); the layout is
    // kept under the toolbar's id.
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(toolbarId);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(20, 20));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Room at both ends, so the trailing button does not touch the window's edge.
    m_toolbar->layout()->setContentsMargins(8, 3, 10, 3);
    m_toolbar->layout()->setSpacing(4);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // The icons belong to the shared commands (menus do not show them); compare's follows its switch.
    m_actions.open->setIcon(toolbarIcon(Symbol::folder));
    m_actions.paste->setIcon(toolbarIcon(Symbol::docOnClipboard));
    m_actions.draw->setIcon(toolbarIcon(Symbol::rectangleDashed));
    addToolbarItem(QStringLiteral("open"), m_actions.open);
    addToolbarItem(QStringLiteral("paste"), m_actions.paste);
    auto *spacer = new QWidget(m_toolbar);
    spacer->setObjectName(QStringLiteral("toolbarFlexibleSpace"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Placed without a button and given the spacer afterwards, so the spacer gets no event filter.
    placeToolbarItem(ToolbarLayout::flexibleSpace, nullptr);
    m_toolbarEntries.value(ToolbarLayout::flexibleSpace)->setDefaultWidget(spacer);
    addToolbarItem(QStringLiteral("compare"), m_actions.compare);
    addToolbarItem(QStringLiteral("draw"), m_actions.draw);

    m_saveItem = new QToolButton(m_toolbar);
    m_saveItem->setObjectName(itemPrefix + QStringLiteral("save"));
    m_saveItem->setIcon(toolbarIcon(Symbol::squareAndArrowDown));
    // The button has no default action, so a click opens the menu at once, and its icon, text and
    // enabled state are set on the button itself.
    m_saveItem->setPopupMode(QToolButton::InstantPopup);
    m_saveItem->setAutoRaise(true);
    auto *saveMenu = new QMenu(m_saveItem);
    saveMenu->setObjectName(QStringLiteral("saveMenu"));
    saveMenu->addAction(m_actions.saveAs);
    saveMenu->addAction(m_actions.overwrite);
    m_saveItem->setMenu(saveMenu);
    placeToolbarItem(QStringLiteral("save"), m_saveItem);

    // The primary action reads as a button of its own: its text, in a frame.
    QToolButton *copy = addToolbarItem(QStringLiteral("copy"), m_actions.copy);
    copy->setToolButtonStyle(Qt::ToolButtonTextOnly);
    copy->setAutoRaise(false);

    // The entries must be in place by now: applyToolbarLayout looks each shown id up in the hash
    // and passes over one that is not there.
    m_toolbarLayout.load(SettingsStore::standard());
    applyToolbarLayout();

    // The window content.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_columns = new QSplitter(Qt::Horizontal, content);
    m_columns->setObjectName(QStringLiteral("columns"));
    m_columns->setChildrenCollapsible(false);
    m_columns->setHandleWidth(1);
    m_canvasHost = new CanvasHost(m_model, m_columns);
    m_canvasHost->setMinimumSize(Theme::Metrics::canvasMinWidth, Theme::Metrics::canvasMinHeight);
    m_inspector = new InspectorColumn(m_model, m_columns);
    m_columns->addWidget(m_canvasHost);
    m_columns->addWidget(m_inspector);
    m_columns->setStretchFactor(0, 1);
    m_columns->setStretchFactor(1, 0);
    m_columns->setSizes(
        { width() - Theme::Metrics::inspectorIdealWidth, Theme::Metrics::inspectorIdealWidth });
    stack->addWidget(m_columns, 1);
    stack->addWidget(new Divider(content));
    m_footer = new StatusFooter(content);
    stack->addWidget(m_footer);
    setCentralWidget(content);

    // The toast is a child of the content but not in its layout, so it takes no room from the
    // columns.
    m_toast = new ToastView(content);

    for (auto signal : { &AppViewModel::originalCGImageChanged, &AppViewModel::redactedCGImageChanged,
             &AppViewModel::sourceFileURLChanged, &AppViewModel::statusMessageChanged,
             &AppViewModel::showToastChanged, &AppViewModel::toastMessageChanged,
             &AppViewModel::previewOriginalChanged })
        connect(&m_model, signal, this, &ContentView::refresh);
    connect(&m_model, &AppViewModel::originalCGImageChanged, this, &ContentView::imageChanged);
    connect(&LocalizationStore::shared(), &LocalizationStore::languageChanged, this,
        [this] { m_model.refreshIdleStatusIfNeeded(); });
    NotificationCenter::defaultCenter().addObserver(
        OnboardingPrefs::showRequested, this, [this] { setShowOnboarding(true); });

    Retranslate::follow(this);
    refresh();
}

ContentView::~ContentView() = default;

// The file name wins over the image: a source ending in a.png gives a.png, the dash and the
// application name. An image without a usable file name counts as coming from the clipboard, and
// with neither the application name stands alone.
QString ContentView::windowTitleFor(const AppViewModel &model)
{
    const QString app = L10n::tr(QStringLiteral("app.name"));
    const QString separator = QStringLiteral(" \u2014 ");
    const QString fileName = model.sourceFileURL().fileName();
    if (!model.sourceFileURL().isEmpty() && !fileName.isEmpty())
        return fileName + separator + app;
    if (!model.originalCGImage().isNull())
        return L10n::tr(QStringLiteral("window.clipboard")) + separator + app;
    return app;
}

QString ContentView::statusTextFor(const AppViewModel &model)
{
    if (!model.originalCGImage().isNull())
        return model.statusMessage();
    // Without an image the idle text gives way to "Ready", but a failure (no image on the clipboard, a
    // file that is no image) is still reported.
    const QString &message = model.statusMessage();
    // The comparison is with the idle text in the current language, so an idle message still in
    // the previous language would be shown as it stands and not replaced by the ready text.
    if (message.isEmpty() || message == L10n::tr(QStringLiteral("status.idle")))
        return L10n::tr(QStringLiteral("status.ready"));
    return message;
}

ContentView::ToolTips ContentView::toolbarTips()
{
    const std::pair<const char *, const char *> keys[]
        = { { "open", "file.open" }, { "paste", "file.pasteImage" }, { "save", "toolbar.save" },
              { "compare", "view.compare" }, { "draw", "view.draw" }, { "copy", "toolbar.copyImage" } };
    ToolTips tips;
    for (const auto &[id, key] : keys)
        tips.append({ QString::fromLatin1(id), L10n::tr(QString::fromLatin1(key)) });
    return tips;
}

// The first match wins, so the order of the tips decides when an identifier contains two ids. With
// the tips of toolbarTips, toolbarItem.save yields the tip of save, while toolbarFlexibleSpace
// contains none of the ids and yields nothing.
std::optional<QString> ContentView::toolTipFor(const QString &identifier, const ToolTips &tips)
{
    for (const auto &[id, tip] : tips) {
        if (identifier.contains(id, Qt::CaseInsensitive))
            return tip;
    }
    return std::nullopt;
}

// Null for an unknown id and for the flexible space, whose widget is no QToolButton.
QToolButton *ContentView::toolbarItem(const QString &id) const
{
    QWidgetAction *entry = m_toolbarEntries.value(id);
    return entry ? qobject_cast<QToolButton *>(entry->defaultWidget()) : nullptr;
}

const QStringList &ContentView::toolbarItemIds()
{
    static const QStringList ids = { QStringLiteral("open"), QStringLiteral("paste"),
        QStringLiteral("compare"), QStringLiteral("draw"), QStringLiteral("save"), QStringLiteral("copy") };
    return ids;
}

ToolbarLayout ContentView::defaultToolbarLayout()
{
    // Index 2 is the place after open and paste, which gives open, paste, flexibleSpace, compare,
    // draw, save, copy. A change to the order in toolbarItemIds means checking this index as well.
    QStringList defaultSet = toolbarItemIds();
    // The navigation items lead; the others keep to the trailing side.
    defaultSet.insert(2, ToolbarLayout::flexibleSpace);
    return ToolbarLayout(toolbarId, toolbarItemIds(), defaultSet);
}

QToolButton *ContentView::addToolbarItem(const QString &id, QAction *action)
{
    auto *item = new QToolButton(m_toolbar);
    item->setObjectName(itemPrefix + id);
    item->setDefaultAction(action);
    item->setAutoRaise(true);
    placeToolbarItem(id, item);
    return item;
}

void ContentView::placeToolbarItem(const QString &id, QToolButton *item)
{
    // The toolbar owns the entry and the entry its widget, on the toolbar or off it.
    auto *entry = new QWidgetAction(m_toolbar);
    entry->setObjectName(QStringLiteral("toolbarEntry.") + id);
    if (item) {
        entry->setDefaultWidget(item);
        // A disabled item passes no context menu request on to the toolbar: it asks here instead.
        item->installEventFilter(this);
    }
    m_toolbarEntries.insert(id, entry);
}

bool ContentView::eventFilter(QObject *watched, QEvent *event)
{
    // An enabled item's request takes the ordinary route. For a disabled one the menu is opened
    // here and the event is reported as handled, so it goes no further.
    if (event->type() == QEvent::ContextMenu && watched->isWidgetType()
        && !static_cast<QWidget *>(watched)->isEnabled()) {
        QMenu *menu = createPopupMenu();
        // The menu has the window as its parent, so without this attribute each request would
        // leave one more menu alive until the window is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ContentView::applyToolbarLayout()
{
    const QStringList shown = m_toolbarLayout.shownIds();
    // Taking an entry off does not delete it, since the toolbar remains its parent. actions()
    // returns a list of its own, which the removals inside the loop leave unchanged.
    for (QAction *entry : m_toolbar->actions())
        m_toolbar->removeAction(entry);
    for (const QString &id : shown) {
        if (QWidgetAction *entry = m_toolbarEntries.value(id))
            m_toolbar->addAction(entry);
    }
    // This comes after the entries are back, because widgetForAction finds widgets just for
    // actions that are on the toolbar.
    applyToolbarTips();
}

void ContentView::setToolbarLayout(const ToolbarLayout &layout)
{
    m_toolbarLayout = layout;
    m_toolbarLayout.save(SettingsStore::standard());
    applyToolbarLayout();
}

ToolbarCustomizeSheet *ContentView::customizeToolbar()
{
    if (!m_customizeSheet) {
        QList<ToolbarCustomizeSheet::Item> items;
        const std::pair<const char *, const char *> labels[] = { { "open", "toolbar.open" },
            { "paste", "toolbar.paste" }, { "compare", "toolbar.compare" }, { "draw", "toolbar.draw" },
            { "save", "toolbar.save" }, { "copy", "toolbar.copyImage" } };
        for (const auto &[id, key] : labels) {
            const QString itemId = QString::fromLatin1(id);
            // Each id in labels must have a button, as the result is used without a null test. The
            // icon is the one the button has at this moment, which for compare depends on the
            // preview state.
            items.append({ itemId, QString::fromLatin1(key), toolbarItem(itemId)->icon() });
        }
        auto *sheet = new ToolbarCustomizeSheet(m_toolbarLayout, items,
            [this](const ToolbarLayout &layout) { setToolbarLayout(layout); }, this);
        // Closed, it is done with: the next one starts from the toolbar as it then is.
        connect(sheet, &QDialog::finished, this, [this, sheet] {
            if (m_customizeSheet == sheet)
                m_customizeSheet = nullptr;
            // The signal comes from the sheet itself, so its deletion has to wait until the sheet
            // has finished emitting.
            sheet->deleteLater();
        });
        m_customizeSheet = sheet;
    }
    m_customizeSheet->show();
    m_customizeSheet->raise();
    m_customizeSheet->activateWindow();
    return m_customizeSheet;
}

QMenu *ContentView::createPopupMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("toolbarMenu"));
    QAction *customize = menu->addAction(L10n::tr(QStringLiteral("toolbar.customize")));
    customize->setObjectName(QStringLiteral("toolbar.customize"));
    // Queued: the menu is gone before the sheet takes the window.
    connect(customize, &QAction::triggered, this, [this] { customizeToolbar(); }, Qt::QueuedConnection);
    return menu;
}

void ContentView::setShowOnboarding(bool show)
{
    if (show == showOnboarding())
        return;
    // The pointer is cleared at once, so showOnboarding is false straight away, while the deletion
    // waits for the event loop: this call can come from the overlay's own callback through
    // finishOnboarding.
    if (!show) {
        m_onboarding->hide();
        m_onboarding->deleteLater();
        m_onboarding = nullptr;
        return;
    }
    // A new overlay always opens on its first page, with a fresh loop. It lies over the whole window
    // below the menus, the toolbar included, and over the toast, which lives in the content under it.
    m_onboarding = new OnboardingOverlay([this] { finishOnboarding(); }, this);
    m_onboarding->show();
    m_onboarding->raise();
}

void ContentView::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps such a return from attaching the undo stack and deciding on
    // onboarding again.
    if (event->spontaneous())
        return;
    m_model.attachUndoManager(&m_undoStack);
    decideOnboarding();
}

void ContentView::decideOnboarding()
{
    const auto wanted = [] {
        return !SettingsStore::standard().boolean(OnboardingPrefs::storageKey)
            || OnboardingPrefs::pendingShow();
    };
    if (!wanted())
        return;
    // The question is asked again when the delay is over, as onboarding may have been finished
    // within those 450 milliseconds. If a replay request has opened the overlay in the meantime,
    // setShowOnboarding does nothing.
    m_scheduler->schedule(onboardingDelay, this, [this, wanted] {
        if (wanted())
            setShowOnboarding(true);
    });
}

void ContentView::finishOnboarding()
{
    // Both conditions of decideOnboarding are settled before the overlay goes, so a check still
    // waiting on the scheduler finds nothing to show.
    OnboardingPrefs::setPendingShow(false);
    SettingsStore::standard().setValue(OnboardingPrefs::storageKey, true);
    setShowOnboarding(false);
}

void ContentView::imageChanged()
{
    // A new image (or none) opens at actual size once when the user chose so, else fitted.
    if (m_model.defaultZoomIsActual())
        m_canvasHost->showNewImageAtActualSize();
    else
        m_canvasHost->showNewImageFitted();
}

void ContentView::retranslate()
{
    const std::pair<QToolButton *, const char *> labels[]
        = { { toolbarItem(QStringLiteral("open")), "toolbar.open" },
              { toolbarItem(QStringLiteral("paste")), "toolbar.paste" },
              { toolbarItem(QStringLiteral("compare")), "toolbar.compare" },
              { toolbarItem(QStringLiteral("draw")), "toolbar.draw" }, { m_saveItem, "toolbar.save" } };
    for (const auto &[item, key] : labels) {
        // A button with a default action takes its text from the action's icon text, so that is
        // what has to change; the text shown in menus is left alone. Save has no default action
        // and gets its text directly. Copy is not listed and reads as its shared action does.
        if (QAction *action = item->defaultAction())
            action->setIconText(L10n::tr(QString::fromLatin1(key)));
        else
            item->setText(L10n::tr(QString::fromLatin1(key)));
    }
    m_toolbar->setWindowTitle(L10n::tr(QStringLiteral("app.name")));
    refresh();
}

void ContentView::refresh()
{
    setWindowTitle(windowTitleFor(m_model));
    const QUrl &source = m_model.sourceFileURL();
    // A source that is not a local file clears the path, so that none from an earlier image stays.
    setWindowFilePath(source.isLocalFile() ? source.toLocalFile() : QString());

    m_actions.compare->setIcon(toolbarIcon(m_model.previewOriginal() ? Symbol::eyeFill : Symbol::eye));
    // Like Save As itself: while a new image is recognised the masked image on screen belongs to the
    // previous one, and there is nothing of the new image to save yet.
    m_saveItem->setEnabled(!m_model.redactedCGImage().isNull() && m_model.findingsMatchImage());
    applyToolbarTips();

    m_footer->setStatus(statusTextFor(m_model));
    m_toast->setShown(m_model.showToast(), m_model.toastMessage());
}

void ContentView::applyToolbarTips()
{
    const ToolTips tips = toolbarTips();
    for (QAction *entry : m_toolbar->actions()) {
        QWidget *item = m_toolbar->widgetForAction(entry);
        if (!item)
            continue;
        const std::optional<QString> tip = toolTipFor(item->objectName(), tips);
        if (!tip)
            continue;
        // A QToolButton copies the tool tip from its default action whenever that action changes,
        // so a tip set on the button alone would be lost with the next change of icon or state.
        if (auto *button = qobject_cast<QToolButton *>(item); button && button->defaultAction())
            button->defaultAction()->setToolTip(*tip);
        stampToolTip(*tip, item);
        // Screen readers name the item by its tool tip.
        item->setAccessibleName(*tip);
    }
}
