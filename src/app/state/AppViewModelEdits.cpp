// Mask edits, canvas clicks and undo. Every edit that changes the findings, the style, a strength or the
// highlight is one undo step holding the whole state from before it; undoing restores that state and
// keeps the state it replaced for redo, and so on in turn.
#include "state/AppViewModel.h"

#include <algorithm>

#include <QUndoCommand>
#include <QUndoStack>

#include "detection/DetectionEngine.h"
#include "model/Geometry.h"
#include "state/L10n.h"
#include "text/Text.h"

namespace {

// With the limit at 40, recording a 41st step drops the oldest one from the bottom of the stack.
constexpr int kUndoLevels = 40;

// These two ids mark the masks the user made. AppViewModelRoad.cpp repeats the same strings to
// pick out the masks that must survive a re-detection, so both places have to change together.
const QString kClickRule = QStringLiteral("ocr_click");
const QString kManualRule = QStringLiteral("manual");
constexpr int kClickPriority = 22;
constexpr int kManualPriority = 30;

// Padding of a clicked mask around its line and in front of its value.
constexpr double kLinePaddingX = 10;
constexpr double kValuePaddingX = 14;
constexpr double kLinePaddingY = 8;

// Called on attachment and again before each push: a stack attached with steps already in it gets
// the limit only at the first push after it has been emptied.
void limitUndoLevels(QUndoStack &stack)
{
    // QUndoStack takes a new limit only while it is empty; it starts empty in the window and again after
    // every new image and re-detection, so the limit is in place before the first step is recorded.
    if (stack.count() == 0 && stack.undoLimit() != kUndoLevels)
        stack.setUndoLimit(kUndoLevels);
}

QString bullets(const QString &text)
{
    // The bullets follow the length of the text only between 4 and 12: a count of 2 gives 4, 7
    // gives 7 and 30 gives 12.
    const qsizetype count = std::clamp<qsizetype>(Text::characterCount(text), 4, 12);
    return QString(count, QChar(0x2022));
}

} // namespace

// One recorded step. It holds the state to restore next: undoing restores it and keeps the state it
// replaced, which the following redo restores in turn.
class MaskEditCommand : public QUndoCommand
{
public:
    // `state` is the state from before the edit, so the first undo has what it must restore;
    // `text` names the step on the stack.
    MaskEditCommand(AppViewModel *model, AppViewModel::MaskEditState state, const QString &text)
        : m_model(model)
        , m_state(std::move(state))
    {
        setText(text);
    }

    void undo() override { restore(); }

    void redo() override
    {
        // QUndoStack::push redoes at once, but the edit has already been made.
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        restore();
    }

private:
    // Swaps the held state with the current one, which lets one command serve both directions.
    // After an edit from A to B it holds A; undo puts A back and keeps B, and redo puts B back and
    // keeps A.
    void restore()
    {
        // The stack does not belong to the model, so a step can outlive it; the weak pointer is
        // then null and the step does nothing.
        if (!m_model)
            return;
        // Taken before the restore overwrites the model. m_state is replaced only afterwards,
        // because restoreMaskEdit() reads it by reference.
        AppViewModel::MaskEditState replaced = m_model->currentMaskEditState();
        m_model->restoreMaskEdit(m_state);
        m_state = std::move(replaced);
    }

    QPointer<AppViewModel> m_model;
    AppViewModel::MaskEditState m_state;
    // True until the redo() that push() makes itself; every later redo() is a real one.
    bool m_pushed = true;
};

