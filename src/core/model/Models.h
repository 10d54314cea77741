#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>
#include <QUuid>

// Plain values exchanged by the detection core, the application and the interface. Every rectangle
// is in image pixels of the recognised bitmap, origin at the top-left corner, y growing downwards.

// Exact equality of rectangles: QRectF's own operator== compares fuzzily, and the core relies on
// equal meaning equal (a line, a finding and an undo snapshot are compared field by field).
bool exactlyEqual(const QRectF &a, const QRectF &b);

struct OCRTextLine
{
    QString text;
    QRectF pixelRect;
    // One left x edge per UTF-16 code unit of `text`, present only when the glyph boxes were trusted.
    std::optional<std::vector<double>> utf16MinX;

    bool operator==(const OCRTextLine &other) const;
};

struct DetectedBarcode
{
    QString symbology;
    QRectF pixelRect;
    bool isQR = false;

    bool operator==(const DetectedBarcode &other) const;
};

struct VisionScene
{
    std::vector<OCRTextLine> lines;
    std::vector<DetectedBarcode> barcodes;

    bool operator==(const VisionScene &other) const = default;
};

enum class RedactCategory : std::uint8_t { devSecret, chinesePII, generalPII, network, custom };

namespace RedactCategories {
inline constexpr std::array<RedactCategory, 5> allCases = { RedactCategory::devSecret,
    RedactCategory::chinesePII, RedactCategory::generalPII, RedactCategory::network, RedactCategory::custom };
}

QString toRawValue(RedactCategory category);
std::optional<RedactCategory> redactCategoryFromRawValue(const QString &raw);
// A category identifies itself by its raw value.
inline QString id(RedactCategory category)
{
    return toRawValue(category);
}
QString displayName(RedactCategory category);
// Encoding is the raw value; decoding fails (nothing) on any other string.
inline QString encode(RedactCategory category)
{
    return toRawValue(category);
}
inline std::optional<RedactCategory> decodeRedactCategory(const QString &raw)
{
    return redactCategoryFromRawValue(raw);
}

// A set of categories used as a filter. Operations take std::optional<CategorySet>: absent means every
// category is allowed, an empty set means none.
class CategorySet
{
public:
    CategorySet() = default;
    CategorySet(std::initializer_list<RedactCategory> categories)
    {
        for (auto c : categories)
            insert(c);
    }

    void insert(RedactCategory c) { m_bits |= bit(c); }
    void remove(RedactCategory c) { m_bits &= std::uint8_t(~bit(c)); }
    bool contains(RedactCategory c) const { return (m_bits & bit(c)) != 0; }
    bool isEmpty() const { return m_bits == 0; }
    bool operator==(const CategorySet &) const = default;

private:
    static std::uint8_t bit(RedactCategory c) { return std::uint8_t(1u << unsigned(c)); }
    std::uint8_t m_bits = 0;
};
using AllowedCategories = std::optional<CategorySet>;

// True when the filter lets `category` through (absent filter: everything).
inline bool isAllowed(const AllowedCategories &allowed, RedactCategory category)
{
    return !allowed || allowed->contains(category);
}

struct RedactRule
{
    QString id;
    QString name;
    RedactCategory category = RedactCategory::custom;
    QString pattern; // ICU syntax; empty for rules made on the spot
    int priority = 0;
    std::function<bool(const QString &)> validator; // empty when the rule has none
};

enum class DetectionConfidence : std::uint8_t { confirmed, suspected };

QString toRawValue(DetectionConfidence confidence);
std::optional<DetectionConfidence> detectionConfidenceFromRawValue(const QString &raw);

struct DetectedSensitiveItem
{
    QUuid id;
    QString ruleId;
    QString ruleName;
    RedactCategory category = RedactCategory::custom;
    QString text;
    QString syntheticText;
    QRectF pixelRect;
    bool isEnabled = true;
    int priority = 0;
    std::optional<QUuid> matchGroupID;
    DetectionConfidence confidence = DetectionConfidence::confirmed;

    bool operator==(const DetectedSensitiveItem &other) const;
};

enum class MaskStyle : std::uint8_t { solid, blur, pixelate, synthetic };

namespace MaskStyles {
inline constexpr std::array<MaskStyle, 4> allCases
    = { MaskStyle::solid, MaskStyle::blur, MaskStyle::pixelate, MaskStyle::synthetic };
}

QString toRawValue(MaskStyle style);
std::optional<MaskStyle> maskStyleFromRawValue(const QString &raw);
inline QString id(MaskStyle style)
{
    return toRawValue(style);
}

enum class RedactionStrength : std::uint8_t { light, standard, strong };

namespace RedactionStrengths {
inline constexpr std::array<RedactionStrength, 3> allCases
    = { RedactionStrength::light, RedactionStrength::standard, RedactionStrength::strong };
}

QString toRawValue(RedactionStrength strength);
std::optional<RedactionStrength> redactionStrengthFromRawValue(const QString &raw);
inline QString id(RedactionStrength strength)
{
    return toRawValue(strength);
}
