#include "recognition/TesseractTextRecognizer.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include "recognition/GlyphShapes.h"
#include "recognition/LineImage.h"
#include "recognition/LineReading.h"
#include "recognition/TesseractEnginePool.h"
#include "text/Text.h"
#include "recognition/TextLineFinder.h"

namespace {

// The recognition languages in order of preference, as Tesseract language packs.
const char *const kRecognitionLanguages[] = { "chi_sim", "chi_tra", "eng", "jpn", "kor" };

// Resolution reported to Tesseract; the line images are already at the scale it reads best.
constexpr int kSourceResolution = 300;
// An alternative glyph forms another reading only when it costs at most this much more than the best.
constexpr double kAlternativeMaxCost = 5.0;
// Lines read with less confidence than this may be in another of the recognition languages (0...100).
constexpr double kLowConfidence = 75.0;
constexpr double kVeryLowConfidence = 50.0;
// A reading in another language wins only by this much confidence, and when at least this share of its
// characters are of that language's own script (models read Latin too, and guess at it).
constexpr double kConfidenceMargin = 10.0;
constexpr double kMaxBlockInkShare = 0.4;
constexpr double kMinScriptShare = 0.25;
// A line read as Latin most of whose characters stand in words at least this long is a token (a key,
// a base64 row), not kana or hangul read as Latin: misread syllables come out as short words.
constexpr int kTokenWordLength = 20;
// Monospaced lines whose pitches differ by at most this share are set in the same font.
constexpr double kSamePitch = 0.03;
// Pixels a line's box reaches beyond the fringe of its ink at either end.
constexpr int kLineMargin = 2;

using Engine = tesseract::TessBaseAPI;
using EnginePool = TesseractEnginePool;

QImage grayscale(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    return opaque.convertToFormat(QImage::Format_Grayscale8);
}

QString utf8Text(const tesseract::ResultIterator &it, tesseract::PageIteratorLevel level)
{
    std::unique_ptr<char[]> text(it.GetUTF8Text(level));
    return text ? QString::fromUtf8(text.get()) : QString();
}

using RawChoices = std::vector<std::vector<std::pair<QString, double>>>;

// Tesseract's per-symbol choices of a word, matched to the glyphs it reported. The choices hold a
// step for the space before a word; when they do not line up with the glyphs, the word gets none.
void attachAlternatives(LineReading::Word &word, const RawChoices &choices)
{
    RawChoices symbols;
    for (const auto &choice : choices) {
        if (!choice.empty() && !choice.front().first.trimmed().isEmpty())
            symbols.push_back(choice);
    }
    if (symbols.size() != word.glyphs.size())
        return;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i].front().first != word.glyphs[i].text)
            return;
    }
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const double best = symbols[i].front().second;
        for (std::size_t j = 1; j < symbols[i].size(); ++j) {
            const QString &text = symbols[i][j].first;
            if (!text.trimmed().isEmpty())
                word.glyphs[i].alternatives.push_back(
                    LineReading::Alternative { text, symbols[i][j].second - best });
        }
    }
}

// Reads a prepared image. A single line gives at most one line; a block gives one per text line found.
std::vector<LineReading::Line> read(Engine &engine, const LineImage &image, bool block)
{
    engine.SetPageSegMode(block ? tesseract::PSM_SINGLE_BLOCK : tesseract::PSM_SINGLE_LINE);
    engine.SetImage(image.pixels.constBits(), image.pixels.width(), image.pixels.height(), 1,
        int(image.pixels.bytesPerLine()));
    engine.SetSourceResolution(kSourceResolution);
    std::vector<LineReading::Line> lines;
    if (engine.Recognize(nullptr) != 0)
        return lines;
    std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it)
        return lines;

    RawChoices choices;
    const auto finishWord = [&] {
        if (!lines.empty() && !lines.back().words.empty())
            attachAlternatives(lines.back().words.back(), choices);
        choices.clear();
    };
    const auto box = [&](tesseract::PageIteratorLevel level) {
        int left = 0, top = 0, right = 0, bottom = 0;
        it->BoundingBox(level, &left, &top, &right, &bottom);
        return image.toImage(QRectF(left, top, right - left, bottom - top));
    };
    do {
        if (it->Empty(tesseract::RIL_SYMBOL))
            continue;
        if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            finishWord();
            lines.push_back(LineReading::Line { box(tesseract::RIL_TEXTLINE), {} });
        }
        if (lines.back().words.empty() || it->IsAtBeginningOf(tesseract::RIL_WORD)) {
            finishWord();
            lines.back().words.push_back(LineReading::Word { {}, it->Confidence(tesseract::RIL_WORD) });
            if (const auto *symbolChoices = it->GetBestLSTMSymbolChoices()) {
                for (const auto &symbol : *symbolChoices) {
                    std::vector<std::pair<QString, double>> options;
                    for (const auto &[text, score] : symbol)
                        options.emplace_back(QString::fromUtf8(text), score);
                    choices.push_back(std::move(options));
                }
            }
        }
        const QString text = utf8Text(*it, tesseract::RIL_SYMBOL);
        if (!text.isEmpty())
            lines.back().words.back().glyphs.push_back(
                LineReading::Glyph { text, box(tesseract::RIL_SYMBOL), {} });
    } while (it->Next(tesseract::RIL_SYMBOL));
    finishWord();
    return lines;
}

