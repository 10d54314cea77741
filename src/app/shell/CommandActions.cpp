/*
 * Creates the application's commands as QActions and sends each trigger to the view model, to a
 * hook supplied by the owner, or to the help and onboarding requests. State comes back the other
 * way: signals of the model run refresh(), which enables or disables actions, and a language
 * change runs retranslate(), which sets their texts. Both work on the action pointers, so every
 * action has to be made before either runs.
 */
#include "shell/CommandActions.h"

#include <QAction>
#include <QKeySequence>

#include "shell/Alerts.h"
#include "state/AppViewModel.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"
#include "state/NotificationCenter.h"
#include "state/OnboardingPrefs.h"

namespace {

using Zoom = AppViewModel::CanvasZoomCommand;

// Qt maps ControlModifier to the Command key on macOS, so the same bindings suit every platform.
QKeySequence ctrl(int key, bool shift = false)
{
    const Qt::KeyboardModifiers modifiers
        = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

// The platform's standard shortcut, or `fallback` where the platform names none.
QKeySequence standard(QKeySequence::StandardKey key, const QKeySequence &fallback)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // A platform may list several bindings for a key; only the first is used.
    return bindings.isEmpty() ? fallback : bindings.first();
}

} // namespace

// The lambdas and connections use the model long after construction, so it must outlive this
// object. Hooks are checked when a command is triggered, and an unset one makes the command do
// nothing.
CommandActions::CommandActions(AppViewModel &model, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_hooks(std::move(hooks))
{
    m_undo = make("editUndoAction", ctrl(Qt::Key_Z), [this] { m_model.undo(); });
    m_redo = make("editRedoAction", ctrl(Qt::Key_Z, true), [this] { m_model.redo(); });
    m_settings = make("settingsAction", standard(QKeySequence::Preferences, ctrl(Qt::Key_Comma)), [this] {
        if (m_hooks.openSettings)
            m_hooks.openSettings();
    });
    // On macOS the role moves the item into the application menu; without it Qt would guess from
    // the text, which changes with the language.
    m_settings->setMenuRole(QAction::PreferencesRole);

    m_open = make("fileOpenAction", ctrl(Qt::Key_O), [this] { m_model.openImageFile(); });
    m_pasteImage
        = make("filePasteImageAction", ctrl(Qt::Key_V, true), [this] { m_model.processPasteboardImage(); });
    m_saveAs = make("fileSaveAsAction", ctrl(Qt::Key_S), [this] { m_model.saveAsFile(); });
    m_overwrite = make("fileOverwriteAction", QKeySequence(), [this] { m_model.overwriteOriginalFile(); });
    m_copyImage
        = make("fileCopyImageAction", ctrl(Qt::Key_C, true), [this] { m_model.copyRedactedToPasteboard(); });
    m_quit = make("quitAction", standard(QKeySequence::Quit, ctrl(Qt::Key_Q)), [this] {
        if (m_hooks.quit)
            m_hooks.quit();
    });
    m_quit->setMenuRole(QAction::QuitRole);

    m_zoomFit
        = make("viewZoomFitAction", ctrl(Qt::Key_0), [this] { m_model.setCanvasZoomCommand(Zoom::fit); });
    m_zoomActual = make(
        "viewZoomActualAction", ctrl(Qt::Key_1), [this] { m_model.setCanvasZoomCommand(Zoom::actual); });
    m_zoomIn = make(
        "viewZoomInAction", ctrl(Qt::Key_Equal), [this] { m_model.setCanvasZoomCommand(Zoom::zoomIn); });
    m_zoomOut = make(
        "viewZoomOutAction", ctrl(Qt::Key_Minus), [this] { m_model.setCanvasZoomCommand(Zoom::zoomOut); });
    // Flips the value the model holds at that moment, not one kept in the action, so a change made
    // elsewhere is respected.
    m_compare = make("viewCompareAction", ctrl(Qt::Key_P),
        [this] { m_model.setPreviewOriginal(!m_model.previewOriginal()); });
    m_draw = make("viewDrawAction", QKeySequence(), [this] { m_model.setIsDrawMode(!m_model.isDrawMode()); });

    m_help = make("helpAction", QKeySequence(), [this] { showHelp(); });
    m_replayOnboarding = make("helpReplayOnboardingAction", QKeySequence(), [] { requestOnboarding(); });

    // The braced list deduces a single element type, so a signal with a different signature needs
    // a connect of its own.
    for (auto signal :
        { &AppViewModel::canUndoChanged, &AppViewModel::canRedoChanged, &AppViewModel::originalCGImageChanged,
            &AppViewModel::redactedCGImageChanged, &AppViewModel::sourceFileURLChanged })
        connect(&m_model, signal, this, &CommandActions::refresh);
    connect(&LocalizationStore::shared(), &LocalizationStore::languageChanged, this,
        &CommandActions::retranslate);
    // make() sets no text and leaves actions enabled, so without these two first calls the items
    // would be blank and Save As would be offered before there is an image.
    retranslate();
    refresh();
}

// Kept by hand, since make() records nothing: a new action has to be added here and to the table
// in retranslate().
QList<QAction *> CommandActions::all() const
{
    return { m_open, m_pasteImage, m_saveAs, m_overwrite, m_copyImage, m_quit, m_undo, m_redo, m_settings,
        m_zoomFit, m_zoomActual, m_zoomIn, m_zoomOut, m_compare, m_draw, m_help, m_replayOnboarding };
}

void CommandActions::showHelp()
{
    if (m_hooks.alerts)
        m_hooks.alerts->inform(L10n::tr(QStringLiteral("help.title")), L10n::tr(QStringLiteral("help.body")));
}

void CommandActions::requestOnboarding()
{
    // Set before the notification goes out, so that an observer reading the flag in response
    // already finds it true.
    OnboardingPrefs::setPendingShow(true);
    NotificationCenter::defaultCenter().post(OnboardingPrefs::showRequested);
}

// The new action is a child of this object and is deleted with it. It comes back without a text,
// which retranslate() supplies.
QAction *CommandActions::make(
    const char *objectName, const QKeySequence &shortcut, std::function<void()> trigger)
{
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setShortcut(shortcut);
    // Menus show no icons; the toolbar shows the icon of the commands it carries.
    action->setIconVisibleInMenu(false);
    // With `this` as context the connection ends when this object is destroyed, so the trigger
    // cannot run on a dead one. The signal's checked argument is dropped.
    connect(action, &QAction::triggered, this, std::move(trigger));
    return action;
}

void CommandActions::retranslate()
{
    const std::pair<QAction *, const char *> texts[] = {
        { m_undo, "edit.undo" },
        { m_redo, "edit.redo" },
        { m_settings, "menu.settings" },
        { m_open, "file.open" },
        { m_pasteImage, "file.pasteImage" },
        { m_saveAs, "toolbar.saveAs" },
        { m_overwrite, "toolbar.overwrite" },
        { m_copyImage, "toolbar.copyImage" },
        { m_quit, "menu.quit" },
        { m_zoomFit, "zoom.fit" },
        { m_zoomActual, "zoom.actual" },
        { m_zoomIn, "zoom.in" },
        { m_zoomOut, "zoom.out" },
        { m_compare, "view.compare" },
        { m_draw, "view.draw" },
        { m_help, "help.menu" },
        { m_replayOnboarding, "onboarding.replay" },
    };
    // Looks every key up again on each call, so the texts follow the language in force.
    for (const auto &[action, key] : texts)
        action->setText(L10n::tr(QString::fromLatin1(key)));
}

// Recomputes everything from the model on each call, so it does not matter which signal came or in
// what order. Open, paste, settings, quit, help and the onboarding replay are not touched and keep
// QAction's enabled default.
void CommandActions::refresh()
{
    const bool hasImage = !m_model.originalCGImage().isNull();
    // A masked image made for an earlier image (shown while a new one is recognised) is not one to save
    // or copy: the view model would do nothing with it.
    const bool hasMasked = !m_model.redactedCGImage().isNull() && m_model.findingsMatchImage();
    m_undo->setEnabled(m_model.canUndo());
    m_redo->setEnabled(m_model.canRedo());
    m_saveAs->setEnabled(hasMasked);
    m_overwrite->setEnabled(!m_model.sourceFileURL().isEmpty());
    m_copyImage->setEnabled(hasMasked);
    for (QAction *view : { m_zoomFit, m_zoomActual, m_zoomIn, m_zoomOut, m_compare, m_draw })
        view->setEnabled(hasImage);
}
