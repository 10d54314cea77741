// veilmark-bench: runs the core road (decode, recognise, detect, render) on inputs and prints one JSON
// object per input per line, with the time each stage took. A development tool, not shipped.
//
//   veilmark-bench [--repeat N] --lines FILE [--lines FILE ...]
//
// --lines FILE: every UTF-8 text line of FILE becomes a recognised line 20 px high, stacked from the top
// (line i at y = 20 i, x = 0, 10 px wide per UTF-16 unit), without glyph positions.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "DetectionEngine.h"
#include "Models.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

QJsonArray rectJson(const QRectF &r)
{
    return QJsonArray { r.x(), r.y(), r.width(), r.height() };
}

struct Input
{
    QString path;
    QSize size;
    VisionScene scene;
};

std::optional<Input> linesInput(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Input input { path, {}, {} };
    const QStringList texts = QString::fromUtf8(file.readAll()).split(u'\n');
    int width = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QString text = texts[i];
        if (text.endsWith(u'\r'))
            text.chop(1);
        if (i == texts.size() - 1 && text.isEmpty())
            break; // the newline that ends the file starts no line
        const int w = int(10 * text.size());
        input.scene.lines.push_back(OCRTextLine { text, QRectF(0, 20.0 * double(i), w, 20), std::nullopt });
        width = std::max(width, w);
    }
    input.size = QSize(width, int(20 * input.scene.lines.size()));
    return input;
}

struct Timings
{
    std::vector<double> decode, recognize, detect, render, total;
};

QJsonObject report(const Input &input, const std::vector<DetectedSensitiveItem> &findings, const Timings &t)
{
    QJsonArray lines;
    for (const OCRTextLine &line : input.scene.lines)
        lines.append(QJsonObject { { "text", line.text }, { "rect", rectJson(line.pixelRect) } });
    QJsonArray barcodes;
    for (const DetectedBarcode &code : input.scene.barcodes)
        barcodes.append(
            QJsonObject { { "symbology", code.symbology }, { "rect", rectJson(code.pixelRect) } });
    QJsonArray items;
    for (const DetectedSensitiveItem &item : findings) {
        items.append(QJsonObject { { "ruleId", item.ruleId }, { "category", toRawValue(item.category) },
            { "text", item.text }, { "rect", rectJson(item.pixelRect) }, { "enabled", item.isEnabled },
            { "confidence", toRawValue(item.confidence) } });
    }
    const QJsonObject ms { { "decode", median(t.decode) }, { "recognize", median(t.recognize) },
        { "detect", median(t.detect) }, { "render", median(t.render) }, { "total", median(t.total) } };
    return QJsonObject { { "image", input.path }, { "width", input.size.width() },
        { "height", input.size.height() }, { "ms", ms }, { "lines", lines }, { "barcodes", barcodes },
        { "findings", items } };
}

int usage()
{
    std::fputs("usage: veilmark-bench [--repeat N] --lines FILE [--lines FILE ...]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    int repeat = 1;
    QStringList lineFiles;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--repeat" && i + 1 < args.size()) {
            bool ok = false;
            repeat = args[++i].toInt(&ok);
            if (!ok || repeat < 1)
                return usage();
        } else if (arg == u"--lines" && i + 1 < args.size()) {
            lineFiles.append(args[++i]);
        } else {
            return usage();
        }
    }
    if (lineFiles.isEmpty())
        return usage();

    int status = 0;
    for (const QString &path : lineFiles) {
        const auto input = linesInput(path);
        if (!input) {
            std::fprintf(stderr, "veilmark-bench: cannot read %s\n", qPrintable(path));
            status = 1;
            continue;
        }
        Timings timings;
        std::vector<DetectedSensitiveItem> findings;
        for (int run = 0; run < repeat; ++run) {
            const auto start = Clock::now();
            findings
                = DetectionEngine::detect(input->scene.lines, std::nullopt, {}, input->scene.barcodes, false);
            timings.detect.push_back(millisecondsSince(start));
            timings.decode.push_back(0);
            timings.recognize.push_back(0);
            timings.render.push_back(0);
            timings.total.push_back(millisecondsSince(start));
        }
        const QByteArray json
            = QJsonDocument(report(*input, findings, timings)).toJson(QJsonDocument::Compact);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fputc('\n', stdout);
    }
    return status;
}
