/*
 * Builds the settings window with its four tabs and connects each control to the holder of its
 * value: the view model, the localization store or the settings store. A user's change is written
 * to that holder, and refresh sets the controls from the stored values when a signal or
 * notification arrives. The panes are built without texts, which retranslate fills in before it
 * refreshes. The watchlist rows are rebuilt separately by refreshWatchlist. Several small tables
 * are read by position, so the order of tabs, options and categories must agree between building,
 * translating and refreshing.
 */
#include "views/SettingsView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "kit/PushButton.h"
#include "kit/Retranslate.h"
#include "kit/Switch.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "state/AppPrefs.h"
#include "state/AppViewModel.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"
#include "state/NotificationCenter.h"
#include "state/OnboardingPrefs.h"
#include "state/SettingsStore.h"
#include "views/settings/FormGroup.h"

namespace {

using Symbols::Symbol;

const QString menuBarExtraKey = QStringLiteral("veilmark.showMenuBarExtra");
constexpr qreal tabSymbolSize = 16;

// The pickers' options, in the order they are listed.
const AppLanguage languageOptions[] = { AppLanguage::system, AppLanguage::chinese, AppLanguage::english };
// A picker's row number is the index in its table, both when a choice is stored and when refresh
// selects the current value. The keys in retranslate follow the same order, so a new option needs
// a change there and in the count given to makePicker too.
const AppAppearance appearanceOptions[]
    = { AppAppearance::system, AppAppearance::light, AppAppearance::dark };

QString text(const char *key)
{
    return L10n::tr(QString::fromLatin1(key));
}

QLabel *makeTitle(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The rows start without text and just have to exist: retranslate fills them by index with
// setItemText, which does nothing for a row that is not there.
QComboBox *makePicker(const QString &objectName, int options, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setObjectName(objectName);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int i = 0; i < options; ++i)
        picker->addItem(QString());
    return picker;
}

// A pane of the grouped-form kind: the form in a scrolling column with 8 of padding.
QWidget *formPane(const QString &objectName, FormGroup *form)
{
    // No parent is given here; addTab later hands the pane to the tab widget, and setWidget hands
    // the column to the scroll area.
    auto *pane = new QScrollArea;
    pane->setObjectName(objectName);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setWidgetResizable(true);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget;
    column->setObjectName(objectName + QStringLiteral("Column"));
    auto *layout = new QVBoxLayout(column);
    const int padding = int(Theme::Metrics::formPadding);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(form);
    layout->addStretch(1);
    pane->setWidget(column);
    pane->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns the column's background filling on, so it has to be turned off
    // after that call, or the column would paint over what lies behind it.
    column->setAutoFillBackground(false);
    return pane;
}

// Spaces (of any width) and tabs at both ends; line breaks stay.
QString trimSpacesAndTabs(const QString &text)
{
    // Separator_Space takes in the no-break space U+00A0 and the ideographic space U+3000 besides
    // the ordinary one; the tab is a control character and has to be named.
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    // For a text of nothing but blanks, start has reached end by now, so this loop does not run
    // and the result is empty.
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Counts what a reader sees as one character, not UTF-16 units: an emoji stored as a surrogate
// pair has size 2 but counts as 1. The finder starts at 0 and reports each following boundary, so
// ab gives 1, 2, then -1, a count of 2; an empty text gives 0.
qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

SettingsView::SettingsView(AppViewModel &model, std::function<bool()> trayAvailable, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_trayAvailable(std::move(trayAvailable))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowFlag(Qt::Window);
    setFixedSize(Theme::Metrics::settingsWidth, Theme::Metrics::settingsHeight);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->setIconSize(QSize(int(tabSymbolSize), int(tabSymbolSize)));
    // The order of these tabs is the order of tabKeys in retranslate, which names them by index.
    m_tabs->addTab(buildGeneralPane(), Symbols::icon(Symbol::gearshape, tabSymbolSize), QString());
    m_tabs->addTab(buildDetectionPane(), Symbols::icon(Symbol::checkmarkShield, tabSymbolSize), QString());
    m_tabs->addTab(buildWatchPane(), Symbols::icon(Symbol::star, tabSymbolSize), QString());
    m_tabs->addTab(buildIntelPane(), Symbols::icon(Symbol::sparkles, tabSymbolSize), QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this,
        [this] { setWindowTitle(m_tabs->tabText(m_tabs->currentIndex())); });

    // Each of these signals leads to a full refresh, so the slot need not know which value
    // changed. A new setting read in refresh needs its signal added here, or its control goes
    // stale when the value changes elsewhere.
    for (auto signal : { &AppViewModel::defaultZoomIsActualChanged, &AppViewModel::enableDevSecretsChanged,
             &AppViewModel::enableChinesePIIChanged, &AppViewModel::enableGeneralPIIChanged,
             &AppViewModel::enableNetworkChanged, &AppViewModel::watchlistDraftChanged,
             &AppViewModel::enableSemanticSuggestionsChanged, &AppViewModel::semanticStatusMessageChanged,
             &AppViewModel::isSemanticRunningChanged })
        connect(&m_model, signal, this, &SettingsView::refresh);
    // The rows are rebuilt after the click that removed a term has returned: its button is in a row.
    connect(&m_model, &AppViewModel::watchlistChanged, this, &SettingsView::refreshWatchlist,
        Qt::QueuedConnection);
    LocalizationStore &localization = LocalizationStore::shared();
    connect(&localization, &LocalizationStore::appearanceChanged, this, &SettingsView::refresh);
    NotificationCenter::defaultCenter().addObserver(
        AppPrefs::menuBarExtraDidChange, this, [this] { refresh(); });

    Retranslate::follow(this);
    refresh();
}

// Trimming comes first, so blanks at the ends do not count: the letter a between two spaces gives
// 1 and is refused, while ab gives 2 and is accepted.
bool SettingsView::canAddDraft(const QString &draft)
{
    return characterCount(trimSpacesAndTabs(draft)) >= 2;
}

QWidget *SettingsView::buildGeneralPane()
{
    auto *form = new FormGroup;
    form->setObjectName(QStringLiteral("generalForm"));
    m_languageTitle = makeTitle(QStringLiteral("languageTitle"), form);
    m_language = makePicker(QStringLiteral("languagePicker"), 3, form);
    form->addControlRow(m_languageTitle, m_language);
    m_languageHelp = form->addCaptionRow(QStringLiteral("languageHelp"));
    m_appearanceTitle = makeTitle(QStringLiteral("appearanceTitle"), form);
    m_appearance = makePicker(QStringLiteral("appearancePicker"), 3, form);
    form->addControlRow(m_appearanceTitle, m_appearance);
    m_appearanceHelp = form->addCaptionRow(QStringLiteral("appearanceHelp"));
    m_zoomTitle = makeTitle(QStringLiteral("zoomTitle"), form);
    m_zoom = makePicker(QStringLiteral("zoomPicker"), 2, form);
    form->addControlRow(m_zoomTitle, m_zoom);
    const FormGroup::SwitchRow menuBar = form->addSwitchRow(QStringLiteral("menuBarSwitch"), true);
    m_menuBar = menuBar.toggle;
    m_menuBarTitle = menuBar.title;
    m_menuBarHelp = menuBar.help;
    m_trayUnavailable = FormGroup::makeCaption(QStringLiteral("trayUnavailable"), form);
    menuBar.texts->addWidget(m_trayUnavailable);
    m_replay = new PushButton(PushButton::Look::bordered, form);
    m_replay->setObjectName(QStringLiteral("replayOnboardingButton"));
    auto *replayRow = new QWidget(form);
    replayRow->setObjectName(QStringLiteral("replayOnboarding"));
    auto *replayLayout = new QHBoxLayout(replayRow);
    replayLayout->setContentsMargins(0, 0, 0, 0);
    replayLayout->addWidget(m_replay);
    replayLayout->addStretch(1);
    form->addRow(replayRow);

    // activated is emitted for a user's choice and not for setCurrentIndex, so refresh can select
    // a row without storing it again.
    connect(m_language, &QComboBox::activated, this,
        [](int index) { LocalizationStore::shared().setLanguage(languageOptions[index]); });
    connect(m_appearance, &QComboBox::activated, this,
        [](int index) { LocalizationStore::shared().setAppearance(appearanceOptions[index]); });
    connect(m_zoom, &QComboBox::activated, this,
        [this](int index) { m_model.setDefaultZoomIsActual(index == 1); });
    connect(m_menuBar, &Switch::clicked, this, &SettingsView::setMenuBarExtra);
    connect(m_replay, &QPushButton::clicked, this, [] {
        // The flag is set before the post. An existing main window shows the overlay on the
        // notification; if none is listening, the flag stays set and the main window finds it when
        // it is next shown.
        OnboardingPrefs::setPendingShow(true);
        NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
    });
    return formPane(QStringLiteral("generalPane"), form);
}

QWidget *SettingsView::buildDetectionPane()
{
    auto *form = new FormGroup;
    form->setObjectName(QStringLiteral("detectionForm"));
    m_detectionHint = form->addCaptionRow(QStringLiteral("detectionHint"));
    // The order of these rows is repeated in categoryKeys and in the categories array of refresh;
    // a row moved here alone would show the text and state of another.
    const std::pair<const char *, void (AppViewModel::*)(bool)> switches[] = {
        { "devSecretsSwitch", &AppViewModel::setEnableDevSecrets },
        { "chinesePIISwitch", &AppViewModel::setEnableChinesePII },
        { "generalPIISwitch", &AppViewModel::setEnableGeneralPII },
        { "networkSwitch", &AppViewModel::setEnableNetwork },
    };
    for (int i = 0; i < 4; ++i) {
        Category &category = m_categories[i];
        const FormGroup::SwitchRow row = form->addSwitchRow(QString::fromLatin1(switches[i].first), true);
        category.toggle = row.toggle;
        category.title = row.title;
        category.help = row.help;
        const auto setter = switches[i].second;
        connect(category.toggle, &Switch::clicked, this, [this, setter](bool on) { (m_model.*setter)(on); });
    }
    return formPane(QStringLiteral("detectionPane"), form);
}

QWidget *SettingsView::buildWatchPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("watchPane"));
    auto *layout = new QVBoxLayout(pane);
    const int padding = int(Theme::Metrics::watchPanePadding);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(int(Theme::Metrics::watchPaneSpacing));

