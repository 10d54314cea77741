#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "model/Models.h"

// The text lines a corpus screenshot was drawn with (tests/fixtures/screens/<name>.truth.json), as a
// recognition would hand them over: so a view test can show a screenshot masked by the real detection
// without running the recognizer.
namespace AppCorpusScene {

inline QString imagePath(const QString &name)
{
    return QStringLiteral(VEILMARK_TEST_FIXTURES "/screens/") + name + QStringLiteral(".png");
}

inline VisionScene truthScene(const QString &name)
{
    QFile file(QStringLiteral(VEILMARK_TEST_FIXTURES "/screens/") + name + QStringLiteral(".truth.json"));
    VisionScene scene;
    if (!file.open(QIODevice::ReadOnly))
        return scene;
    const QJsonObject truth = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue &value : truth.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject line = value.toObject();
        const QJsonArray rect = line.value(QStringLiteral("rect")).toArray();
        scene.lines.push_back(OCRTextLine { line.value(QStringLiteral("text")).toString(),
            QRectF(
                rect.at(0).toDouble(), rect.at(1).toDouble(), rect.at(2).toDouble(), rect.at(3).toDouble()),
            std::nullopt });
    }
    return scene;
}

} // namespace AppCorpusScene