// Makes this the stack that records and reports steps. Null detaches: the flags go false at once
// and later edits are made without being recorded. Steps on the previous stack are left there.
void AppViewModel::attachUndoManager(QUndoStack *undoManager)
{
    // Without this the previous stack would go on triggering refreshes, and attaching the same
    // stack twice would refresh twice for each signal.
    for (const QMetaObject::Connection &connection : m_undoObservers)
        disconnect(connection);
    m_undoObservers.clear();
    m_undoManager = undoManager;
    if (!undoManager) {
        setCanUndo(false);
        setCanRedo(false);
        return;
    }
    limitUndoLevels(*undoManager);
    // The stack reports a change after the step's own work has ended; the flags follow on the next turn.
    const auto refresh = [this] { refreshUndoFlags(); };
    m_undoObservers.push_back(
        connect(undoManager, &QUndoStack::canUndoChanged, this, refresh, Qt::QueuedConnection));
    m_undoObservers.push_back(
        connect(undoManager, &QUndoStack::canRedoChanged, this, refresh, Qt::QueuedConnection));
    m_undoObservers.push_back(
        connect(undoManager, &QUndoStack::indexChanged, this, refresh, Qt::QueuedConnection));
    // The queued refreshes come only with a later change, so a stack that already holds steps
    // needs its flags read now.
    refreshUndoFlags();
}

void AppViewModel::refreshUndoFlags()
{
    setCanUndo(m_undoManager && m_undoManager->canUndo());
    setCanRedo(m_undoManager && m_undoManager->canRedo());
}

AppViewModel::MaskEditState AppViewModel::currentMaskEditState() const
{
    // The order must match the fields of MaskEditState. The two strengths have the same type, so
    // swapping them would still compile.
    return { m_detectedItems, m_selectedStyle, m_blurStrength, m_pixelateStrength, m_highlightedItemID };
}

// Runs `body` at once and records one step if the state differs afterwards. The body has to make
// the whole edit, since a change made before or after it is not part of the step. `actionKey` is
// the text key of the step's name.
void AppViewModel::performMaskEdit(const QString &actionKey, const std::function<void()> &body)
{
    // A change that reacts to a restore is carried out but not recorded: a push in the middle of
    // the stack's own undo() or redo() would upset its steps.
    if (m_isRestoringMaskEdit) {
        body();
        return;
    }
    MaskEditState before = currentMaskEditState();
    body();
    // Choosing the style already selected, or toggling an unknown id, ends here and leaves no
    // empty step behind.
    if (currentMaskEditState() == before)
        return;
    if (m_undoManager) {
        limitUndoLevels(*m_undoManager);
        // The stack takes ownership of the command and drops any undone steps above it, so redo is
        // gone after a new edit.
        m_undoManager->push(new MaskEditCommand(this, std::move(before), L10n::tr(actionKey)));
    }
    refreshUndoFlags();
}

void AppViewModel::restoreMaskEdit(const MaskEditState &state)
{
    m_isRestoringMaskEdit = true;
    setDetectedItems(state.items);
    setSelectedStyle(state.style);
    setBlurStrength(state.blurStrength);
    setPixelateStrength(state.pixelateStrength);
    setHighlightedItemID(state.highlight);
    // Rendering follows once every value is in place, so the masked image is drawn from the whole
    // restored state and not from a mix of two.
    renderOutput();
    m_isRestoringMaskEdit = false;
    refreshUndoFlags();
}

// ---- The edits ------------------------------------------------------------------------------------

void AppViewModel::toggleItemBody(const QUuid &id)
{
    const auto found = std::find_if(m_detectedItems.begin(), m_detectedItems.end(),
        [&](const DetectedSensitiveItem &item) { return item.id == id; });
    if (found == m_detectedItems.end())
        return;
    std::vector<DetectedSensitiveItem> items = m_detectedItems;
    // `found` still points into m_detectedItems, which is unchanged so far; setDetectedItems()
    // replaces that list, so the iterator must not be used after it.
    items[std::size_t(found - m_detectedItems.begin())].isEnabled = !found->isEnabled;
    setDetectedItems(items);
    renderOutput();
}

void AppViewModel::removeItemBody(const QUuid &id)
{
    std::vector<DetectedSensitiveItem> items = m_detectedItems;
    std::erase_if(items, [&](const DetectedSensitiveItem &item) { return item.id == id; });
    setDetectedItems(items);
    // A highlight must not name an item that has left the list. As this happens inside the edit,
    // undoing brings back the item and its highlight together.
    if (m_highlightedItemID == id)
        setHighlightedItemID(std::nullopt);
    renderOutput();
}

