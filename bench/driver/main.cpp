// veilmark-bench: runs the core road (decode, recognise, detect, render) on inputs and prints one JSON
// object per input per line, with the time each stage took. A development tool, not shipped.
//
//   veilmark-bench [--repeat N] [--out DIR] [--style STYLE] [--glyphs] [--lines FILE ...] [IMAGE ...]
//   veilmark-bench --replacing LARGE [--repeat N] IMAGE ...
//
// --glyphs: every line also lists its glyph positions (`minX`, one x per UTF-16 unit) when it has them.
// --lines FILE: every UTF-8 text line of FILE becomes a recognised line 20 px high, stacked from the top
// (line i at y = 20 i, x = 0, 10 px wide per UTF-16 unit), without glyph positions.
// IMAGE: an image file, decoded, recognised, detected and rendered; --out DIR writes the masked image to
// DIR/<the input's base name>.png, in the solid style (as the application starts) unless --style names
// another: solid, blur, pixelate or synthetic (standard strength).
// Detection uses all categories, an empty watchlist and the keep-edges switch off; with --repeat N every
// stage runs N times and the median is reported.
// Every object also tells, for each run in order, how many Tesseract engines were loaded
// (`engineLoads`) and how many recognitions Tesseract ran (`readings`) during it: `--repeat 2` reads an
// image twice in one process, and the second run shows what a warm process still loads.
// --replacing LARGE: how soon an image pasted over a large one being read gets its scene. Each IMAGE is
// recognised alone (once to warm up, then N times, `aloneMs`), then N times while LARGE is being read:
// LARGE's recognition starts, a second later its future is cancelled (as the application does when
// another image replaces it) and IMAGE's starts; `replacingMs` is the time to IMAGE's scene, and
// `largeEndedMs` when the cancelled run had ended, from the cancel.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThread>

#include "detection/DetectionEngine.h"
#include "model/Models.h"
#include "recognition/OCRService.h"
#include "recognition/engines/TesseractLineReader.h"
#include "recognition/engines/OpenMPEnvironment.h"
#include "render/ImageRedactionRenderer.h"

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
    // Tesseract's work in each run, in run order.
    std::vector<TesseractLineReader::Counts> work;
};

TesseractLineReader::Counts workSince(const TesseractLineReader::Counts &start)
{
    const auto now = TesseractLineReader::counts();
    return { now.engineLoads - start.engineLoads, now.readings - start.readings };
}

bool g_glyphs = false;

QJsonObject report(const Input &input, const std::vector<DetectedSensitiveItem> &findings, const Timings &t)
{
    QJsonArray lines;
    for (const OCRTextLine &line : input.scene.lines) {
        QJsonObject object { { "text", line.text }, { "rect", rectJson(line.pixelRect) } };
        if (g_glyphs && line.utf16MinX) {
            QJsonArray xs;
            for (const double x : *line.utf16MinX)
                xs.append(x);
            object.insert(QStringLiteral("minX"), xs);
        }
        lines.append(object);
    }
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
    QJsonArray engineLoads, readings;
    for (const TesseractLineReader::Counts &work : t.work) {
        engineLoads.append(qint64(work.engineLoads));
        readings.append(qint64(work.readings));
    }
    return QJsonObject { { "image", input.path }, { "width", input.size.width() },
        { "height", input.size.height() }, { "ms", ms }, { "engineLoads", engineLoads },
        { "readings", readings }, { "lines", lines }, { "barcodes", barcodes }, { "findings", items } };
}

std::optional<MaskStyle> styleNamed(const QString &name)
{
    static const std::pair<const char16_t *, MaskStyle> names[]
        = { { u"solid", MaskStyle::solid }, { u"blur", MaskStyle::blur },
              { u"pixelate", MaskStyle::pixelate }, { u"synthetic", MaskStyle::synthetic } };
    for (const auto &[word, style] : names) {
        if (name == QStringView(word))
            return style;
    }
    return std::nullopt;
}

int usage()
{
    std::fputs("usage: veilmark-bench [--repeat N] [--out DIR] [--style solid|blur|pixelate|synthetic]\n"
               "                      [--glyphs] [--lines FILE ...] [IMAGE ...]\n"
               "       veilmark-bench --replacing LARGE [--repeat N] IMAGE ...\n",
        stderr);
    return 2;
}

