#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QUrl>
#include <QUuid>

#include "model/Models.h"
#include "recognition/RecognitionResult.h"
#include "state/SourceImage.h"

class Dialogs;
class Pasteboard;
class Scheduler;
class SceneRecognizer;

// The one state of the application: the image being worked on, its findings, the mask settings, the
// status and toast texts, the undo flags, the user's preferences and watchlist, and the recognition
// result of the last image. Views read it and call its operations; they keep no copy of it.
//
// Every published property P has P(), setP(value) and the signal PChanged(). A setter stores the value,
// runs its on-set action (storing a setting, re-detection) on every assignment, also when the value is
// unchanged, and then notifies.
//
// Each image brought in gets a generation. Findings, caches and the masked image belong to the image
// they were made for: results of an earlier image's recognition that end later are dropped, and
// outputs and clicks act only while the findings belong to the image shown.
class AppViewModel : public QObject
{
    Q_OBJECT

public:
    enum class CanvasZoomCommand { fit, actual, zoomIn, zoomOut };

    // The outside services the state works through. Any left out is the platform's own (dialogs: none
    // until setDialogs(), so open, save and overwrite do nothing before the shell supplies them).
    struct Services
    {
        SceneRecognizer *recognizer = nullptr;
        Pasteboard *pasteboard = nullptr;
        Scheduler *scheduler = nullptr;
        Dialogs *dialogs = nullptr;
    };

    // A snapshot of everything a mask edit can change; one undo step restores one of these.
    struct MaskEditState
    {
        std::vector<DetectedSensitiveItem> items;
        MaskStyle style = MaskStyle::solid;
        RedactionStrength blurStrength = RedactionStrength::standard;
        RedactionStrength pixelateStrength = RedactionStrength::standard;
        std::optional<QUuid> highlight;

        bool operator==(const MaskEditState &) const = default;
    };

    explicit AppViewModel(QObject *parent = nullptr);
    explicit AppViewModel(const Services &services, QObject *parent = nullptr);
    ~AppViewModel() override;

    void setDialogs(Dialogs *dialogs);

    // ---- Published properties --------------------------------------------------------------------

    const SourceImage &originalNSImage() const { return m_originalNSImage; }
    void setOriginalNSImage(const SourceImage &image);
    // The pixel image of the image shown; null while no image is loaded.
    const QImage &originalCGImage() const { return m_originalCGImage; }
    void setOriginalCGImage(const QImage &image);
    // The masked result of the last render; null when there is none.
    const QImage &redactedCGImage() const { return m_redactedCGImage; }
    void setRedactedCGImage(const QImage &image);
    const std::vector<DetectedSensitiveItem> &detectedItems() const { return m_detectedItems; }
    void setDetectedItems(const std::vector<DetectedSensitiveItem> &items);
    bool isProcessing() const { return m_isProcessing; }
    void setIsProcessing(bool processing);
    MaskStyle selectedStyle() const { return m_selectedStyle; }
    void setSelectedStyle(MaskStyle style);
    RedactionStrength blurStrength() const { return m_blurStrength; }
    void setBlurStrength(RedactionStrength strength);
    RedactionStrength pixelateStrength() const { return m_pixelateStrength; }
    void setPixelateStrength(RedactionStrength strength);
    const QString &statusMessage() const { return m_statusMessage; }
    void setStatusMessage(const QString &message);
    bool showToast() const { return m_showToast; }
    void setShowToast(bool show);
    const QString &toastMessage() const { return m_toastMessage; }
    void setToastMessage(const QString &message);
    // The file the image came from; empty for pasted and dropped images.
    const QUrl &sourceFileURL() const { return m_sourceFileURL; }
    void setSourceFileURL(const QUrl &url);
    const std::optional<QUuid> &highlightedItemID() const { return m_highlightedItemID; }
    void setHighlightedItemID(const std::optional<QUuid> &id);
    const QStringList &watchlist() const { return m_watchlist; }
    void setWatchlist(const QStringList &watchlist);
    bool enableSemanticSuggestions() const { return m_enableSemanticSuggestions; }
    void setEnableSemanticSuggestions(bool enable);
    const QString &semanticStatusMessage() const { return m_semanticStatusMessage; }
    void setSemanticStatusMessage(const QString &message);
    bool isSemanticRunning() const { return m_isSemanticRunning; }
    void setIsSemanticRunning(bool running);
    bool previewOriginal() const { return m_previewOriginal; }
    void setPreviewOriginal(bool preview);
    bool isDrawMode() const { return m_isDrawMode; }
    void setIsDrawMode(bool drawMode);
    // A pending one-shot request to the canvas, which applies it and sets it back to nothing.
    const std::optional<CanvasZoomCommand> &canvasZoomCommand() const { return m_canvasZoomCommand; }
    void setCanvasZoomCommand(const std::optional<CanvasZoomCommand> &command);
    bool canUndo() const { return m_canUndo; }
    void setCanUndo(bool canUndo);
    bool canRedo() const { return m_canRedo; }
    void setCanRedo(bool canRedo);
    const QString &watchlistDraft() const { return m_watchlistDraft; }
    void setWatchlistDraft(const QString &draft);
    bool defaultZoomIsActual() const { return m_defaultZoomIsActual; }
    void setDefaultZoomIsActual(bool actual);
    bool enableDevSecrets() const { return m_enableDevSecrets; }
    void setEnableDevSecrets(bool enable);
    bool enableChinesePII() const { return m_enableChinesePII; }
    void setEnableChinesePII(bool enable);
    bool enableGeneralPII() const { return m_enableGeneralPII; }
    void setEnableGeneralPII(bool enable);
    bool enableNetwork() const { return m_enableNetwork; }
    void setEnableNetwork(bool enable);
    bool syntheticKeepOriginalEdges() const { return m_syntheticKeepOriginalEdges; }
    void setSyntheticKeepOriginalEdges(bool keep);