void AppViewModel::toggleItem(const QUuid &id)
{
    performMaskEdit(QStringLiteral("undo.toggle"), [&] { toggleItemBody(id); });
}

void AppViewModel::removeItem(const QUuid &id)
{
    performMaskEdit(QStringLiteral("undo.delete"), [&] { removeItemBody(id); });
}

void AppViewModel::selectStyle(MaskStyle style)
{
    performMaskEdit(QStringLiteral("undo.style"), [&] {
        setSelectedStyle(style);
        renderOutput();
    });
}

void AppViewModel::selectStrength(RedactionStrength strength)
{
    // Blur and pixelate each keep their own strength, so changing one leaves the other as it was.
    // The other styles have none to set.
    if (m_selectedStyle != MaskStyle::blur && m_selectedStyle != MaskStyle::pixelate)
        return;
    performMaskEdit(QStringLiteral("undo.strength"), [&] {
        if (m_selectedStyle == MaskStyle::blur)
            setBlurStrength(strength);
        else
            setPixelateStrength(strength);
        renderOutput();
    });
}

void AppViewModel::setAllItems(bool enabled)
{
    // The whole list changes in one step, so a single undo brings back each item's own earlier
    // flag, not just the opposite of `enabled`.
    performMaskEdit(enabled ? QStringLiteral("undo.maskAll") : QStringLiteral("undo.showAll"), [&] {
        std::vector<DetectedSensitiveItem> items = m_detectedItems;
        for (DetectedSensitiveItem &item : items)
            item.isEnabled = enabled;
        setDetectedItems(items);
        renderOutput();
    });
}

void AppViewModel::addManualMask(QRectF pixelRect)
{
    // A rectangle drawn up or to the left arrives with negative sizes; one without area masks nothing
    // and would only add an empty entry to the list.
    const QRectF rect = pixelRect.normalized();
    // Written as a negated "greater than" so that a NaN size, which fails every such comparison,
    // is rejected too.
    if (!(rect.width() > 0 && rect.height() > 0))
        return;
    performMaskEdit(QStringLiteral("undo.draw"), [&] {
        DetectedSensitiveItem mask;
        mask.id = QUuid::createUuid();
        mask.ruleId = kManualRule;
        mask.ruleName = L10n::tr(QStringLiteral("status.manualName"));
        mask.category = RedactCategory::custom;
        // The sizes are cut to whole pixels for the text only: 120.8 by 40.3 reads 120 and 40,
        // while pixelRect keeps the fractions.
        mask.text = L10n::tr(QStringLiteral("status.manualText"))
                        .arg(QString::number(qint64(rect.width())), QString::number(qint64(rect.height())));
        mask.pixelRect = rect;
        mask.isEnabled = true;
        mask.priority = kManualPriority;
        mask.confidence = DetectionConfidence::confirmed;
        std::vector<DetectedSensitiveItem> items = m_detectedItems;
        items.push_back(mask);
        setDetectedItems(items);
        renderOutput();
    });
    setStatusMessage(L10n::tr(QStringLiteral("status.manualAdded")));
}

