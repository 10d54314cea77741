// Cleaning up the findings of one detection: duplicates found by several sources, the per-line
// fragments of one match, and the user's on/off choices carried over to a fresh detection.

#include "detection/DetectionEngine.h"

#include <algorithm>
#include <cmath>

#include <QHash>

#include "model/Geometry.h"

namespace DetectionEngine {
namespace {

bool isDuplicate(const DetectedSensitiveItem &kept, const DetectedSensitiveItem &candidate)
{
    if (!Geometry::intersects(kept.pixelRect, candidate.pixelRect))
        return false;
    const double smaller = std::min(Geometry::area(kept.pixelRect), Geometry::area(candidate.pixelRect));
    if (smaller <= 0)
        return false;
    const double overlap = Geometry::area(*Geometry::intersection(kept.pixelRect, candidate.pixelRect));
    // Fragments of one match lie on neighbouring lines and may overlap; they are pieces, not copies.
    if (kept.matchGroupID && kept.matchGroupID == candidate.matchGroupID)
        return false;
    const double threshold = kept.ruleId == candidate.ruleId ? 0.8 : 0.35;
    return overlap / smaller >= threshold;
}

// Padding differs a little between the sources of one value (a pixel on either side), so "inside" and
// "beyond" allow for that much.
constexpr double kPaddingTolerance = 1.5;

// `outer` lies around `inner` and reaches beyond it somewhere: it covers more than `inner` does, and
// dropping it would leave that part of its value readable.
bool coversMoreThan(const QRectF &outer, const QRectF &inner)
{
    const QRectF o = outer.normalized();
    const QRectF i = inner.normalized();
    const bool inside = i.left() >= o.left() - kPaddingTolerance && i.right() <= o.right() + kPaddingTolerance
        && i.top() >= o.top() - kPaddingTolerance && i.bottom() <= o.bottom() + kPaddingTolerance;
    const bool reachesBeyond = o.left() < i.left() - kPaddingTolerance
        || o.right() > i.right() + kPaddingTolerance || o.top() < i.top() - kPaddingTolerance
        || o.bottom() > i.bottom() + kPaddingTolerance;
    return inside && reachesBeyond;
}

} // namespace

std::vector<DetectedSensitiveItem> deduplicateByOverlap(const std::vector<DetectedSensitiveItem> &items)
{
    std::vector<DetectedSensitiveItem> result;
    for (const DetectedSensitiveItem &candidate : items) {
        const double candidateArea = Geometry::area(candidate.pixelRect);
        std::vector<size_t> beaten;
        bool dropped = false;
        // The whole result is walked: a candidate may beat some findings and lose to another.
        for (size_t i = 0; i < result.size(); ++i) {
            const DetectedSensitiveItem &existing = result[i];
            if (!isDuplicate(existing, candidate))
                continue;
            const bool existingLoses = existing.priority != candidate.priority
                ? existing.priority < candidate.priority
                : Geometry::area(existing.pixelRect) < candidateArea;
            // A winner that lies inside the loser masks only part of it: the loser stays as well.
            if (existingLoses && !coversMoreThan(existing.pixelRect, candidate.pixelRect))
                beaten.push_back(i);
            else if (!existingLoses && !coversMoreThan(candidate.pixelRect, existing.pixelRect))
                dropped = true;
        }
        for (auto it = beaten.rbegin(); it != beaten.rend(); ++it)
            result.erase(result.begin() + std::ptrdiff_t(*it));
        if (!dropped)
            result.push_back(candidate);
    }
    return result;
}

std::vector<DetectedSensitiveItem> mergeAdjacentItems(
    const std::vector<DetectedSensitiveItem> &items, double gap)
{
    if (items.size() < 2)
        return items;

    // Only fragments of the current finding's own match can join it, so each pass looks at the
    // findings of that group alone, in list order; the others keep their order untouched.
    QHash<QUuid, std::vector<size_t>> byGroup;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].matchGroupID)
            byGroup[*items[i].matchGroupID].push_back(i);
    }

    std::vector<bool> taken(items.size(), false);
    std::vector<DetectedSensitiveItem> result;
    for (size_t i = 0; i < items.size(); ++i) {
        if (taken[i])
            continue;
        taken[i] = true;
        DetectedSensitiveItem current = items[i];
        if (current.matchGroupID) {
            const std::vector<size_t> &group = byGroup[*current.matchGroupID];
            // A fragment may come within reach only after the merged rectangle has grown, so passes repeat.
            bool tookAny = true;
            while (tookAny) {
                tookAny = false;
                for (size_t j : group) {
                    if (taken[j]
                        || !Geometry::intersects(
                            Geometry::insetBy(current.pixelRect, -gap, -gap), items[j].pixelRect))
                        continue;
                    current = unionOf(current, items[j]);
                    taken[j] = true;
                    tookAny = true;
                }
            }
        }
        result.push_back(std::move(current));
    }
    return result;
}

DetectedSensitiveItem unionOf(const DetectedSensitiveItem &first, const DetectedSensitiveItem &second)
{
    DetectedSensitiveItem merged = first;
    if (first.text != second.text) {
        const bool secondIsUpper = second.pixelRect.normalized().top() < first.pixelRect.normalized().top();
        merged.text = secondIsUpper ? second.text + u'\n' + first.text : first.text + u'\n' + second.text;
    }
    merged.pixelRect = Geometry::unite(first.pixelRect, second.pixelRect);
    merged.isEnabled = first.isEnabled && second.isEnabled;
    merged.priority = std::max(first.priority, second.priority);
    merged.confidence = first.confidence == DetectionConfidence::suspected
            || second.confidence == DetectionConfidence::suspected
        ? DetectionConfidence::suspected
        : DetectionConfidence::confirmed;
    return merged;
}

std::vector<DetectedSensitiveItem> carryOverEnabledStates(const std::vector<DetectedSensitiveItem> &from,
    const std::vector<DetectedSensitiveItem> &to, double tolerance)
{
    std::vector<DetectedSensitiveItem> result = to;
    for (DetectedSensitiveItem &fresh : result) {
        const QPointF centre = fresh.pixelRect.normalized().center();
        const auto previous = std::find_if(from.begin(), from.end(), [&](const DetectedSensitiveItem &old) {
            const QPointF oldCentre = old.pixelRect.normalized().center();
            return old.ruleId == fresh.ruleId && old.text == fresh.text
                && std::abs(oldCentre.x() - centre.x()) < tolerance
                && std::abs(oldCentre.y() - centre.y()) < tolerance;
        });
        if (previous != from.end())
            fresh.isEnabled = previous->isEnabled;
    }
    return result;
}

} // namespace DetectionEngine
