#pragma once

#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

#include "model/Models.h"
#include "text/Text.h"

// Turns recognised lines and barcodes into findings: joins and glues the lines, runs the rule engine,
// maps text ranges to pixel rectangles, de-duplicates, merges and grades. Stateless functions only.
namespace DetectionEngine {

// ---- Line aggregation and continuation gluing ---------------------------------------------------

struct LineSpan
{
    OCRTextLine line;
    qsizetype utf16Start = 0; // where the line's text begins in the aggregated text
    qsizetype utf16End = 0; // just past it
    bool operator==(const LineSpan &) const = default;
};

struct Aggregation
{
    QString text;
    std::vector<LineSpan> spans; // one per input line, in text order (the glued text keeps a column together)
    bool operator==(const Aggregation &) const = default;
};

Aggregation aggregate(const std::vector<OCRTextLine> &lines, const QString &separator);
Aggregation aggregateGluingContinuations(const std::vector<OCRTextLine> &lines);

bool shouldGlueLines(const QString &previous, const QString &next);
bool isUnfinishedURI(const QString &line);
bool isURIContinuation(const QString &line);
bool isJWTContinuation(const QString &line);
bool isUnfinishedPhone(const QString &line);
bool isPhoneContinuation(const QString &line);
bool isUnfinishedEmail(const QString &line);
bool isEmailContinuation(const QString &line);
bool isUnfinishedPrefixedSecret(const QString &line);
QString trailingDigitRun(const QString &line);

// ---- Text geometry ------------------------------------------------------------------------------

bool containsCJK(QStringView text);
double visualColumnWidth(QStringView character, double cjkAdvance = 2.0);
double visualColumns(QStringView text, double cjkAdvance = 2.0);

// The pixel rectangle of a character range of a line, estimated from character columns. Clipped to the
// line widened by 1 px on each side; should that leave nothing (only a non-finite line box can), the
// whole line rectangle is returned, so a mask never vanishes.
QRectF columnInterpolatedRect(const TextRange &range, const QString &text, const QRectF &lineRect);
// The same, refined by the glyph positions (one left edge per UTF-16 unit) where they are believable;
// the column estimate whenever they are not, including when the clipped result would be empty.
QRectF interpolatedRect(const TextRange &range, const QString &text, const QRectF &lineRect,
    const std::optional<std::vector<double>> &utf16MinX);

// The value part of a line: after the first "=" or ":", unquoted, up to white space.
std::optional<TextRange> valueRange(const QString &text);

struct ClickTarget
{
    OCRTextLine line;
    TextRange range;
    QString text;
    bool useFullLineRect = false;
};
std::optional<ClickTarget> clickTarget(const QPointF &pixelPoint, const std::vector<OCRTextLine> &lines);

// ---- Finding clean-up ---------------------------------------------------------------------------

std::vector<DetectedSensitiveItem> deduplicateByOverlap(const std::vector<DetectedSensitiveItem> &items);
std::vector<DetectedSensitiveItem> mergeAdjacentItems(
    const std::vector<DetectedSensitiveItem> &items, double gap);
// The merged finding of two fragments of one match (`union` is a keyword, hence the name).
DetectedSensitiveItem unionOf(const DetectedSensitiveItem &first, const DetectedSensitiveItem &second);
std::vector<DetectedSensitiveItem> carryOverEnabledStates(const std::vector<DetectedSensitiveItem> &from,
    const std::vector<DetectedSensitiveItem> &to, double tolerance);

// ---- The pipeline -------------------------------------------------------------------------------

std::vector<DetectedSensitiveItem> detect(const std::vector<OCRTextLine> &lines,
    const AllowedCategories &allowedCategories, const std::vector<QString> &watchlist,
    const std::vector<DetectedBarcode> &barcodes, bool preserveOriginalFragments);

DetectionConfidence confidence(const DetectedSensitiveItem &item);
bool isCodeLikeLine(const QString &text);

struct SemanticSuggestion
{
    QString text;
    QString reason;
};
std::vector<DetectedSensitiveItem> itemsFromSemanticSuggestions(
    const std::vector<SemanticSuggestion> &suggestions, const std::vector<OCRTextLine> &lines,
    const std::vector<DetectedSensitiveItem> &existing);

} // namespace DetectionEngine
