// The view model's state: creation with its settings, the property setters with their on-set actions,
// the watchlist, the toast and the idle texts.
#include "state/AppViewModel.h"

#include <QUndoStack>

#include "state/L10n.h"
#include "state/Pasteboard.h"
#include "state/SceneRecognizer.h"
#include "state/Scheduler.h"
#include "state/SettingsStore.h"
#include "text/Text.h"

namespace {

// Renaming a key leaves the value stored under the old name unread.
const QString kWatchlistKey = QStringLiteral("veilmark.watchlist");
const QString kDefaultZoomKey = QStringLiteral("veilmark.defaultZoomActual");
const QString kStyleKey = QStringLiteral("veilmark.redactionStyle");
const QString kBlurStrengthKey = QStringLiteral("veilmark.blurStrength");
const QString kPixelateStrengthKey = QStringLiteral("veilmark.pixelateStrength");
const QString kSemanticKey = QStringLiteral("veilmark.semanticSuggestions");
const QString kKeepEdgesKey = QStringLiteral("veilmark.syntheticKeepOriginalEdges");

constexpr std::chrono::milliseconds kToastDuration { 2000 };

// The words the style is stored by (not the style's raw values, which are display labels).
QString styleWord(MaskStyle style)
{
    // maskStyle() reads these words back, so changing one turns a stored choice of that style into
    // solid.
    switch (style) {
    case MaskStyle::solid:
        return QStringLiteral("solid");
    case MaskStyle::blur:
        return QStringLiteral("blur");
    case MaskStyle::pixelate:
        return QStringLiteral("pixelate");
    case MaskStyle::synthetic:
        return QStringLiteral("synthetic");
    }
    return QStringLiteral("solid");
}

SettingsStore &settings()
{
    return SettingsStore::standard();
}

} // namespace

AppViewModel::AppViewModel(QObject *parent)
    : AppViewModel(Services {}, parent)
{ }

AppViewModel::AppViewModel(const Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // Fills in only what the caller left null. The dialogs get no default here: they stay as given
    // until setDialogs().
    if (!m_services.recognizer)
        m_services.recognizer = &SceneRecognizer::platform();
    if (!m_services.pasteboard)
        m_services.pasteboard = &Pasteboard::general();
    if (!m_services.scheduler)
        m_services.scheduler = &Scheduler::eventLoop();
    m_statusMessage = L10n::tr(QStringLiteral("status.idle"));
    // Comes after the services are filled in, because the setters it calls do more than assign:
    // setSyntheticKeepOriginalEdges() also runs refreshDetection().
    loadSettings();
}

AppViewModel::~AppViewModel()
{
    // Cut before the members are destroyed, so that none of these connections can call into a
    // model that is partly gone.
    for (const QMetaObject::Connection &connection : m_undoObservers)
        disconnect(connection);
}

void AppViewModel::setDialogs(Dialogs *dialogs)
{
    m_services.dialogs = dialogs;
}

// Stored values go through the public setters, so each one loaded is also written back and
// signalled. Style, strengths and the last two switches keep their initial values when their keys
// are absent.
void AppViewModel::loadSettings()
{
    // Written back so that the key always exists, as an empty list when nothing was stored.
    m_watchlist = settings().stringArray(kWatchlistKey).value_or(QStringList());
    persistWatchlist();

    // Has no check for the key, unlike the switches below: whatever boolean() gives for an absent
    // key is taken over and stored.
    setDefaultZoomIsActual(settings().boolean(kDefaultZoomKey));

    // An unknown word is replaced for good: maskStyle() turns it into solid, and the setter stores
    // "solid" over it.
    if (const std::optional<QString> word = settings().string(kStyleKey))
        setSelectedStyle(maskStyle(*word));

    // An unknown strength, in contrast, is passed over: the initial value stays and the stored
    // text is left as it was.
    if (const std::optional<QString> raw = settings().string(kBlurStrengthKey)) {
        if (const std::optional<RedactionStrength> strength = redactionStrengthFromRawValue(*raw))
            setBlurStrength(*strength);
    }
    if (const std::optional<QString> raw = settings().string(kPixelateStrengthKey)) {
        if (const std::optional<RedactionStrength> strength = redactionStrengthFromRawValue(*raw))
            setPixelateStrength(*strength);
    }

    // contains() tells a stored false from a key that was never written; only the stored one may
    // override the initial value.
    if (settings().contains(kSemanticKey))
        setEnableSemanticSuggestions(settings().boolean(kSemanticKey));
    if (settings().contains(kKeepEdgesKey))
        setSyntheticKeepOriginalEdges(settings().boolean(kKeepEdgesKey));

    m_semanticStatusMessage = L10n::tr(QStringLiteral("semantic.unsupported"));
}

