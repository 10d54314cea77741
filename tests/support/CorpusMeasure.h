#pragma once

// How well the road reads and masks the planted values of the rendered screenshot corpus
// (fixtures/screens, described in its README).

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include "model/Geometry.h"
#include "model/Models.h"

namespace CorpusMeasure {

struct PlantedValue
{
    QString kind;
    QString text;
    std::vector<QString> pieces; // one per row the value was drawn on
    std::vector<QRect> boxes; // tight around each piece's ink
};

struct Scene
{
    QString name; // file name without ".truth.json"
    QString imagePath;
    std::vector<PlantedValue> planted;
};

inline QString corpusDirectory()
{
    return QStringLiteral(VEILMARK_TEST_FIXTURES "/screens");
}

// The corpus's scenes rendered again with other values and other monospaced fonts, each rendering in
// its own folder beside the corpus.
inline QStringList variantFolders()
{
    return { QStringLiteral("variants-a"), QStringLiteral("variants-b") };
}

inline std::vector<Scene> loadCorpus(const QString &directory = corpusDirectory())
{
    std::vector<Scene> scenes;
    const QDir dir(directory);
    for (const QString &file : dir.entryList({ QStringLiteral("*.truth.json") }, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject truth = QJsonDocument::fromJson(f.readAll()).object();
        Scene scene { file.chopped(int(QStringLiteral(".truth.json").size())),
            dir.filePath(truth.value(QStringLiteral("image")).toString()), {} };
        for (const QJsonValue &value : truth.value(QStringLiteral("planted")).toArray()) {
            const QJsonObject planted = value.toObject();
            PlantedValue item { planted.value(QStringLiteral("kind")).toString(),
                planted.value(QStringLiteral("text")).toString(), {}, {} };
            for (const QJsonValue &piece : planted.value(QStringLiteral("pieces")).toArray())
                item.pieces.push_back(piece.toString());
            for (const QJsonValue &box : planted.value(QStringLiteral("boxes")).toArray()) {
                const QJsonArray a = box.toArray();
                item.boxes.emplace_back(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
            }
            scene.planted.push_back(std::move(item));
        }
        scenes.push_back(std::move(scene));
    }
    return scenes;
}

// Every piece stands, exactly, in a recognised line over its box; a code counts when a detected
// barcode covers it.
inline bool readExactly(const PlantedValue &value, const VisionScene &scene)
{
    for (std::size_t i = 0; i < value.pieces.size() && i < value.boxes.size(); ++i) {
        const QRectF box(value.boxes[i]);
        if (value.kind == QStringLiteral("barcode")) {
            const bool found = std::any_of(scene.barcodes.begin(), scene.barcodes.end(),
                [&](const DetectedBarcode &code) { return code.pixelRect.contains(box); });
            if (!found)
                return false;
            continue;
        }
        const QString piece = value.pieces[i].trimmed();
        const bool found = std::any_of(scene.lines.begin(), scene.lines.end(), [&](const OCRTextLine &line) {
            return Geometry::intersects(line.pixelRect, box) && line.text.contains(piece);
        });
        if (!found)
            return false;
    }
    return true;
}

// Every pixel of the box lies under an enabled finding.
inline bool boxMasked(const QRect &box, const std::vector<DetectedSensitiveItem> &findings)
{
    std::vector<bool> covered(std::size_t(box.width()) * std::size_t(box.height()), false);
    for (const DetectedSensitiveItem &item : findings) {
        if (!item.isEnabled || !Geometry::intersects(item.pixelRect, QRectF(box)))
            continue;
        for (int y = 0; y < box.height(); ++y) {
            for (int x = 0; x < box.width(); ++x) {
                if (Geometry::contains(item.pixelRect, QPointF(box.x() + x + 0.5, box.y() + y + 0.5)))
                    covered[std::size_t(y) * std::size_t(box.width()) + std::size_t(x)] = true;
            }
        }
    }
    return std::find(covered.begin(), covered.end(), false) == covered.end();
}

// Every pixel of every piece's box lies under an enabled finding.
inline bool fullyMasked(const PlantedValue &value, const std::vector<DetectedSensitiveItem> &findings)
{
    return std::all_of(
        value.boxes.begin(), value.boxes.end(), [&](const QRect &box) { return boxMasked(box, findings); });
}

// A value drawn over several rows that is not a key block: a soft or terminal wrap, a chat bubble.
inline bool isWrapped(const PlantedValue &value)
{
    return value.boxes.size() > 1 && value.kind != QStringLiteral("private_key");
}

// Values the rules confirm, which are masked without asking. Names are only suspected: the user is
// shown them and they stay unmasked until the user says so.
inline bool isConfirmedKind(const QString &kind)
{
    return kind != QStringLiteral("person_name");
}

struct Figures
{
    int planted = 0;
    int read = 0;
    int masked = 0;
    int confirmed = 0; // planted values of a confirmed kind
    int confirmedMasked = 0;
    int keyRows = 0; // rows of private-key blocks, boundaries included
    int keyRowsReadable = 0; // of them, rows not fully masked
    int wrappedRows = 0; // rows of wrapped values of a confirmed kind
    int wrappedRowsReadable = 0;
    std::vector<const PlantedValue *> unread;
    std::vector<const PlantedValue *> unmasked;
    // Enabled findings over none of the planted values: benign text masked.
    std::vector<const DetectedSensitiveItem *> decoyFindings;
};

inline Figures measure(
    const Scene &scene, const VisionScene &recognised, const std::vector<DetectedSensitiveItem> &findings)
{
    Figures figures;
    for (const PlantedValue &value : scene.planted) {
        ++figures.planted;
        if (readExactly(value, recognised))
            ++figures.read;
        else
            figures.unread.push_back(&value);
        const bool masked = fullyMasked(value, findings);
        if (masked)
            ++figures.masked;
        else
            figures.unmasked.push_back(&value);
        if (isConfirmedKind(value.kind)) {
            ++figures.confirmed;
            if (masked)
                ++figures.confirmedMasked;
        }
        const bool keyBlock = value.kind == QStringLiteral("private_key");
        const bool wrapped = isWrapped(value) && isConfirmedKind(value.kind);
        if (keyBlock || wrapped) {
            for (const QRect &box : value.boxes) {
                const int readable = boxMasked(box, findings) ? 0 : 1;
                (keyBlock ? figures.keyRows : figures.wrappedRows) += 1;
                (keyBlock ? figures.keyRowsReadable : figures.wrappedRowsReadable) += readable;
            }
        }
    }
    for (const DetectedSensitiveItem &item : findings) {
        if (!item.isEnabled)
            continue;
        const bool overPlanted
            = std::any_of(scene.planted.begin(), scene.planted.end(), [&](const PlantedValue &v) {
                  return std::any_of(v.boxes.begin(), v.boxes.end(),
                      [&](const QRect &box) { return Geometry::intersects(item.pixelRect, QRectF(box)); });
              });
        if (!overPlanted)
            figures.decoyFindings.push_back(&item);
    }
    return figures;
}

} // namespace CorpusMeasure
