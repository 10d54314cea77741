// The road of text recognition through an image. Every stage is its own file with one entry point, and
// this file calls them in order:
//
//  1. find the text lines from the ink (TextLineFinder::findRegions), leaving out blocks of solid ink;
//  2. prepare each line's image (LineImage::prepare);
//  3. read it (TesseractLineReader::read, the only place that talks to the engine);
//  4. read it again in another language where its script or confidence asks for it, taking the words of
//     another language over a run the reading taken is unsure of (LanguageRereading);
//  5. repair its punctuation (LineReading::normalizePunctuation);
//  6. place its glyphs on the ink, judging the spaces and lost marks between them from there and taking
//     a symbol read twice over one glyph's ink once (LineReading::placeOnInk), and make one glyph again
//     of a glyph read as two symbols in one cell of a monospaced line (DoubledGlyphs::merge);
//  7. settle the shapes the recognizer confuses (GlyphShapes::settle), and once every line is read, a
//     font's marked zeros learnt from one line on the others (GlyphShapes::settleInMarkingFont) and the
//     strokes of its l, I and 1 learnt from the glyphs the page leaves no doubt about
//     (StemLookAlikes::settle), then the glyphs of a monospaced font whose ink is the twin of digits read
//     right elsewhere on the page, and of nothing read as they were (GlyphTwins::settle);
//  8. choose among look-alikes what keys, base-32 codes and numbers must be (TokenAlphabet::repair),
//     and then what the header and payload of a JSON web token must be to decode to JSON text, over
//     the lines a wrapped token goes on (JsonSegments::repair);
//  9. build the observations, dropping spaces between unspaced scripts (LineReading::observation).
//
// Lines are read in parallel, each worker with its own engine: English, which reads Latin script at a
// fraction of the cost, unless its reading shows that a region needs the primary languages
// (LatinRoute); steps 7 (second half), 8 and 9 wait for all.
#include "recognition/TesseractTextRecognizer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>

#include <QFuture>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "recognition/repairs/DoubledGlyphs.h"
#include "recognition/repairs/GlyphPlacement.h"
#include "recognition/repairs/GlyphShapes.h"
#include "recognition/repairs/GlyphTwins.h"
#include "recognition/repairs/JsonSegments.h"
#include "recognition/repairs/LanguageRereading.h"
#include "recognition/lines/LineImage.h"
#include "recognition/LineObservations.h"
#include "recognition/repairs/LinePunctuation.h"
#include "recognition/LineReading.h"
#include "recognition/repairs/StemLookAlikes.h"
#include "recognition/engines/LatinRoute.h"
#include "recognition/engines/TesseractLineReader.h"
#include "recognition/lines/TextLineFinder.h"
#include "recognition/repairs/TokenAlphabet.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Blocks with more of their box inked than this are codes, icons or photos, not lines of text.
constexpr double kMaxBlockInkShare = 0.4;
// Monospaced lines whose pitches differ by at most this share are set in the same font.
constexpr double kSamePitch = 0.03;
// Pixels a line's box reaches beyond the fringe of its ink at either end.
constexpr int kLineMargin = 2;
#ifdef __GLIBC__
// Blocks of at least this many bytes are mapped on their own.
constexpr int kMappedBlock = 256 * 1024;
#endif
// How long a worker waiting for a region to read goes without looking for a stop request.
constexpr std::chrono::milliseconds kStopPoll { 10 };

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

} // namespace

class TesseractTextRecognizer::Road
{
public:
    explicit Road(const QString &dataPath)
        : m_reader(dataPath)
    {
#ifdef __GLIBC__
        // Page copies, line images and the engines' buffers for long lines are blocks of hundreds of
        // kilobytes to megabytes, made and freed line by line. Once such a block is freed, the
        // allocator's own threshold rises and later ones stay in its heaps, resident after use; a fixed
        // threshold maps each of them and hands it back when it is freed (some 25 MB less at the peak
        // of a 4K screenshot).
        mallopt(M_MMAP_THRESHOLD, kMappedBlock);
#endif
        // Both passes' workers, the two passes of an image and maybe those of another image at once.
        m_workers.setMaxThreadCount(
            std::max(QThread::idealThreadCount(), 2 * TesseractEnginePool::kMaxLatinEngines));
    }

