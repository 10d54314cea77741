/*
 * Shows the view model's masked image with a toolbar and a status line, keeping no copy of the
 * model's state. Toolbar actions call the model, its change signals lead back to refresh, and
 * refresh reads everything again and redraws the image. Texts take a separate path through
 * retranslate, run at construction and on each language change.
 */
#include "shell/PlainWindow.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include "state/AppViewModel.h"
#include "state/L10n.h"
#include "state/LocalizationStore.h"

PlainWindow::PlainWindow(AppViewModel &model, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("plainWindow"));
    resize(1000, 680);
    setMinimumSize(850, 550);

    QToolBar *toolbar = addToolBar(QString());
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The shortcuts belong to the window's menus.
    const auto addCommand = [&](const char *name, const QKeySequence &, auto call) {
        QAction *action = toolbar->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, call);
        return action;
    };
    m_open = addCommand("openAction", QKeySequence::Open, [this] { m_model.openImageFile(); });
    m_paste = addCommand("pasteAction", QKeySequence::Paste, [this] { m_model.processPasteboardImage(); });
    m_copy = addCommand("copyImageAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        [this] { m_model.copyRedactedToPasteboard(); });
    m_saveAs = addCommand("saveAsAction", QKeySequence::SaveAs, [this] { m_model.saveAsFile(); });
    m_overwrite = addCommand("overwriteAction", QKeySequence(), [this] { m_model.overwriteOriginalFile(); });
    toolbar->addSeparator();
    m_undo = addCommand("undoAction", QKeySequence::Undo, [this] { m_model.undo(); });
    m_redo = addCommand("redoAction", QKeySequence::Redo, [this] { m_model.redo(); });

    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("maskedImage"));
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea;
    // The label has no parent until here: the scroll area takes ownership of it, and the window
    // then takes the scroll area.
    m_scroll->setWidget(m_image);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_scroll);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_toast = new QLabel;
    m_toast->setObjectName(QStringLiteral("toast"));
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_toast);

    // The list deduces one pointer type, so a signal with a different signature needs a connect of
    // its own.
    for (auto signal : { &AppViewModel::redactedCGImageChanged, &AppViewModel::statusMessageChanged,
             &AppViewModel::showToastChanged, &AppViewModel::toastMessageChanged,
             &AppViewModel::canUndoChanged, &AppViewModel::canRedoChanged,
             &AppViewModel::sourceFileURLChanged, &AppViewModel::isProcessingChanged })
        connect(&m_model, signal, this, &PlainWindow::refresh);
    connect(&LocalizationStore::shared(), &LocalizationStore::languageChanged, this, [this] {
        retranslate();
        // The status line's text comes from the model and retranslate doesn't touch it, so the
        // model is asked separately.
        m_model.refreshIdleStatusIfNeeded();
    });

    // Attached before the first refresh, which reads canUndo and canRedo. Both calls below use the
    // actions and labels, so they must stay after the creation of those.
    m_model.attachUndoManager(&m_undoStack);
    retranslate();
    refresh();
}

void PlainWindow::retranslate()
{
    setWindowTitle(L10n::tr(QStringLiteral("app.name")));
    const std::pair<QAction *, const char *> texts[] = { { m_open, "toolbar.open" },
        { m_paste, "toolbar.paste" }, { m_copy, "toolbar.copyImage" }, { m_saveAs, "toolbar.saveAs" },
        { m_overwrite, "toolbar.overwrite" }, { m_undo, "edit.undo" }, { m_redo, "edit.redo" } };
    for (const auto &[action, key] : texts) {
        action->setText(L10n::tr(QString::fromLatin1(key)));
        action->setToolTip(action->text());
    }
}

void PlainWindow::refresh()
{
    // An image alone is not enough: copying and saving stay disabled while the findings don't
    // match it. Overwriting also needs a source path, so an image without one can be saved as a
    // new file but not overwritten.
    const bool hasOutput = !m_model.redactedCGImage().isNull() && m_model.findingsMatchImage();
    m_copy->setEnabled(hasOutput);
    m_saveAs->setEnabled(hasOutput);
    m_overwrite->setEnabled(hasOutput && !m_model.sourceFileURL().isEmpty());
    m_undo->setEnabled(m_model.canUndo());
    m_redo->setEnabled(m_model.canRedo());
    m_status->setText(m_model.statusMessage());
    m_toast->setText(m_model.showToast() ? m_model.toastMessage() : QString());
    showImage();
}

void PlainWindow::showImage()
{
    const QImage &masked = m_model.redactedCGImage();
    if (masked.isNull()) {
        // Clears the previous picture, which the label would otherwise go on showing.
        m_image->setPixmap(QPixmap());
        return;
    }
    // Fitted into the window (never enlarged), sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    // Counted in device pixels. With a 984 by 600 viewport at ratio 2 this is 1936 by 1168: a 3872
    // by 1000 image shrinks to 1936 by 500 and takes up 968 by 250 on screen, while one of 400 by
    // 300 keeps its pixels and takes up 200 by 150.
    const QSize available = (m_scroll->viewport()->size() - QSize(16, 16)) * ratio;
    QImage shown = masked;
    if (masked.width() > available.width() || masked.height() > available.height())
        shown = masked.scaled(available, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(shown);
    pixmap.setDevicePixelRatio(ratio);
    m_image->setPixmap(pixmap);
}

void PlainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Scales from the model's full image, not from the pixmap on show, so repeated resizing
    // doesn't add up losses.
    showImage();
}