void printReport(const QJsonObject &object)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The whole road on one image file. False when the file cannot be decoded or recognition fails.
bool runImage(const QString &path, int repeat, const QString &outDirectory, MaskStyle style)
{
    Input input { path, {}, {} };
    Timings timings;
    std::vector<DetectedSensitiveItem> findings;
    std::optional<QImage> masked;
    for (int run = 0; run < repeat; ++run) {
        const auto work = TesseractLineReader::counts();
        const auto start = Clock::now();
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        timings.decode.push_back(millisecondsSince(start));
        if (image.isNull()) {
            std::fprintf(stderr, "veilmark-bench: cannot decode %s: %s\n", qPrintable(path),
                qPrintable(reader.errorString()));
            return false;
        }
        input.size = image.size();

        auto stage = Clock::now();
        const auto scene = OCRService::shared().recognizeScene(image).result();
        timings.recognize.push_back(millisecondsSince(stage));
        if (!scene) {
            std::fprintf(stderr, "veilmark-bench: recognition of %s failed: %s\n", qPrintable(path),
                qPrintable(scene.error().message));
            return false;
        }
        input.scene = scene.value();

        stage = Clock::now();
        findings = DetectionEngine::detect(input.scene.lines, std::nullopt, {}, input.scene.barcodes, false);
        timings.detect.push_back(millisecondsSince(stage));

        stage = Clock::now();
        masked = ImageRedactionRenderer::shared().renderRedactedImage(
            image, findings, style, RedactionStrength::standard);
        timings.render.push_back(millisecondsSince(stage));
        timings.total.push_back(millisecondsSince(start));
        timings.work.push_back(workSince(work));
    }
    printReport(report(input, findings, timings));
    if (!outDirectory.isEmpty() && masked) {
        const QString target
            = QDir(outDirectory).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".png"));
        // An input PNG in the output folder has the same name: never write the masked copy over it.
        if (QFileInfo(target).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
            std::fprintf(stderr, "veilmark-bench: %s would overwrite its input; choose another --out\n",
                qPrintable(target));
            return false;
        }
        if (!masked->save(target)) {
            std::fprintf(stderr, "veilmark-bench: cannot write %s\n", qPrintable(target));
            return false;
        }
    }
    return true;
}

// An image's scene read alone and read right after a large image's recognition is cancelled for it.
bool runReplacing(const QString &largePath, const QString &path, int repeat)
{
    const QImage large = QImageReader(largePath).read();
    const QImage image = QImageReader(path).read();
    if (large.isNull() || image.isNull()) {
        std::fprintf(stderr, "veilmark-bench: cannot decode %s\n", qPrintable(large.isNull() ? largePath : path));
        return false;
    }
    if (!OCRService::shared().recognizeScene(image).result())
        return false;
    QJsonArray alone;
    for (int run = 0; run < repeat; ++run) {
        const auto start = Clock::now();
        if (!OCRService::shared().recognizeScene(image).result())
            return false;
        alone.append(millisecondsSince(start));
    }
    QJsonArray replacing;
    QJsonArray largeEnded;
    for (int run = 0; run < repeat; ++run) {
        QFuture<RecognitionResult<VisionScene>> superseded = OCRService::shared().recognizeScene(large);
        QThread::msleep(1000);
        superseded.cancel();
        const auto start = Clock::now();
        QFuture<RecognitionResult<VisionScene>> pasted = OCRService::shared().recognizeScene(image);
        const auto scene = pasted.result();
        replacing.append(millisecondsSince(start));
        OCRService::waitForRecognitions();
        largeEnded.append(millisecondsSince(start));
        if (!scene)
            return false;
    }
    printReport(QJsonObject { { QStringLiteral("path"), path }, { QStringLiteral("replacing"), largePath },
        { QStringLiteral("aloneMs"), alone }, { QStringLiteral("replacingMs"), replacing },
        { QStringLiteral("largeEndedMs"), largeEnded } });
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Tesseract's OpenMP must see its thread limit from the start of the process.
    ensureSingleThreadedOpenMP(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Read the arguments before the application object does: it takes "--style" for itself.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QGuiApplication app(argc, argv);

    int repeat = 1;
    QString outDirectory;
    MaskStyle style = MaskStyle::solid;
    QStringList lineFiles;
    QStringList imageFiles;
    QString replaced;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--repeat" && i + 1 < args.size()) {
            bool ok = false;
            repeat = args[++i].toInt(&ok);
            if (!ok || repeat < 1)
                return usage();
        } else if (arg == u"--replacing" && i + 1 < args.size()) {
            replaced = args[++i];
        } else if (arg == u"--glyphs") {
            g_glyphs = true;
        } else if (arg == u"--lines" && i + 1 < args.size()) {
            lineFiles.append(args[++i]);
        } else if (arg == u"--out" && i + 1 < args.size()) {
            outDirectory = args[++i];
        } else if (arg == u"--style" && i + 1 < args.size()) {
            const auto chosen = styleNamed(args[++i]);
            if (!chosen)
                return usage();
            style = *chosen;
        } else if (arg.startsWith(u"--")) {
            return usage();
        } else {
            imageFiles.append(arg);
        }
    }
    if (lineFiles.isEmpty() && imageFiles.isEmpty())
        return usage();
    if (!outDirectory.isEmpty() && !QDir().mkpath(outDirectory)) {
        std::fprintf(stderr, "veilmark-bench: cannot create %s\n", qPrintable(outDirectory));
        return 1;
    }

    int status = 0;
    if (!replaced.isEmpty()) {
        for (const QString &path : imageFiles) {
            if (!runReplacing(replaced, path, repeat))
                status = 1;
        }
        return status;
    }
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
            timings.work.push_back({});
        }
        printReport(report(*input, findings, timings));
    }
    for (const QString &path : imageFiles) {
        if (!runImage(path, repeat, outDirectory, style))
            status = 1;
    }
    return status;
}