    // The undo history of the main window (held weakly); the Edit menu sends undo and redo to it.
    QUndoStack *undoManager() const { return m_undoManager; }

    // ---- Preferences and watchlist ---------------------------------------------------------------

    void addToWatchlist(const QString &term);
    void removeFromWatchlist(const QString &term);
    // Puts the idle texts back in the current interface language.
    void refreshIdleStatusIfNeeded();

    // ---- The road from an image to the masked image ----------------------------------------------

    // Publishes the image and recognises it in the background; detection, rendering and the status
    // follow on the main thread. `sourceFile`, when given, becomes sourceFileURL once the image has
    // converted (an image that does not convert leaves it as it was). The completion runs only when the
    // findings are published.
    void processImage(const SourceImage &image, bool preserveManualItems, bool runSemantic,
        std::function<void()> completion = {}, std::optional<QUrl> sourceFile = std::nullopt);
    void renderOutput();

    // ---- Mask edits and undo ---------------------------------------------------------------------

    void attachUndoManager(QUndoStack *undoManager);
    void handleCanvasClick(QPointF pixelPoint);
    void addManualMask(QRectF pixelRect);
    void toggleItem(const QUuid &id);
    void removeItem(const QUuid &id);
    void selectStyle(MaskStyle style);
    void selectStrength(RedactionStrength strength);
    void setAllItems(bool enabled);
    void toggleHighlight(const QUuid &id);
    void undo();
    void redo();

    // ---- Images in and out -----------------------------------------------------------------------

    void processPasteboardImage();
    // Masks the image on the clipboard and writes the result back; `completion` gets true once the
    // clipboard holds the masked image, false when there was no image or the write failed.
    void maskClipboardSilently(std::function<void(bool)> completion = {});
    void copyRedactedToPasteboard();
    void openImageFile();
    void processImageFile(const QUrl &url);
    void saveAsFile();
    void overwriteOriginalFile();