    m_watchHint = FormGroup::makeCaption(QStringLiteral("watchHint"), pane);
    layout->addWidget(m_watchHint);

    auto *entry = new QHBoxLayout;
    m_draft = new QLineEdit(pane);
    m_draft->setObjectName(QStringLiteral("watchDraft"));
    m_draft->setClearButtonEnabled(false);
    m_add = new PushButton(PushButton::Look::bordered, pane);
    m_add->setObjectName(QStringLiteral("watchAddButton"));
    entry->addWidget(m_draft, 1);
    entry->addWidget(m_add);
    layout->addLayout(entry);

    m_watchBody = new QStackedWidget(pane);
    m_watchBody->setObjectName(QStringLiteral("watchBody"));
    m_watchEmpty = new QLabel(m_watchBody);
    m_watchEmpty->setObjectName(QStringLiteral("watchEmpty"));
    m_watchEmpty->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_watchList = new QListWidget(m_watchBody);
    m_watchList->setObjectName(QStringLiteral("watchList"));
    m_watchList->setSelectionMode(QAbstractItemView::NoSelection);
    m_watchList->setFocusPolicy(Qt::NoFocus);
    // The stack shows one of the two at a time; refreshWatchlist picks the label when there are no
    // terms.
    m_watchBody->addWidget(m_watchEmpty);
    m_watchBody->addWidget(m_watchList);
    layout->addWidget(m_watchBody, 1);

