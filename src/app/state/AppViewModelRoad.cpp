// The road from an image to the masked image: recognition in the background, detection, the user's own
// masks, rendering and the status texts; re-detection on the cached recognition result.
#include "state/AppViewModel.h"

#include <exception>

#include <QUndoStack>

#include "detection/DetectionEngine.h"
#include "render/ImageRedactionRenderer.h"
#include "state/L10n.h"
#include "state/SceneRecognizer.h"

namespace {

const QString kManualRule = QStringLiteral("manual");
const QString kClickRule = QStringLiteral("ocr_click");
const QString kSemanticRule = QStringLiteral("semantic_llm");

constexpr double kCarryOverTolerance = 8.0;

std::vector<QString> toVector(const QStringList &list)
{
    return std::vector<QString>(list.cbegin(), list.cend());
}

using SceneFuture = QFuture<RecognitionResult<VisionScene>>;

RecognitionError cancelledRecognition()
{
    return RecognitionError { QStringLiteral("The recognition was cancelled.") };
}

// What a finished recognition amounts to. One that threw or was cancelled has no result to publish, yet
// it ends the run all the same: as an error, never as a busy state left standing.
RecognitionResult<VisionScene> outcomeOf(SceneFuture future)
{
    try {
        future.waitForFinished(); // rethrows what the recognition threw
    } catch (const std::exception &error) {
        return RecognitionError { QString::fromLocal8Bit(error.what()) };
    } catch (...) {
        return RecognitionError { QStringLiteral("The recognition stopped with an unexpected error.") };
    }
    if (future.isCanceled() || future.resultCount() == 0)
        return cancelledRecognition();
    return future.result();
}

} // namespace

void AppViewModel::processImage(const SourceImage &image, bool preserveManualItems, bool runSemantic,
    std::function<void()> completion, std::optional<QUrl> sourceFile)
{
    startRun(image, preserveManualItems, runSemantic, std::move(completion), std::move(sourceFile), true);
}

bool AppViewModel::startRun(const SourceImage &image, bool preserveManualItems, bool runSemantic,
    std::function<void()> completion, std::optional<QUrl> sourceFile, bool newImage)
{
    const QImage pixels = largestBitmap(image);
    if (pixels.isNull()) {
        setStatusMessage(L10n::tr(QStringLiteral("status.badImage")));
        return false;
    }
    // Only now that the image has converted may the source file change: a rejected file never becomes
    // the file that overwriting would write the shown image over.
    if (sourceFile)
        setSourceFileURL(*sourceFile);
    if (newImage)
        ++m_imageGeneration;

    setOriginalNSImage(image);
    setOriginalCGImage(pixels);
    setIsProcessing(true);
    setStatusMessage(L10n::tr(QStringLiteral("status.scanning")));

    std::vector<DetectedSensitiveItem> keptMasks;
    if (preserveManualItems) {
        for (const DetectedSensitiveItem &item : m_detectedItems) {
            if (item.ruleId == kManualRule || item.ruleId == kClickRule)
                keptMasks.push_back(item);
        }
    }

    const quint64 run = ++m_latestRun;
    const quint64 generation = m_imageGeneration;
    const auto finish = [this, run, generation, keptMasks = std::move(keptMasks), preserveManualItems,
                            runSemantic, completion = std::move(completion)](
                            const RecognitionResult<VisionScene> &result) {
        finishRun(run, generation, result, keptMasks, preserveManualItems, runSemantic, completion);
    };
    // The recognition this run replaces reads no further line: its result would never be shown, and the
    // engines it holds are this run's to read with. Only one still running is cancelled: the handlers
    // chained to one that has ended are gone, and cancelling it would reach for them.
    if (!m_runningRecognition.isFinished())
        m_runningRecognition.cancel();
    m_runningRecognition = m_services.recognizer->recognizeScene(pixels);
    // A cancelled recognition skips the continuation and reaches only the handler after it.
    m_runningRecognition
        .then(this, [finish](SceneFuture done) { finish(outcomeOf(done)); })
        .onCanceled(this, [finish] { finish(cancelledRecognition()); });
    return true;
}