    RecognitionResult<std::vector<TextObservation>> recognize(
        const QImage &image, bool languageCorrection, const TextRecognizer::StopRequest &stopRequested)
    {
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            return RecognitionError { QStringLiteral("The image has no pixels to recognise.") };
        if (!m_reader.canRead())
            return RecognitionError {
                QStringLiteral("No text recognition language is installed in %1.").arg(m_reader.dataPath())
            };

        // Each pass reads with engines of its own, a share of the cores the process may use. Once loaded
        // they stay for every later image; the first image's engines load while its page is prepared
        // (unless the application has loaded them already).
        const TesseractLineReader::PassEngines engines
            = m_reader.enginesPerPass(TesseractEnginePool::availableCores());
        std::promise<std::shared_ptr<const Page>> pagePromise;
        const std::shared_future<std::shared_ptr<const Page>> pageReady = pagePromise.get_future().share();
        std::vector<std::size_t> order;
        std::vector<std::vector<PendingLine>> results;
        std::atomic<std::size_t> next { 0 };
        std::atomic<bool> failed { false };
        std::atomic<bool> stopped { false };
        // The engines a first image needs load while its page is prepared; the workers take theirs only
        // once it is, so that a run whose image is replaced meanwhile holds none of them.
        m_reader.preloadPassEngines(languageCorrection, engines);
        // Regions whose English reading asks for the primary languages, while their engines are busy.
        std::mutex waitingMutex;
        std::condition_variable waitingChanged;
        std::deque<Rereading> waiting;
        bool keyRowsSettled = false; // no region joins `waiting` afterwards
        const auto takeWaiting = [&]() -> std::optional<Rereading> {
            std::lock_guard lock(waitingMutex);
            if (waiting.empty())
                return std::nullopt;
            Rereading rereading = std::move(waiting.front());
            waiting.pop_front();
            return rereading;
        };
        // Rows that may be a private key's body, left to the primary languages by English: they are read
        // again only if they lie outside a key block, known once every region has been read in English.
        std::vector<LatinRoute::KeyBoundary> boundaries;
        std::mutex keyRowsMutex;
        std::vector<Rereading> keyRows;
        std::atomic<std::size_t> readInEnglish { 0 };
        const auto readRegions = [&] {
            const std::shared_ptr<const Page> page = pageReady.get();
            if (order.empty())
                return;
            if (stopRequested && stopRequested()) {
                stopped = true;
                return;
            }
            auto engine = m_reader.lineEngine(languageCorrection, engines);
            if (!engine) {
                failed = true;
                return;
            }
            // Places a region's lines, read again by `primary` where it is given (and could be loaded).
            const auto finish = [&](Rereading &region, TesseractLineReader::Engine *primary) {
                const TextLineFinder::Region &box = page->regions[region.index];
                if (primary)
                    region.read = TesseractLineReader::read(*primary, region.image, box.isBlock);
                results[region.index] = placeRegion(page->ink, box, region.image, region.read);
            };
            // Once every region has been read in English: a key's body row inside a block whose
            // boundaries English read in full keeps its English reading, any other waits for the engine.
            const auto settleKeyRows = [&] {
                std::vector<LatinRoute::BoundaryLine> lines;
                for (std::size_t index = 0; index < boundaries.size(); ++index) {
                    if (boundaries[index] != LatinRoute::KeyBoundary::none)
                        lines.push_back({ page->regions[index].box, boundaries[index] });
                }
                std::vector<Rereading> rows;
                {
                    std::lock_guard lock(keyRowsMutex);
                    rows.swap(keyRows);
                }
                std::vector<Rereading> outside;
                for (Rereading &row : rows) {
                    if (LatinRoute::insideKeyBlock(page->regions[row.index].box, lines))
                        finish(row, nullptr);
                    else
                        outside.push_back(std::move(row));
                }
                {
                    std::lock_guard lock(waitingMutex);
                    for (Rereading &row : outside)
                        waiting.push_back(std::move(row));
                    keyRowsSettled = true;
                }
                waitingChanged.notify_all();
            };
            // The primary languages' engine is the slowest to read with, one per pass while English reads:
            // it never idles while a region waits for it, and no English engine idles while it is busy.
            // A worker reads the next region in English while the engine reads, and takes a waiting
            // region first whenever it is free. A region that has to wait starts a further engine of the
            // primary languages loading, where the pass may have one. A lease is only ever waited for
            // once no region is left to read in English, and a worker never waits for one of the same
            // kind as its own, so workers cannot wait for each other in a circle.
            while (!failed && !stopped) {
                // A run whose result nobody wants any more reads no further line.
                if (stopRequested && stopRequested()) {
                    stopped = true;
                    break;
                }
                if (std::optional<Rereading> waited = takeWaiting()) {
                    if (std::optional<TesseractLineReader::Lease> primary
                        = m_reader.tryPrimaryEngine(languageCorrection, engines.primary)) {
                        finish(*waited, primary->get());
                        continue;
                    }
                    std::lock_guard lock(waitingMutex);
                    waiting.push_front(std::move(*waited));
                }
                if (const std::size_t i = next++; i < order.size()) {
                    const std::size_t index = order[i];
                    const TextLineFinder::Region &region = page->regions[index];
                    Rereading read { index, LineImage::prepare(page->ink.gray(), region), {} };
                    read.read = TesseractLineReader::read(*engine, read.image, region.isBlock);
                    if (!m_reader.readsLatinApart() || !LatinRoute::needsPrimaryLanguages(read.read)) {
                        boundaries[index] = LatinRoute::keyBoundaryOf(read.read);
                        finish(read, nullptr);
                    } else if (LatinRoute::mayBeKeyBodyRow(read.read)) {
                        std::lock_guard lock(keyRowsMutex);
                        keyRows.push_back(std::move(read));
                    } else if (std::optional<TesseractLineReader::Lease> primary
                        = m_reader.tryPrimaryEngine(languageCorrection, engines.primary)) {
                        finish(read, primary->get());
                    } else {
                        {
                            std::lock_guard lock(waitingMutex);
                            waiting.push_back(std::move(read));
                        }
                        // The engine cannot keep up: a further one, where the pass may have one, loads
                        // beside the readers.
                        m_reader.preloadPrimaryEngines(languageCorrection, engines.primary);
                        waitingChanged.notify_one();
                    }
                    if (++readInEnglish == order.size())
                        settleKeyRows();
                    continue;
                }
                std::optional<Rereading> last = takeWaiting();
                if (!last) {
                    // The key rows join the queue only once the last region has been read in English. A
                    // worker stays for them, so that a further engine of the primary languages reads
                    // some, rather than leave them all to the worker that read that region.
                    std::unique_lock lock(waitingMutex);
                    if (keyRowsSettled && waiting.empty())
                        break;
                    // Woken by the settling; the timeout only lets a stop request be seen.
                    waitingChanged.wait_for(
                        lock, kStopPoll, [&] { return keyRowsSettled || !waiting.empty(); });
                    continue;
                }
                const TesseractLineReader::Lease primary
                    = m_reader.primaryEngine(languageCorrection, engines.primary);
                finish(*last, primary.get());
            }
        };
        // A worker that fails on an exception ends the run: the others would wait for its regions.
        const auto work = [&] {
            try {
                readRegions();
            } catch (...) {
                failed = true;
                waitingChanged.notify_all();
                throw;
            }
        };
        QList<QFuture<void>> workers;
        for (int i = 0; i < engines.lines; ++i)
            workers.append(QtConcurrent::run(&m_workers, work));

        // 1. The lines.
        const std::shared_ptr<const Page> page = pageOf(image);
        const TextLineFinder::InkMap &ink = page->ink;
        const std::vector<TextLineFinder::Region> &regions = page->regions;

        // Largest regions first, so the workers finish together.
        order.resize(regions.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return qint64(regions[a].box.width()) * regions[a].box.height()
                > qint64(regions[b].box.width()) * regions[b].box.height();
        });
        results.resize(regions.size());
        boundaries.resize(regions.size());
        pagePromise.set_value(page);