    // textEdited reports typing and not setText, so the text that refresh puts in the field is not
    // sent back to the model.
    connect(m_draft, &QLineEdit::textEdited, this,
        [this](const QString &text) { m_model.setWatchlistDraft(text); });
    // Return submits whatever the draft holds; the view model applies its own rule.
    connect(m_draft, &QLineEdit::returnPressed, this, &SettingsView::addDraft);
    connect(m_add, &QPushButton::clicked, this, &SettingsView::addDraft);
    return pane;
}

QWidget *SettingsView::buildIntelPane()
{
    auto *form = new FormGroup;
    form->setObjectName(QStringLiteral("intelForm"));
    m_intelHint = form->addCaptionRow(QStringLiteral("intelHint"));
    m_intelStatus = form->addCaptionRow(QStringLiteral("intelStatus"));
    const FormGroup::SwitchRow semantic = form->addSwitchRow(QStringLiteral("semanticSwitch"), false);
    m_intel = semantic.toggle;
    m_intelTitle = semantic.title;
    connect(m_intel, &Switch::clicked, this, [this](bool on) { m_model.setEnableSemanticSuggestions(on); });

    auto *running = new QWidget(form);
    running->setObjectName(QStringLiteral("intelRunning"));
    auto *runningLayout = new QHBoxLayout(running);
    runningLayout->setContentsMargins(0, 0, 0, 0);
    auto *progress = new QProgressBar(running);
    progress->setObjectName(QStringLiteral("intelProgress"));
    // A range from 0 to 0 makes the bar a busy indicator instead of showing a share done.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(80, 6);
    m_intelRunning = new QLabel(running);
    m_intelRunning->setObjectName(QStringLiteral("intelRunningText"));
    runningLayout->addWidget(progress);
    runningLayout->addWidget(m_intelRunning, 1);
    m_intelRunningRow = form->addRow(running);
    return formPane(QStringLiteral("intelPane"), form);
}

