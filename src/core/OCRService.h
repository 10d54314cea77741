#pragma once

#include <optional>
#include <vector>

#include <QRectF>
#include <QString>
#include <QStringView>

#include "Models.h"

// Text and barcode recognition of one pixel image, and the rules that choose one reading per line and
// merge the two text passes (without and with language correction).
class OCRService
{
public:
    static OCRService &shared();

    OCRService(const OCRService &) = delete;
    OCRService &operator=(const OCRService &) = delete;

    // ---- Reading choice and pass merge ----------------------------------------------------------

    // Any scalar in U+4E00...U+9FFF.
    static bool containsCJK(QStringView text);
    // The reading carries a marker of a secret, a link, contact data or a long number.
    static bool isHighValueOCR(const QString &text);
    static int lineScore(const QString &text);
    // True when `candidate` is to replace `current`.
    static bool preferLine(const OCRTextLine &candidate, const OCRTextLine &current);
    // Index of the chosen reading among a line's candidate readings (most confident first; only the first
    // 8 are considered), or nothing when there is none.
    static std::optional<std::size_t> pickCandidate(const std::vector<QString> &topCandidates);
    // Whether two recognised boxes are the same physical line (symmetric).
    static bool isSameLine(const QRectF &a, const QRectF &b);
    // One line per physical line, sorted by top edge; `first` is the pass without language correction.
    static std::vector<OCRTextLine> mergePasses(
        const std::vector<OCRTextLine> &first, const std::vector<OCRTextLine> &second);

private:
    OCRService() = default;
};