template <typename Predicate> bool containsScalar(const QString &text, Predicate predicate)
{
    bool found = false;
    Text::forEachScalar(text, [&](char32_t c) { found = found || predicate(c); });
    return found;
}

bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

bool isKana(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}

bool isHangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

bool containsKana(const QString &text)
{
    return containsScalar(text, isKana);
}

bool containsHangul(const QString &text)
{
    return containsScalar(text, isHangul);
}

bool containsHan(const QString &text)
{
    return containsScalar(text, isHan);
}

// Share of the non-space scalars of `text` that belong to the script of a secondary language.
double scriptShare(const QString &text, const char *language)
{
    const std::string_view code(language);
    int total = 0;
    int own = 0;
    Text::forEachScalar(text, [&](char32_t c) {
        if (Text::isWhiteSpace(c))
            return;
        ++total;
        if (code == "kor" ? isHangul(c) : code == "jpn" ? isKana(c) || isHan(c) : isHan(c))
            ++own;
    });
    return total == 0 ? 0 : double(own) / total;
}

// Whether more than half of the non-space characters of `text` stand in words of kTokenWordLength
// characters or more.
bool isMostlyLongWords(const QString &text)
{
    qsizetype total = 0;
    qsizetype inLongWords = 0;
    for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        total += word.size();
        if (word.size() >= kTokenWordLength)
            inLongWords += word.size();
    }
    return 2 * inLongWords > total;
}

} // namespace

class TesseractTextRecognizer::Engines
{
public:
    explicit Engines(const QString &dataPath)
        : m_dataPath(QDir::toNativeSeparators(dataPath))
        , m_pool(m_dataPath.toStdString())
        , m_workersPerPass(std::max(1, (QThread::idealThreadCount() + 1) / 2))
    {
        for (const char *language : kRecognitionLanguages) {
            if (QFileInfo::exists(
                    QDir(dataPath).filePath(QString::fromLatin1(language) + QLatin1String(".traineddata"))))
                m_installed.append(QString::fromLatin1(language));
        }
        QStringList primary;
        for (const char *language : { "chi_sim", "eng" }) {
            if (m_installed.contains(QString::fromLatin1(language)))
                primary.append(QString::fromLatin1(language));
        }
        if (primary.isEmpty() && !m_installed.isEmpty())
            primary.append(m_installed.front());
        m_primary = primary.join(u'+').toStdString();
        m_workers.setMaxThreadCount(QThread::idealThreadCount());
    }

    RecognitionResult<std::vector<TextObservation>> recognize(const QImage &image, bool languageCorrection)
    {
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            return RecognitionError { QStringLiteral("The image has no pixels to recognise.") };
        if (m_primary.empty())
            return RecognitionError {
                QStringLiteral("No text recognition language is installed in %1.").arg(m_dataPath)
            };

        const std::shared_ptr<const Page> page = pageOf(image);
        const TextLineFinder::InkMap &ink = page->ink;
        const std::vector<TextLineFinder::Region> &regions = page->regions;
        if (regions.empty())
            return std::vector<TextObservation> {};

        // Largest regions first, so the workers finish together.
        std::vector<std::size_t> order(regions.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return qint64(regions[a].box.width()) * regions[a].box.height()
                > qint64(regions[b].box.width()) * regions[b].box.height();
        });

        std::vector<std::vector<PendingLine>> results(regions.size());
        std::atomic<std::size_t> next { 0 };
        std::atomic<bool> failed { false };
        // Each pass reads with as many engines as it has workers: the two passes of an image share the
        // cores between them.
        const EnginePool::Kind primaryKey { m_primary, languageCorrection, m_workersPerPass };
        const auto work = [&] {
            auto engine = m_pool.acquire(primaryKey);
            if (!engine) {
                failed = true;
                return;
            }
            for (std::size_t i = next++; i < order.size() && !failed; i = next++) {
                const std::size_t index = order[i];
                results[index] = recognizeRegion(*engine, ink, regions[index], languageCorrection);
            }
        };