    // Whether the findings (and so the masked image) belong to the image shown; false while a newly
    // brought-in image is still being recognised, or after its recognition failed.
    bool findingsMatchImage() const { return m_itemsGeneration == m_imageGeneration; }

Q_SIGNALS:
    void originalNSImageChanged();
    void originalCGImageChanged();
    void redactedCGImageChanged();
    void detectedItemsChanged();
    void isProcessingChanged();
    void selectedStyleChanged();
    void blurStrengthChanged();
    void pixelateStrengthChanged();
    void statusMessageChanged();
    void showToastChanged();
    void toastMessageChanged();
    void sourceFileURLChanged();
    void highlightedItemIDChanged();
    void watchlistChanged();
    void enableSemanticSuggestionsChanged();
    void semanticStatusMessageChanged();
    void isSemanticRunningChanged();
    void previewOriginalChanged();
    void isDrawModeChanged();
    void canvasZoomCommandChanged();
    void canUndoChanged();
    void canRedoChanged();
    void watchlistDraftChanged();
    void defaultZoomIsActualChanged();
    void enableDevSecretsChanged();
    void enableChinesePIIChanged();
    void enableGeneralPIIChanged();
    void enableNetworkChanged();
    void syntheticKeepOriginalEdgesChanged();

private:
    friend class MaskEditCommand;

    // Settings and toast (AppViewModel.cpp).
    void loadSettings();
    void persistWatchlist();
    void toast(const QString &message);
    static MaskStyle maskStyle(const QString &word);

    // The road (AppViewModelRoad.cpp).
    bool startRun(const SourceImage &image, bool preserveManualItems, bool runSemantic,
        std::function<void()> completion, std::optional<QUrl> sourceFile, bool newImage);
    void finishRun(quint64 run, quint64 generation, const RecognitionResult<VisionScene> &result,
        const std::vector<DetectedSensitiveItem> &keptMasks, bool preserveManualItems, bool runSemantic,
        const std::function<void()> &completion);
    void refreshDetection();
    CategorySet currentAllowedCategories() const;
    void scheduleSemanticSuggestions();
    void clearUndoHistory();

    // Edits and undo (AppViewModelEdits.cpp).
    void refreshUndoFlags();
    MaskEditState currentMaskEditState() const;
    void performMaskEdit(const QString &actionKey, const std::function<void()> &body);
    void restoreMaskEdit(const MaskEditState &state);
    void toggleItemBody(const QUuid &id);
    void removeItemBody(const QUuid &id);

    // Input and output (AppViewModelInputOutput.cpp).
    bool writeImage(const QImage &image, const QUrl &url);
    bool copyToPasteboard();

    Services m_services;

    SourceImage m_originalNSImage;
    QImage m_originalCGImage;
    QImage m_redactedCGImage;
    std::vector<DetectedSensitiveItem> m_detectedItems;
    bool m_isProcessing = false;
    MaskStyle m_selectedStyle = MaskStyle::solid;
    RedactionStrength m_blurStrength = RedactionStrength::standard;
    RedactionStrength m_pixelateStrength = RedactionStrength::standard;
    QString m_statusMessage;
    bool m_showToast = false;
    QString m_toastMessage;
    QUrl m_sourceFileURL;
    std::optional<QUuid> m_highlightedItemID;
    std::vector<OCRTextLine> m_cachedOCRLines;
    std::vector<DetectedBarcode> m_cachedBarcodes;
    QStringList m_watchlist;
    bool m_enableSemanticSuggestions = true;
    QString m_semanticStatusMessage;
    bool m_isSemanticRunning = false;
    bool m_previewOriginal = false;
    bool m_isDrawMode = false;
    std::optional<CanvasZoomCommand> m_canvasZoomCommand;
    bool m_canUndo = false;
    bool m_canRedo = false;
    QPointer<QUndoStack> m_undoManager;
    std::vector<QMetaObject::Connection> m_undoObservers;
    bool m_isRestoringMaskEdit = false;
    QString m_watchlistDraft;
    bool m_defaultZoomIsActual = false;
    bool m_enableDevSecrets = true;
    bool m_enableChinesePII = true;
    bool m_enableGeneralPII = true;
    bool m_enableNetwork = true;
    bool m_syntheticKeepOriginalEdges = false;

    // Generations: of the image shown, of the image the findings and the caches were made for, and the
    // number of the latest recognition started (only its result is published).
    quint64 m_imageGeneration = 0;
    quint64 m_itemsGeneration = 0;
    quint64 m_cacheGeneration = 0;
    quint64 m_latestRun = 0;
    // The latest recognition started; cancelled when a later run replaces it.
    QFuture<RecognitionResult<VisionScene>> m_runningRecognition;
};