// The match is exact, so "blur" gives blur while "Blur" falls through to solid.
MaskStyle AppViewModel::maskStyle(const QString &word)
{
    for (MaskStyle style : MaskStyles::allCases) {
        if (styleWord(style) == word)
            return style;
    }
    return MaskStyle::solid;
}

void AppViewModel::persistWatchlist()
{
    settings().setValue(kWatchlistKey, m_watchlist);
}

// ---- Setters --------------------------------------------------------------------------------------

void AppViewModel::setOriginalNSImage(const SourceImage &image)
{
    // This setter and those below assign before they emit, so a slot reading the property gets the
    // new value. None compares with the old value: the signal goes out even when nothing changed,
    // and a slot that sets the same property again would recurse without end.
    m_originalNSImage = image;
    Q_EMIT originalNSImageChanged();
}

void AppViewModel::setOriginalCGImage(const QImage &image)
{
    m_originalCGImage = image;
    Q_EMIT originalCGImageChanged();
}

void AppViewModel::setRedactedCGImage(const QImage &image)
{
    m_redactedCGImage = image;
    Q_EMIT redactedCGImageChanged();
}

void AppViewModel::setDetectedItems(const std::vector<DetectedSensitiveItem> &items)
{
    m_detectedItems = items;
    Q_EMIT detectedItemsChanged();
}

void AppViewModel::setIsProcessing(bool processing)
{
    m_isProcessing = processing;
    Q_EMIT isProcessingChanged();
}

void AppViewModel::setSelectedStyle(MaskStyle style)
{
    m_selectedStyle = style;
    // Stored before the signal, so a slot that reads the settings finds the new style there too.
    settings().setValue(kStyleKey, styleWord(style));
    Q_EMIT selectedStyleChanged();
}

void AppViewModel::setBlurStrength(RedactionStrength strength)
{
    m_blurStrength = strength;
    settings().setValue(kBlurStrengthKey, toRawValue(strength));
    Q_EMIT blurStrengthChanged();
}

void AppViewModel::setPixelateStrength(RedactionStrength strength)
{
    m_pixelateStrength = strength;
    settings().setValue(kPixelateStrengthKey, toRawValue(strength));
    Q_EMIT pixelateStrengthChanged();
}

void AppViewModel::setStatusMessage(const QString &message)
{
    m_statusMessage = message;
    Q_EMIT statusMessageChanged();
}

void AppViewModel::setShowToast(bool show)
{
    m_showToast = show;
    Q_EMIT showToastChanged();
}

void AppViewModel::setToastMessage(const QString &message)
{
    m_toastMessage = message;
    Q_EMIT toastMessageChanged();
}

void AppViewModel::setSourceFileURL(const QUrl &url)
{
    m_sourceFileURL = url;
    Q_EMIT sourceFileURLChanged();
}

void AppViewModel::setHighlightedItemID(const std::optional<QUuid> &id)
{
    m_highlightedItemID = id;
    Q_EMIT highlightedItemIDChanged();
}

void AppViewModel::setWatchlist(const QStringList &watchlist)
{
    m_watchlist = watchlist;
    // Saving is part of the setter, so a caller that replaces the whole list needs no step of its
    // own to store it.
    persistWatchlist();
    Q_EMIT watchlistChanged();
}

void AppViewModel::setEnableSemanticSuggestions(bool enable)
{
    m_enableSemanticSuggestions = enable;
    settings().setValue(kSemanticKey, enable);
    // Switching on with recognised lines already cached schedules suggestions for them at once.
    // Without lines only the choice is recorded, and switching off cancels nothing here.
    if (enable && !m_cachedOCRLines.empty())
        scheduleSemanticSuggestions();
    Q_EMIT enableSemanticSuggestionsChanged();
}

void AppViewModel::setSemanticStatusMessage(const QString &message)
{
    m_semanticStatusMessage = message;
    Q_EMIT semanticStatusMessageChanged();
}

void AppViewModel::setIsSemanticRunning(bool running)
{
    m_isSemanticRunning = running;
    Q_EMIT isSemanticRunningChanged();
}

void AppViewModel::setPreviewOriginal(bool preview)
{
    m_previewOriginal = preview;
    Q_EMIT previewOriginalChanged();
}

void AppViewModel::setIsDrawMode(bool drawMode)
{
    m_isDrawMode = drawMode;
    Q_EMIT isDrawModeChanged();
}

void AppViewModel::setCanvasZoomCommand(const std::optional<CanvasZoomCommand> &command)
{
    m_canvasZoomCommand = command;
    Q_EMIT canvasZoomCommandChanged();
}