        const int workerCount = int(std::min<std::size_t>(order.size(), std::size_t(m_workersPerPass)));
        QList<QFuture<void>> workers;
        for (int i = 0; i < workerCount; ++i)
            workers.append(QtConcurrent::run(&m_workers, work));
        for (QFuture<void> &worker : workers)
            worker.waitForFinished();
        if (failed)
            return RecognitionError { QStringLiteral(
                "The text recognition language data in %1 could not be loaded.")
                                          .arg(m_dataPath) };

        std::vector<PendingLine> lines;
        for (auto &regionLines : results) {
            for (auto &line : regionLines)
                lines.push_back(std::move(line));
        }
        return observationsOf(lines, ink);
    }

    QStringList installed() const { return m_installed; }

private:
    // What both passes over an image share: its grey levels, its ink and its text regions.
    struct Page
    {
        explicit Page(const QImage &image)
            : ink(grayscale(image))
            , regions(TextLineFinder::findRegions(ink))
        {
            // Lines of text leave most of a block blank; codes, icons and photos do not.
            std::erase_if(regions, [](const TextLineFinder::Region &region) {
                return region.isBlock && region.inkShare > kMaxBlockInkShare;
            });
        }

        TextLineFinder::InkMap ink;
        std::vector<TextLineFinder::Region> regions;
    };

    // The two passes over one image run at the same time; the first to come prepares the page and the
    // other waits for it rather than do the same work again.
    std::shared_ptr<const Page> pageOf(const QImage &image)
    {
        std::lock_guard lock(m_pageMutex);
        if (auto page = m_lastPage.lock(); page && m_lastPageKey == image.cacheKey())
            return page;
        auto page = std::make_shared<const Page>(image);
        m_lastPage = page;
        m_lastPageKey = image.cacheKey();
        return page;
    }

    // A line read and placed on its ink, waiting for what the other lines of the image show.
    struct PendingLine
    {
        LineReading::Line line;
        std::vector<QString> separators;
        double pitch = 0; // of its character grid; 0 when it is not monospaced
        bool marksZeros = false; // a zero of its own shows the font's mark
    };

    std::vector<PendingLine> recognizeRegion(Engine &primary, const TextLineFinder::InkMap &ink,
        const TextLineFinder::Region &region, bool languageCorrection)
    {
        const QImage &gray = ink.gray();
        const LineImage image = LineImage::prepare(gray, region);
        std::vector<PendingLine> pending;
        for (LineReading::Line &line : read(primary, image, region.isBlock)) {
            TextLineFinder::Region lineRegion = region;
            if (region.isBlock)
                lineRegion.box = line.box.toAlignedRect().intersected(region.box);
            else
                line.box = region.box;
            if (lineRegion.box.isEmpty())
                continue;
            rereadInOtherLanguage(
                line, gray, lineRegion, region.isBlock ? nullptr : &image, languageCorrection);

            LineReading::normalizePunctuation(line);
            // The ink box misses the faint anti-aliased fringe of the glyphs at either end, and glyph
            // outlines reach a little past what they visibly ink: the fringe and a margin on either side,
            // a pixel above and below.
            const QRect box = TextLineFinder::withFringe(ink, lineRegion.box, lineRegion.background)
                                  .adjusted(-kLineMargin, -1, kLineMargin, 1)
                                  .intersected(gray.rect());
            line.box = box;
            const auto profile = TextLineFinder::inkProfile(ink, box);
            LineReading::Layout layout = LineReading::placeOnInk(line, profile);
            const bool marksZeros = GlyphShapes::settleZeros(line, ink);
            GlyphShapes::settleStems(line, ink, layout.pitch > 0);
            GlyphShapes::settleCase(line, ink);
            pending.push_back(
                PendingLine { std::move(line), std::move(layout.separators), layout.pitch, marksZeros });
        }
        return pending;
    }

    // The lines of an image as observations. A monospaced font that marks its zeros marks them on every
    // line: a line set in it without a zero of its own learns it from another line of the same pitch.
    // The Os it gives are then told from small os again.
    static std::vector<TextObservation> observationsOf(
        std::vector<PendingLine> &lines, const TextLineFinder::InkMap &ink)
    {
        std::vector<double> markingPitches;
        for (const PendingLine &line : lines) {
            if (line.marksZeros && line.pitch > 0)
                markingPitches.push_back(line.pitch);
        }
        const QImage &gray = ink.gray();
        const double w = gray.width();
        const double h = gray.height();
        std::vector<TextObservation> observations;
        for (PendingLine &pending : lines) {
            if (!pending.marksZeros && pending.pitch > 0
                && std::any_of(markingPitches.begin(), markingPitches.end(),
                    [&](double pitch) { return std::abs(pitch - pending.pitch) <= kSamePitch * pitch; })) {
                GlyphShapes::settleZeros(pending.line, ink, true);
                GlyphShapes::settleCase(pending.line, ink);
            }
            auto readings
                = LineReading::readings(pending.line, pending.separators, gray.size(), kAlternativeMaxCost);
            if (readings.empty())
                continue;
            const QRectF box = pending.line.box;
            observations.push_back(TextObservation {
                QRectF(box.x() / w, 1.0 - (box.y() + box.height()) / h, box.width() / w, box.height() / h),
                std::move(readings) });
        }
        return observations;
    }

    // Kana and hangul lie outside what the primary languages read well, and a Chinese line read with
    // little confidence may be Traditional Chinese, Japanese or Korean; so may a line read as Latin
    // with very little confidence, unless it is a run of long tokens, which no dictionary knows. Such lines
    // are read again with the languages that fit; a reading in another language replaces the line only when
    // it holds that language's script and is more confident.
    void rereadInOtherLanguage(LineReading::Line &line, const QImage &gray,
        const TextLineFinder::Region &region, const LineImage *prepared, bool languageCorrection)
    {
        const QString text = line.plainText();
        const double confidence = line.confidence();
        std::vector<const char *> languages;
        if (containsKana(text))
            languages = { "jpn" };
        else if (containsHangul(text))
            languages = { "kor" };
        else if (containsHan(text) && confidence < kLowConfidence)
            languages = { "chi_tra", "jpn", "kor" };
        else if (!containsHan(text) && confidence < kVeryLowConfidence && !isMostlyLongWords(text))
            languages = { "kor", "jpn" };

        std::optional<LineImage> image;
        for (const char *language : languages) {
            if (!m_installed.contains(QString::fromLatin1(language)))
                continue;
            // Taken for this one reading only: a worker never waits for an engine while it holds one of
            // another language, so workers cannot wait for each other in a circle. Few lines need
            // another language; one engine of each is enough.
            const auto lease = m_pool.acquire(EnginePool::Kind { language, languageCorrection, 1 });
            if (!lease)
                continue;
            if (!image)
                image = prepared ? *prepared : LineImage::prepare(gray, region);
            auto lines = read(*lease, *image, false);
            if (lines.size() != 1 || lines.front().confidence() < line.confidence() + kConfidenceMargin)
                continue;
            if (scriptShare(lines.front().plainText(), language) < kMinScriptShare)
                continue;
            const QRectF box = line.box;
            line = std::move(lines.front());
            line.box = box;
        }
    }

    const QString m_dataPath;
    std::mutex m_pageMutex;
    std::weak_ptr<const Page> m_lastPage;
    qint64 m_lastPageKey = 0;
    EnginePool m_pool;
    const int m_workersPerPass;
    QThreadPool m_workers;
    QStringList m_installed;
    std::string m_primary;
};

TesseractTextRecognizer::TesseractTextRecognizer()
    : TesseractTextRecognizer(defaultDataPath())
{ }

TesseractTextRecognizer::TesseractTextRecognizer(const QString &dataPath)
    : m_engines(std::make_unique<Engines>(dataPath))
{ }

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

RecognitionResult<std::vector<TextObservation>> TesseractTextRecognizer::recognizeText(
    const QImage &image, bool languageCorrection) const
{
    return m_engines->recognize(image, languageCorrection);
}

QStringList TesseractTextRecognizer::installedLanguages() const
{
    return m_engines->installed();
}

QString TesseractTextRecognizer::defaultDataPath()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        return prefix;
    for (const char *candidate :
        { "/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
            "/usr/share/tessdata", "/usr/local/share/tessdata", "/opt/homebrew/share/tessdata" }) {
        if (QFileInfo::exists(QString::fromLatin1(candidate) + QLatin1String("/eng.traineddata"))
            || QFileInfo::exists(QString::fromLatin1(candidate) + QLatin1String("/chi_sim.traineddata")))
            return QString::fromLatin1(candidate);
    }
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}