void SettingsView::retranslate()
{
    const char *tabKeys[]
        = { "settings.general", "settings.detection", "settings.watchlist", "settings.intelligence" };
    for (int i = 0; i < 4; ++i)
        m_tabs->setTabText(i, text(tabKeys[i]));
    // Changing a tab's text does not emit currentChanged, so the window title has to be set here
    // as well.
    setWindowTitle(m_tabs->tabText(m_tabs->currentIndex()));

    m_languageTitle->setText(text("settings.language"));
    const char *languageKeys[]
        = { "settings.language.system", "settings.language.zh", "settings.language.en" };
    for (int i = 0; i < 3; ++i)
        m_language->setItemText(i, text(languageKeys[i]));
    m_languageHelp->setText(text("settings.language.help"));
    m_appearanceTitle->setText(text("settings.appearance"));
    const char *appearanceKeys[]
        = { "settings.appearance.system", "settings.appearance.light", "settings.appearance.dark" };
    for (int i = 0; i < 3; ++i)
        m_appearance->setItemText(i, text(appearanceKeys[i]));
    m_appearanceHelp->setText(text("settings.appearance.help"));
    m_zoomTitle->setText(text("settings.zoom"));
    m_zoom->setItemText(0, text("settings.zoom.fit"));
    m_zoom->setItemText(1, text("settings.zoom.actual"));
    m_menuBarTitle->setText(text("settings.menubar"));
    m_menuBarHelp->setText(text("settings.menubar.help"));
    m_trayUnavailable->setText(text("settings.menubar.unavailable"));
    m_replay->setText(text("onboarding.replay"));

    m_detectionHint->setText(text("settings.detection.hint"));
    const std::pair<const char *, const char *> categoryKeys[]
        = { { "settings.cat.secret", "settings.cat.secret.help" },
              { "settings.cat.id", "settings.cat.id.help" }, { "settings.cat.pay", "settings.cat.pay.help" },
              { "settings.cat.net", "settings.cat.net.help" } };
    for (int i = 0; i < 4; ++i) {
        m_categories[i].title->setText(text(categoryKeys[i].first));
        m_categories[i].help->setText(text(categoryKeys[i].second));
    }

    m_watchHint->setText(text("settings.watch.hint"));
    m_draft->setPlaceholderText(text("settings.watch.placeholder"));
    m_add->setText(text("settings.watch.add"));
    m_watchEmpty->setText(text("settings.watch.empty"));

    m_intelHint->setText(text("settings.intel.hint"));
    m_intelTitle->setText(text("settings.intel.toggle"));
    m_intelRunning->setText(text("settings.intel.running"));

    // Every control a user reaches is named as it reads.
    m_language->setAccessibleName(m_languageTitle->text());
    m_appearance->setAccessibleName(m_appearanceTitle->text());
    m_zoom->setAccessibleName(m_zoomTitle->text());
    m_menuBar->setAccessibleName(m_menuBarTitle->text());
    for (const Category &category : m_categories)
        category.toggle->setAccessibleName(category.title->text());
    m_intel->setAccessibleName(m_intelTitle->text());
    m_draft->setAccessibleName(m_draft->placeholderText());
    // The fallback status set in refresh is a translated text, so it has to be fetched again in
    // the new language.
    refresh();
    // The Remove buttons get their text when a row is made, so new texts mean new rows.
    refreshWatchlist();
}