void AppViewModel::finishRun(quint64 run, quint64 generation, const RecognitionResult<VisionScene> &result,
    const std::vector<DetectedSensitiveItem> &keptMasks, bool preserveManualItems, bool runSemantic,
    const std::function<void()> &completion)
{
    // A later run (of a newer image, or of this one again) has been started: its result is the one
    // that counts, and it also ends the busy state.
    if (run != m_latestRun)
        return;

    if (!result) {
        setIsProcessing(false);
        if (!findingsMatchImage()) {
            // The findings and the masked image still shown are the previous image's: they must not
            // pass for this image's result, and neither may undo steps that would restore them.
            m_cachedOCRLines.clear();
            m_cachedBarcodes.clear();
            m_cacheGeneration = m_imageGeneration;
            m_itemsGeneration = m_imageGeneration;
            setHighlightedItemID(std::nullopt);
            setDetectedItems({});
            setRedactedCGImage(QImage());
            clearUndoHistory();
        }
        setStatusMessage(L10n::tr(QStringLiteral("status.error")).arg(result.error().message));
        return;
    }

    const VisionScene &scene = result.value();
    m_cachedOCRLines = scene.lines;
    m_cachedBarcodes = scene.barcodes;
    m_cacheGeneration = generation;

    std::vector<DetectedSensitiveItem> items = DetectionEngine::detect(scene.lines,
        currentAllowedCategories(), toVector(m_watchlist), scene.barcodes, m_syntheticKeepOriginalEdges);
    const qsizetype detectedCount = qsizetype(items.size());
    setHighlightedItemID(std::nullopt);
    items.insert(items.end(), keptMasks.begin(), keptMasks.end());
    m_itemsGeneration = generation;
    setDetectedItems(items);
    setIsProcessing(false);
    renderOutput();
    if (!preserveManualItems)
        clearUndoHistory();
    setStatusMessage(L10n::tr(QStringLiteral("status.done")).arg(detectedCount));
    if (runSemantic)
        scheduleSemanticSuggestions();
    if (completion)
        completion();
}

void AppViewModel::renderOutput()
{
    if (m_originalCGImage.isNull())
        return;
    // The findings of another image are never drawn onto this one; its own arrive with its recognition.
    if (!findingsMatchImage())
        return;
    const RedactionStrength strength
        = m_selectedStyle == MaskStyle::blur ? m_blurStrength : m_pixelateStrength;
    const std::optional<QImage> rendered = ImageRedactionRenderer::shared().renderRedactedImage(
        m_originalCGImage, m_detectedItems, m_selectedStyle, strength);
    setRedactedCGImage(rendered.value_or(QImage()));
}

void AppViewModel::refreshDetection()
{
    clearUndoHistory();
    if (m_originalCGImage.isNull())
        return;
    // The caches are an earlier image's while the shown image is still being recognised; that
    // recognition detects with the settings of the moment it ends.
    if (m_cacheGeneration != m_imageGeneration)
        return;
    if (m_cachedOCRLines.empty() && m_cachedBarcodes.empty()) {
        if (!m_originalNSImage.isEmpty())
            startRun(m_originalNSImage, true, true, {}, std::nullopt, false);
        return;
    }

    const std::vector<DetectedSensitiveItem> detected = DetectionEngine::detect(m_cachedOCRLines,
        currentAllowedCategories(), toVector(m_watchlist), m_cachedBarcodes, m_syntheticKeepOriginalEdges);
    std::vector<DetectedSensitiveItem> items
        = DetectionEngine::carryOverEnabledStates(m_detectedItems, detected, kCarryOverTolerance);
    const qsizetype detectedCount = qsizetype(items.size());
    for (const DetectedSensitiveItem &item : m_detectedItems) {
        if (item.ruleId == kManualRule || item.ruleId == kClickRule || item.ruleId == kSemanticRule)
            items.push_back(item);
    }
    setHighlightedItemID(std::nullopt);
    setDetectedItems(items);
    renderOutput();
    setStatusMessage(L10n::tr(QStringLiteral("status.filtered")).arg(detectedCount));
}

CategorySet AppViewModel::currentAllowedCategories() const
{
    CategorySet allowed;
    if (m_enableDevSecrets)
        allowed.insert(RedactCategory::devSecret);
    if (m_enableChinesePII)
        allowed.insert(RedactCategory::chinesePII);
    if (m_enableGeneralPII)
        allowed.insert(RedactCategory::generalPII);
    if (m_enableNetwork)
        allowed.insert(RedactCategory::network);
    return allowed;
}

void AppViewModel::scheduleSemanticSuggestions()
{
    // No suggestion work exists on this platform; the switch is kept and the status says so.
    setSemanticStatusMessage(L10n::tr(QStringLiteral("semantic.unsupported")));
    setIsSemanticRunning(false);
}

void AppViewModel::clearUndoHistory()
{
    if (m_undoManager)
        m_undoManager->clear();
    refreshUndoFlags();
}