void AppViewModel::setCanUndo(bool canUndo)
{
    m_canUndo = canUndo;
    Q_EMIT canUndoChanged();
}

void AppViewModel::setCanRedo(bool canRedo)
{
    m_canRedo = canRedo;
    Q_EMIT canRedoChanged();
}

void AppViewModel::setWatchlistDraft(const QString &draft)
{
    m_watchlistDraft = draft;
    Q_EMIT watchlistDraftChanged();
}

void AppViewModel::setDefaultZoomIsActual(bool actual)
{
    m_defaultZoomIsActual = actual;
    settings().setValue(kDefaultZoomKey, actual);
    Q_EMIT defaultZoomIsActualChanged();
}

void AppViewModel::setEnableDevSecrets(bool enable)
{
    m_enableDevSecrets = enable;
    // Must follow the assignment, so that the detection sees the new switch; the signal comes
    // last, once the refresh call has returned. The next three switches keep the same order. None
    // of the four is written to the settings here.
    refreshDetection();
    Q_EMIT enableDevSecretsChanged();
}

void AppViewModel::setEnableChinesePII(bool enable)
{
    m_enableChinesePII = enable;
    refreshDetection();
    Q_EMIT enableChinesePIIChanged();
}

void AppViewModel::setEnableGeneralPII(bool enable)
{
    m_enableGeneralPII = enable;
    refreshDetection();
    Q_EMIT enableGeneralPIIChanged();
}

void AppViewModel::setEnableNetwork(bool enable)
{
    m_enableNetwork = enable;
    refreshDetection();
    Q_EMIT enableNetworkChanged();
}

void AppViewModel::setSyntheticKeepOriginalEdges(bool keep)
{
    m_syntheticKeepOriginalEdges = keep;
    settings().setValue(kKeepEdgesKey, keep);
    // Unlike the four detection switches above, this choice is stored as well as applied.
    refreshDetection();
    Q_EMIT syntheticKeepOriginalEdgesChanged();
}

// ---- Watchlist, toast, idle texts -----------------------------------------------------------------

void AppViewModel::addToWatchlist(const QString &term)
{
    const QString trimmed = term.trimmed();
    // Counted after trimming: " a " leaves one character and is refused, "ab" is accepted. A
    // refused term returns before the draft is cleared, so the typed text stays, and no toast
    // appears.
    if (Text::characterCount(trimmed) < 2)
        return;
    // Case is ignored: with "Acme" listed, "ACME" is not added and the first spelling stays.
    const bool listed = std::any_of(m_watchlist.cbegin(), m_watchlist.cend(),
        [&](const QString &entry) { return entry.compare(trimmed, Qt::CaseInsensitive) == 0; });
    if (!listed) {
        QStringList extended = m_watchlist;
        extended.append(trimmed);
        setWatchlist(extended);
        persistWatchlist();
    }
    // Runs for a term already listed too, so the user gets a cleared draft and the same toast
    // either way, with the spelling just typed.
    setWatchlistDraft(QString());
    refreshDetection();
    toast(L10n::tr(QStringLiteral("status.watchAdded")).arg(trimmed));
}

void AppViewModel::removeFromWatchlist(const QString &term)
{
    QStringList remaining;
    // Drops every entry equal to the term but for case. The term is compared as given, without the
    // trimming done on adding. std::as_const keeps the loop from detaching the implicitly shared
    // list.
    for (const QString &entry : std::as_const(m_watchlist)) {
        if (entry.compare(term, Qt::CaseInsensitive) != 0)
            remaining.append(entry);
    }
    // Also runs when nothing matched: the unchanged list is stored and signalled, and the
    // detection is refreshed.
    setWatchlist(remaining);
    persistWatchlist();
    refreshDetection();
}

void AppViewModel::toast(const QString &message)
{
    // The text is set before the toast is shown, so a slot on showToastChanged does not find the
    // previous message.
    setToastMessage(message);
    setShowToast(true);
    // Each toast schedules its own hide and none is cancelled, so a toast shown shortly after another
    // goes when the earlier one's time is up.
    m_services.scheduler->schedule(kToastDuration, this, [this] { setShowToast(false); });
}

void AppViewModel::refreshIdleStatusIfNeeded()
{
    // Only without an image is the status set back to the idle text, so a message about an open
    // image is not overwritten. The semantic text is looked up again in both cases.
    if (m_originalCGImage.isNull())
        setStatusMessage(L10n::tr(QStringLiteral("status.idle")));
    setSemanticStatusMessage(L10n::tr(QStringLiteral("semantic.unsupported")));
}