void SettingsView::refresh()
{
    const LocalizationStore &localization = LocalizationStore::shared();
    // The distance from the start of the table is the row: AppLanguage::chinese is found at 1. A
    // value not in the table would give 3, one past the last row, so every language the store can
    // return has to be listed.
    m_language->setCurrentIndex(
        int(std::find(std::begin(languageOptions), std::end(languageOptions), localization.language())
            - std::begin(languageOptions)));
    m_appearance->setCurrentIndex(
        int(std::find(std::begin(appearanceOptions), std::end(appearanceOptions), localization.appearance())
            - std::begin(appearanceOptions)));
    m_zoom->setCurrentIndex(m_model.defaultZoomIsActual() ? 1 : 0);

    m_menuBar->setChecked(SettingsStore::standard().boolean(menuBarExtraKey));
    m_trayUnavailable->setVisible(m_trayAvailable && !m_trayAvailable());

    const bool categories[] = { m_model.enableDevSecrets(), m_model.enableChinesePII(),
        m_model.enableGeneralPII(), m_model.enableNetwork() };
    for (int i = 0; i < 4; ++i)
        m_categories[i].toggle->setChecked(categories[i]);

    // Setting the text moves the cursor to the end, so a field that already holds the draft is
    // left alone; otherwise the cursor would jump at each key typed in the middle of the text.
    if (m_draft->text() != m_model.watchlistDraft())
        m_draft->setText(m_model.watchlistDraft());
    m_add->setEnabled(canAddDraft(m_model.watchlistDraft()));

    const QString &status = m_model.semanticStatusMessage();
    m_intelStatus->setText(status.isEmpty() ? text("semantic.unsupported") : status);
    m_intel->setChecked(m_model.enableSemanticSuggestions());
    m_intelRunningRow->setVisible(m_model.isSemanticRunning());

    FormGroup::applyCaptionColours(this);
    // The colour is worked out from the current appearance and kept in the label's palette, so it
    // has to be set again after a change of appearance, which leads here through
    // appearanceChanged.
    QPalette empty = m_watchEmpty->palette();
    empty.setColor(
        QPalette::WindowText, Theme::color(Theme::Color::secondaryLabel, Theme::currentAppearance()));
    m_watchEmpty->setPalette(empty);
}

void SettingsView::refreshWatchlist()
{
    const QStringList &terms = m_model.watchlist();
    // Clearing discards the items together with their row widgets, so no pointer to a row may be
    // kept from one call to the next.
    m_watchList->clear();
    for (const QString &term : terms) {
        // Made with the list as its parent, the item adds itself at the end, which keeps the rows
        // in the order of the terms.
        auto *item = new QListWidgetItem(m_watchList);
        item->setData(Qt::UserRole, term);
        auto *row = new QWidget(m_watchList);
        row->setObjectName(QStringLiteral("watchRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 4, 2);
        auto *termLabel = new QLabel(term, row);
        termLabel->setObjectName(QStringLiteral("watchTerm"));
        // A term can be any text the user typed, so it is shown literally even when it looks like
        // markup.
        termLabel->setTextFormat(Qt::PlainText);
        auto *remove = new QPushButton(text("settings.watch.remove"), row);
        remove->setObjectName(QStringLiteral("watchRemoveButton"));
        remove->setAccessibleName(remove->text());
        remove->setFlat(true);
        remove->setCursor(Qt::PointingHandCursor);
        QPalette destructive = remove->palette();
        destructive.setColor(
            QPalette::ButtonText, Theme::color(Theme::Color::systemRed, Theme::currentAppearance()));
        remove->setPalette(destructive);
        layout->addWidget(termLabel, 1);
        layout->addWidget(remove);
        // The term is captured by value, because the click comes after the loop variable is gone.
        // What to remove is named by the term and not by a row number, which could have changed by
        // then.
        connect(remove, &QPushButton::clicked, this, [this, term] { m_model.removeFromWatchlist(term); });
        // The list takes a row's height from the item and not from the widget laid over it, so the
        // hint is copied once the row is filled.
        item->setSizeHint(row->sizeHint());
        m_watchList->setItemWidget(item, row);
    }
    m_watchBody->setCurrentWidget(terms.isEmpty() ? static_cast<QWidget *>(m_watchEmpty) : m_watchList);
}

void SettingsView::setMenuBarExtra(bool on)
{
    // Stored first, so that the delegate reads the new value when it follows the notification.
    SettingsStore::standard().setValue(menuBarExtraKey, on);
    // The post also comes back to this view, whose own observer runs refresh and reads the switch
    // from the store.
    NotificationCenter::defaultCenter().post(AppPrefs::menuBarExtraDidChange);
}

// The draft is taken from the model, which textEdited keeps up to date, and is passed on
// untrimmed. canAddDraft governs the button alone, so Return can bring a shorter draft here.
void SettingsView::addDraft()
{
    m_model.addToWatchlist(m_model.watchlistDraft());
}