        // 2. to 7. for each region, in parallel.
        for (QFuture<void> &worker : workers)
            worker.waitForFinished();
        if (stopped)
            return RecognitionError { QStringLiteral("The recognition was stopped.") };
        if (regions.empty())
            return std::vector<TextObservation> {};
        if (failed)
            return RecognitionError { QStringLiteral(
                "The text recognition language data in %1 could not be loaded.")
                                          .arg(m_reader.dataPath()) };

        std::vector<PendingLine> lines;
        for (auto &regionLines : results) {
            for (auto &line : regionLines)
                lines.push_back(std::move(line));
        }
        // 7. (the font's marked zeros and strokes), 8. and 9.
        return observationsOf(lines, ink);
    }

    void warmUp()
    {
        m_reader.warmUp(m_reader.enginesPerPass(TesseractEnginePool::availableCores()));
    }

    QStringList installed() const
    {
        return m_reader.installedLanguages();
    }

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
    // other waits for it rather than do the same work again. Another image's page is prepared beside it:
    // an image pasted over one still being prepared does not wait for that.
    std::shared_ptr<const Page> pageOf(const QImage &image)
    {
        const qint64 key = image.cacheKey();
        std::unique_lock lock(m_pageMutex);
        if (auto page = m_lastPage.lock(); page && m_lastPageKey == key)
            return page;
        if (const auto preparing = m_preparing.find(key); preparing != m_preparing.end()) {
            const std::shared_future<std::shared_ptr<const Page>> page = preparing->second;
            lock.unlock();
            return page.get();
        }
        std::promise<std::shared_ptr<const Page>> promise;
        m_preparing.emplace(key, promise.get_future().share());
        lock.unlock();
        std::shared_ptr<const Page> page;
        try {
            page = std::make_shared<const Page>(image);
        } catch (...) {
            lock.lock();
            m_preparing.erase(key);
            promise.set_exception(std::current_exception());
            throw;
        }
        lock.lock();
        m_preparing.erase(key);
        m_lastPage = page;
        m_lastPageKey = key;
        promise.set_value(page);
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

    // A region read in English, waiting to be read again in the primary languages.
    struct Rereading
    {
        std::size_t index; // of the region
        LineImage image;
        std::vector<LineReading::Line> read;
    };

    // Steps 3 to 7 for the lines read in one region.
    std::vector<PendingLine> placeRegion(const TextLineFinder::InkMap &ink,
        const TextLineFinder::Region &region, const LineImage &image, std::vector<LineReading::Line> &read)
    {
        const QImage &gray = ink.gray();
        std::vector<PendingLine> pending;
        for (LineReading::Line &line : read) {
            TextLineFinder::Region lineRegion = region;
            if (region.isBlock)
                lineRegion.box = line.box.toAlignedRect().intersected(region.box);
            else
                line.box = region.box;
            if (lineRegion.box.isEmpty())
                continue;

            // A line of a block gets an image of its own, and only when another language is tried.
            std::optional<LineImage> lineImage;
            LanguageRereading::reread(line, [&](const char *language) -> std::vector<LineReading::Line> {
                // Taken for this one reading only: a worker never waits for an engine while it holds one
                // of another language, so workers cannot wait for each other in a circle. Few lines need
                // another language; one engine of each is enough.
                const auto lease = m_reader.engine(language);
                if (!lease)
                    return {};
                if (!lineImage)
                    lineImage = region.isBlock ? LineImage::prepare(gray, lineRegion) : image;
                return TesseractLineReader::read(*lease, *lineImage, false);
            });

            LineReading::normalizePunctuation(line);

            // The ink box misses the faint anti-aliased fringe of the glyphs at either end, and glyph
            // outlines reach a little past what they visibly ink: the fringe and a margin on either side,
            // a pixel above and below.
            const QRect box = TextLineFinder::withFringe(ink, lineRegion.box, lineRegion.background)
                                  .adjusted(-kLineMargin, -1, kLineMargin, 1)
                                  .intersected(gray.rect());
            line.box = box;
            const TextLineFinder::InkProfile profile = TextLineFinder::inkProfile(ink, box);
            LineReading::Layout layout = LineReading::placeOnInk(line, profile);
            DoubledGlyphs::merge(line, layout.separators, layout.pitch, profile);

            const bool marksZeros = GlyphShapes::settle(line, ink, layout.pitch > 0);
            pending.push_back(
                PendingLine { std::move(line), std::move(layout.separators), layout.pitch, marksZeros });
        }
        return pending;
    }

    // The lines of an image as observations. A monospaced font that marks its zeros marks them on every
    // line: a line set in it without a zero of its own learns it from another line of the same pitch.
    static std::vector<TextObservation> observationsOf(
        std::vector<PendingLine> &lines, const TextLineFinder::InkMap &ink)
    {
        std::vector<double> markingPitches;
        for (const PendingLine &line : lines) {
            if (line.marksZeros && line.pitch > 0)
                markingPitches.push_back(line.pitch);
        }
        std::vector<StemLookAlikes::FontLine> monospaced;
        std::vector<GlyphTwins::FontLine> twins;
        for (PendingLine &pending : lines) {
            if (!pending.marksZeros && pending.pitch > 0
                && std::any_of(markingPitches.begin(), markingPitches.end(),
                    [&](double pitch) { return std::abs(pitch - pending.pitch) <= kSamePitch * pitch; }))
                GlyphShapes::settleInMarkingFont(pending.line, ink);
            if (pending.pitch > 0) {
                monospaced.push_back(
                    StemLookAlikes::FontLine { &pending.line, &pending.separators, pending.pitch });
                twins.push_back(GlyphTwins::FontLine { &pending.line, pending.pitch });
            }
        }
        StemLookAlikes::settle(monospaced, ink);
        GlyphTwins::settle(twins, ink);
        // 8. once every shape is settled, and 9.
        std::vector<JsonSegments::PageLine> page;
        for (PendingLine &pending : lines) {
            TokenAlphabet::repair(pending.line, pending.separators);
            page.push_back(JsonSegments::PageLine { &pending.line, &pending.separators });
        }
        JsonSegments::repair(page);
        std::vector<TextObservation> observations;
        for (PendingLine &pending : lines) {
            if (auto observation = LineReading::observation(pending.line, pending.separators,
                    ink.gray().size(), TesseractLineReader::kAlternativeMaxCost))
                observations.push_back(std::move(*observation));
        }
        return observations;
    }

    TesseractLineReader m_reader;
    std::mutex m_pageMutex;
    std::weak_ptr<const Page> m_lastPage;
    std::map<qint64, std::shared_future<std::shared_ptr<const Page>>> m_preparing;
    qint64 m_lastPageKey = 0;
    QThreadPool m_workers;
};

TesseractTextRecognizer::TesseractTextRecognizer()
    : TesseractTextRecognizer(defaultDataPath())
{ }

TesseractTextRecognizer::TesseractTextRecognizer(const QString &dataPath)
    : m_road(std::make_unique<Road>(dataPath))
{ }

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

RecognitionResult<std::vector<TextObservation>> TesseractTextRecognizer::recognizeText(
    const QImage &image, bool languageCorrection) const
{
    return m_road->recognize(image, languageCorrection, {});
}

RecognitionResult<std::vector<TextObservation>> TesseractTextRecognizer::recognizeTextUntilStopped(
    const QImage &image, bool languageCorrection, const StopRequest &stopRequested) const
{
    return m_road->recognize(image, languageCorrection, stopRequested);
}

void TesseractTextRecognizer::warmUp() const
{
    m_road->warmUp();
}

QStringList TesseractTextRecognizer::installedLanguages() const
{
    return m_road->installed();
}

QString TesseractTextRecognizer::defaultDataPath()
{
    return TesseractLineReader::defaultDataPath();
}