// Tries three things in order: toggle the finding under the point, else remove a click mask that
// overlaps the clicked text, else add a new mask over that text. A point with neither a finding
// nor text only clears the highlight.
void AppViewModel::handleCanvasClick(QPointF pixelPoint)
{
    // The point is in the pixels of the image shown; findings of an earlier image do not sit there.
    if (!findingsMatchImage())
        return;

    const DetectedSensitiveItem *smallest = nullptr;
    for (const DetectedSensitiveItem &item : m_detectedItems) {
        // The smallest area wins, so a finding lying inside a larger one can still be reached; of
        // equal areas the first in the list is kept.
        if (Geometry::contains(item.pixelRect, pixelPoint)
            && (!smallest || Geometry::area(item.pixelRect) < Geometry::area(smallest->pixelRect)))
            smallest = &item;
    }
    if (smallest) {
        // Copied because the edit replaces the list that `smallest` points into.
        const QUuid id = smallest->id;
        // Set before the snapshot is taken, so the highlight is not part of the step: undoing the
        // toggle leaves this item highlighted.
        setHighlightedItemID(id);
        performMaskEdit(QStringLiteral("undo.toggle"), [&] { toggleItemBody(id); });
        const auto found = std::find_if(m_detectedItems.cbegin(), m_detectedItems.cend(),
            [&](const DetectedSensitiveItem &item) { return item.id == id; });
        const bool masked = found != m_detectedItems.cend() && found->isEnabled;
        setStatusMessage(
            L10n::tr(masked ? QStringLiteral("status.masked") : QStringLiteral("status.revealed")));
        return;
    }

    const std::optional<DetectionEngine::ClickTarget> target
        = DetectionEngine::clickTarget(pixelPoint, m_cachedOCRLines);
    if (!target) {
        setHighlightedItemID(std::nullopt);
        return;
    }

    const QRectF line = target->line.pixelRect;
    // For a line at x 100, y 50, 200 wide and 20 high, the full-line case gives x 90, y 42, 220
    // wide and 36 high.
    QRectF clickRect;
    if (target->useFullLineRect) {
        clickRect = QRectF(line.x() - kLinePaddingX, line.y() - kLinePaddingY,
            line.width() + 2 * kLinePaddingX, line.height() + 2 * kLinePaddingY);
    } else {
        const QRectF value
            = DetectionEngine::interpolatedRect(target->range, target->line.text, line, std::nullopt);
        // The mask starts before the value but never further left than the full-line mask, and
        // runs to the line's end. With that same line, a value starting at 160 gives x 146 and
        // width 164; one starting at 102 would give 88 and is held at 90.
        const double x = std::max(line.left() - kLinePaddingX, value.left() - kValuePaddingX);
        clickRect = QRectF(x, line.top() - kLinePaddingY, line.right() + kLinePaddingX - x,
            line.height() + 2 * kLinePaddingY);
    }

    // A click on the mask itself was handled above as a toggle, so this finds a mask that the
    // point misses but the new rectangle would overlap. Only the first match is removed, and
    // findings of other rules do not count.
    const auto earlier = std::find_if(
        m_detectedItems.cbegin(), m_detectedItems.cend(), [&](const DetectedSensitiveItem &item) {
            return item.ruleId == kClickRule && Geometry::intersects(item.pixelRect, clickRect);
        });
    if (earlier != m_detectedItems.cend()) {
        const QUuid id = earlier->id;
        performMaskEdit(QStringLiteral("undo.delete"), [&] { removeItemBody(id); });
        setStatusMessage(L10n::tr(QStringLiteral("status.clickCleared")));
        return;
    }

    performMaskEdit(QStringLiteral("undo.click"), [&] {
        DetectedSensitiveItem mask;
        mask.id = QUuid::createUuid();
        mask.ruleId = kClickRule;
        mask.ruleName = L10n::tr(QStringLiteral("status.clickName"));
        mask.category = RedactCategory::custom;
        mask.text = target->text;
        mask.syntheticText = bullets(target->text);
        mask.pixelRect = clickRect;
        mask.isEnabled = true;
        mask.priority = kClickPriority;
        mask.confidence = DetectionConfidence::confirmed;
        std::vector<DetectedSensitiveItem> items = m_detectedItems;
        items.push_back(mask);
        setDetectedItems(items);
        // Set inside the edit, unlike the highlight of a toggle, so undoing takes away the mask
        // and its highlight together.
        setHighlightedItemID(mask.id);
        renderOutput();
    });
    setStatusMessage(L10n::tr(QStringLiteral("status.clickMasked")));
}

// Highlighting alone records no step, but the snapshot of a later edit includes it, so undoing
// that edit also puts back the highlight of that moment.
void AppViewModel::toggleHighlight(const QUuid &id)
{
    setHighlightedItemID(m_highlightedItemID == id ? std::nullopt : std::optional<QUuid>(id));
}

// The stack calls back into restoreMaskEdit() through the command; without a stack nothing
// happens.
void AppViewModel::undo()
{
    if (m_undoManager)
        m_undoManager->undo();
}

void AppViewModel::redo()
{
    if (m_undoManager)
        m_undoManager->redo();
}
