/*
 * Compares the model values field by field and converts the enums to and from their raw strings.
 * Each toRawValue overload is the single place where an enum's strings are written; the matching
 * reader hands a list of cases to fromRaw, which searches those same strings. A string that
 * matches no case gives nothing rather than a default, so callers must handle the empty optional.
 */
#include "model/Models.h"

bool exactlyEqual(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

bool OCRTextLine::operator==(const OCRTextLine &other) const
{
    return text == other.text && exactlyEqual(pixelRect, other.pixelRect) && utf16MinX == other.utf16MinX;
}

bool DetectedBarcode::operator==(const DetectedBarcode &other) const
{
    return symbology == other.symbology && exactlyEqual(pixelRect, other.pixelRect) && isQR == other.isQR;
}

// Every field takes part, the id and the enabled flag included, so two findings of the same text
// with different ids are unequal. A field added to the struct must be added here by hand.
bool DetectedSensitiveItem::operator==(const DetectedSensitiveItem &other) const
{
    return id == other.id && ruleId == other.ruleId && ruleName == other.ruleName
        && category == other.category && text == other.text && syntheticText == other.syntheticText
        && exactlyEqual(pixelRect, other.pixelRect) && isEnabled == other.isEnabled
        && priority == other.priority && matchGroupID == other.matchGroupID && confidence == other.confidence;
}

namespace {

// Tries the cases in order and compares exactly, so "Network" does not give
// RedactCategory::network. A case left out of the array can be written by toRawValue but not read
// back.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const std::array<Enum, N> &cases, const QString &raw)
{
    for (Enum value : cases) {
        if (toRawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace

QString toRawValue(RedactCategory category)
{
    switch (category) {
    case RedactCategory::devSecret:
        return QStringLiteral("dev_secret");
    case RedactCategory::chinesePII:
        return QStringLiteral("chinese_pii");
    case RedactCategory::generalPII:
        return QStringLiteral("general_pii");
    case RedactCategory::network:
        return QStringLiteral("network");
    case RedactCategory::custom:
        return QStringLiteral("custom");
    }
    // Reached only for a value outside the enumerators, which gives a null string. The switch has
    // no default, which lets compilers warn when a new case is not handled.
    return {};
}

std::optional<RedactCategory> redactCategoryFromRawValue(const QString &raw)
{
    return fromRaw(RedactCategories::allCases, raw);
}

// Text for display, separate from the raw value: redactCategoryFromRawValue does not accept these
// strings.
QString displayName(RedactCategory category)
{
    switch (category) {
    case RedactCategory::devSecret:
        return QStringLiteral("凭据与密钥");
    case RedactCategory::chinesePII:
        return QStringLiteral("身份信息");
    case RedactCategory::generalPII:
        return QStringLiteral("联系与支付");
    case RedactCategory::network:
        return QStringLiteral("网络地址");
    case RedactCategory::custom:
        return QStringLiteral("自定义规则");
    }
    return {};
}

QString toRawValue(DetectionConfidence confidence)
{
    // Whatever is not confirmed becomes "suspected", so a third enumerator would need a branch
    // here and an entry in the reader's array below.
    return confidence == DetectionConfidence::confirmed ? QStringLiteral("confirmed")
                                                        : QStringLiteral("suspected");
}

std::optional<DetectionConfidence> detectionConfidenceFromRawValue(const QString &raw)
{
    static constexpr std::array<DetectionConfidence, 2> cases
        = { DetectionConfidence::confirmed, DetectionConfidence::suspected };
    return fromRaw(cases, raw);
}

// Here the raw values are themselves Chinese wording. Rewording or translating one also changes
// what maskStyleFromRawValue accepts, and the earlier string would then give nothing.
QString toRawValue(MaskStyle style)
{
    switch (style) {
    case MaskStyle::solid:
        return QStringLiteral("密级纯黑");
    case MaskStyle::blur:
        return QStringLiteral("高斯模糊");
    case MaskStyle::pixelate:
        return QStringLiteral("马赛克");
    case MaskStyle::synthetic:
        return QStringLiteral("拟真假数据");
    }
    return {};
}

std::optional<MaskStyle> maskStyleFromRawValue(const QString &raw)
{
    return fromRaw(MaskStyles::allCases, raw);
}

QString toRawValue(RedactionStrength strength)
{
    switch (strength) {
    case RedactionStrength::light:
        return QStringLiteral("light");
    case RedactionStrength::standard:
        return QStringLiteral("standard");
    case RedactionStrength::strong:
        return QStringLiteral("strong");
    }
    return {};
}

std::optional<RedactionStrength> redactionStrengthFromRawValue(const QString &raw)
{
    return fromRaw(RedactionStrengths::allCases, raw);
}
