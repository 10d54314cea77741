/*
 * Turns an image into text observations with Tesseract, spreading the regions of text over several
 * threads. The image is flattened to gray and cut into regions; each worker borrows an engine from
 * a shared pool, reads regions until none are left, and may read a line again with an engine for
 * another script. Engines go back to the pool when their leases end, so later calls find them
 * loaded. Each reading is turned into glyphs with alternative glyphs, then into ranked texts with
 * a normalised box. A failure to load the primary language data discards the whole result, while a
 * failure to load another language only skips the second reading.
 */
#include "TesseractTextRecognizer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <tuple>

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include "LineImage.h"
#include "LineReading.h"
#include "Text.h"
#include "TextLineFinder.h"

namespace {

// The recognition languages in order of preference, as Tesseract language packs.
const char *const kRecognitionLanguages[] = { "chi_sim", "chi_tra", "eng", "jpn", "kor" };

// Resolution reported to Tesseract; the line images are already at the scale it reads best.
constexpr int kSourceResolution = 300;
// An alternative glyph forms another reading only when it costs at most this much more than the best.
constexpr double kAlternativeMaxCost = 5.0;
// Chinese lines read with less confidence than this are read again with Traditional Chinese.
constexpr double kLowConfidence = 75.0;

using Engine = tesseract::TessBaseAPI;

// What makes two engines interchangeable. Both fields are fixed when an engine is initialised, so
// "jpn" with and without language correction are two kinds, each with its own idle list and limit.
struct EngineKey
{
    std::string languages;
    bool languageCorrection = false;

    // Strict ordering over both fields, needed for use as a std::map key. A field added to the key
    // must join both ties, or engines set up differently would be handed out as the same kind.
    bool operator<(const EngineKey &other) const
    {
        return std::tie(languages, languageCorrection) < std::tie(other.languages, other.languageCorrection);
    }
};

// Returns null when Tesseract cannot initialise, for example because a pack of the key cannot be
// read; the pool then marks the kind as failed.
std::unique_ptr<Engine> loadEngine(const std::string &dataPath, const EngineKey &key)
{
    auto engine = std::make_unique<Engine>();
    // Without language correction the LSTM decoder runs without its dictionary. This is only honoured at
    // initialisation.
    std::vector<std::string> names { "debug_file" };
#ifdef Q_OS_WIN
    // Names and values are matched by position, so each name pushed needs its value at the same
    // index. Sending debug output to the null device keeps Tesseract's messages off the console.
    std::vector<std::string> values { "NUL" };
#else
    std::vector<std::string> values { "/dev/null" };
#endif
    if (!key.languageCorrection) {
        for (const char *name : { "lstm_use_matrix", "load_system_dawg", "load_freq_dawg" }) {
            names.emplace_back(name);
            values.emplace_back("0");
        }
    }
    if (engine->Init(dataPath.c_str(), key.languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
            &values, false)
        != 0)
        return nullptr;
    // Makes the engine keep its choices per symbol, which read() collects as alternative glyphs.
    engine->SetVariable("lstm_choice_mode", "2");
    return engine;
}

// Loaded engines, reused across lines, passes and images. Loading one costs far more than reading a
// line, so at most `limit` engines of a kind exist; a worker waits for one rather than load another.
class EnginePool
{
public:
    EnginePool(std::string dataPath, int limit)
        : m_dataPath(std::move(dataPath))
        , m_limit(limit)
    { }

    // Move-only ownership of one borrowed engine. The destructor returns it to the pool, so the
    // pool must outlive its leases. Moving from a lease empties it, so the engine is given back
    // once.
    class Lease
    {
    public:
        Lease() = default;
        Lease(EnginePool *pool, EngineKey key, std::unique_ptr<Engine> engine)
            : m_pool(pool)
            , m_key(std::move(key))
            , m_engine(std::move(engine))
        { }
        Lease(Lease &&) = default;
        Lease &operator=(Lease &&) = default;
        ~Lease()
        {
            if (m_engine)
                m_pool->giveBack(m_key, std::move(m_engine));
        }
        // The pointer is valid only while the lease lives, and is null for an empty lease.
        Engine *get() const { return m_engine.get(); }
        explicit operator bool() const { return m_engine != nullptr; }

    private:
        EnginePool *m_pool = nullptr;
        EngineKey m_key;
        std::unique_ptr<Engine> m_engine;
    };

    int limit() const { return m_limit; }

    // An engine of that kind, or an empty lease when its language data cannot be loaded.
    Lease acquire(const EngineKey &key)
    {
        std::unique_lock lock(m_mutex);
        // The reference stays valid while the mutex is released below, because inserting into a
        // std::map does not move its other nodes.
        Kind &kind = m_kinds[key];
        // A waiter wakes for one of three reasons: the kind failed, an engine was returned, or
        // there is room to load another. With a limit of 4 and 4 engines out, the fifth caller
        // sleeps here until a lease ends.
        m_changed.wait(lock, [&] { return kind.failed || !kind.idle.empty() || kind.count < m_limit; });
        if (kind.failed)
            return {};
        if (!kind.idle.empty()) {
            auto engine = std::move(kind.idle.back());
            kind.idle.pop_back();
            return Lease(this, key, std::move(engine));
        }
        // The slot is taken before the lock is dropped, so others asking meanwhile see the raised
        // count and cannot exceed the limit. Loading then runs unlocked, and other workers can
        // still borrow and return engines.
        ++kind.count;
        lock.unlock();
        auto engine = loadEngine(m_dataPath, key);
        if (engine)
            return Lease(this, key, std::move(engine));
        lock.lock();
        --kind.count;
        // The mark is never cleared: later requests for this kind return an empty lease at once
        // instead of trying the files again. All waiters are woken so that they see it too.
        kind.failed = true;
        m_changed.notify_all();
        return {};
    }

private:
    void giveBack(const EngineKey &key, std::unique_ptr<Engine> engine)
    {
        {
            std::lock_guard lock(m_mutex);
            m_kinds[key].idle.push_back(std::move(engine));
        }
        // Waiters for different kinds share one condition variable, so waking just one could pick
        // a thread that wants another kind and leave the right one asleep.
        m_changed.notify_all();
    }

    struct Kind
    {
        std::vector<std::unique_ptr<Engine>> idle;
        // Engines idle, lent out or being loaded. Giving one back leaves the count unchanged,
        // since the engine still exists.
        int count = 0;
        bool failed = false;
    };

    const std::string m_dataPath;
    const int m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<EngineKey, Kind> m_kinds;
};

// Transparent images are painted on white first. Converted directly, a fully transparent pixel
// stored as black would turn into black ink.
QImage grayscale(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    // Painting must end before the image is converted, so that the painter no longer holds it.
    painter.end();
    return opaque.convertToFormat(QImage::Format_Grayscale8);
}

QString utf8Text(const tesseract::ResultIterator &it, tesseract::PageIteratorLevel level)
{
    // Tesseract hands over an array allocated with new[], so the array form of unique_ptr frees
    // it. A null result becomes an empty string.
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
    // Both checks finish before anything is stored, so a word gets alternatives for its glyphs
    // from a complete match or none at all. One shifted step would otherwise attach choices to the
    // wrong glyph.
    if (symbols.size() != word.glyphs.size())
        return;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i].front().first != word.glyphs[i].text)
            return;
    }
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        // Costs are relative to the first choice, which is the glyph itself: scores of 2.0 and 3.5
        // store the second as an alternative costing 1.5.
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
    // One byte per pixel: the image must be 8-bit gray. The row stride is passed separately
    // because QImage may pad its rows.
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
    // Closes the word being built. It acts on the last word of the last line, so it has to run
    // before a new line or word is pushed; otherwise the choices would go to the wrong word. With
    // no word open it only clears.
    const auto finishWord = [&] {
        if (!lines.empty() && !lines.back().words.empty())
            attachAlternatives(lines.back().words.back(), choices);
        choices.clear();
    };
    // Tesseract's boxes are in pixels of the prepared image; toImage brings them back to the
    // coordinates of the gray image.
    const auto box = [&](tesseract::PageIteratorLevel level) {
        int left = 0, top = 0, right = 0, bottom = 0;
        it->BoundingBox(level, &left, &top, &right, &bottom);
        return image.toImage(QRectF(left, top, right - left, bottom - top));
    };
    do {
        // The continue still evaluates the loop condition, so the iterator moves on past an empty
        // position.
        if (it->Empty(tesseract::RIL_SYMBOL))
            continue;
        if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            finishWord();
            lines.push_back(LineReading::Line { box(tesseract::RIL_TEXTLINE), {} });
        }
        if (lines.back().words.empty() || it->IsAtBeginningOf(tesseract::RIL_WORD)) {
            finishWord();
            lines.back().words.push_back(LineReading::Word { {}, it->Confidence(tesseract::RIL_WORD) });
            // The choices belong to the whole word, so they are copied once at its first symbol
            // and held until finishWord has all its glyphs to compare with.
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
    // No later symbol closes the last word, so it is closed here.
    finishWord();
    return lines;
}

// Both ends of the range are included.
bool containsScalarIn(const QString &text, char32_t first, char32_t last)
{
    bool found = false;
    Text::forEachScalar(text, [&](char32_t c) { found = found || (c >= first && c <= last); });
    return found;
}

// Hiragana, katakana and the katakana extensions. A Japanese line written only in Han characters
// does not match and falls to the Han test.
bool containsKana(const QString &text)
{
    return containsScalarIn(text, 0x3040, 0x30FF) || containsScalarIn(text, 0x31F0, 0x31FF);
}

// Covers whole syllables as well as single letters, both the conjoining and the compatibility
// forms.
bool containsHangul(const QString &text)
{
    return containsScalarIn(text, 0xAC00, 0xD7A3) || containsScalarIn(text, 0x1100, 0x11FF)
        || containsScalarIn(text, 0x3130, 0x318F);
}

// Han characters occur in Chinese and Japanese alike, so a match alone does not tell the language;
// the caller tests for kana first.
bool containsHan(const QString &text)
{
    return containsScalarIn(text, 0x4E00, 0x9FFF) || containsScalarIn(text, 0x3400, 0x4DBF);
}

} // namespace

// Holds the state kept between calls: the engine pool, the worker threads and the languages found.
// The pool is declared after the path it is built from and before the threads, so on destruction
// the threads finish before the engines go.
class TesseractTextRecognizer::Engines
{
public:
    explicit Engines(const QString &dataPath)
        : m_dataPath(QDir::toNativeSeparators(dataPath))
        , m_pool(m_dataPath.toStdString(), std::max(1, (QThread::idealThreadCount() + 1) / 2))
    {
        // Packs are looked up once, at construction; one added later is not seen by this object.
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
        // With both preferred packs the engine is loaded as "chi_sim+eng". With neither, the first
        // installed one stands in, and with no pack at all the name stays empty, which recognize
        // reports as an error.
        if (primary.isEmpty() && !m_installed.isEmpty())
            primary.append(m_installed.front());
        m_primary = primary.join(u'+').toStdString();
        // A call starts at most as many workers as the pool limit, about half of this: with 8
        // threads the limit is 4, so the workers of two calls can run side by side.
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

        const QImage gray = grayscale(image);
        const std::vector<TextLineFinder::Region> regions = TextLineFinder::findRegions(gray);
        if (regions.empty())
            return std::vector<TextObservation> {};

        // Largest regions first, so the workers finish together.
        std::vector<std::size_t> order(regions.size());
        std::iota(order.begin(), order.end(), 0);
        // Areas are compared in 64 bits because a product of two ints can overflow: 50000 by 50000
        // is 2.5 billion, beyond a 32-bit int.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return qint64(regions[a].box.width()) * regions[a].box.height()
                > qint64(regions[b].box.width()) * regions[b].box.height();
        });

        // One slot per region, sized before the workers start. Each worker writes only the slots
        // it claimed, so no lock is needed, and the output keeps the order of the regions whatever
        // order they are read in.
        std::vector<std::vector<TextObservation>> results(regions.size());
        std::atomic<std::size_t> next { 0 };
        std::atomic<bool> failed { false };
        const EngineKey primaryKey { m_primary, languageCorrection };
        const auto work = [&] {
            auto engine = m_pool.acquire(primaryKey);
            if (!engine) {
                failed = true;
                return;
            }
            // Kept for the worker's whole run, so a second line in the same script reuses the
            // engine already borrowed. The leases end with the lambda.
            std::map<std::string, EnginePool::Lease> secondary;
            // The atomic increment gives each position to one worker. When any worker fails to get
            // an engine, the others stop after their current region.
            for (std::size_t i = next++; i < order.size() && !failed; i = next++) {
                const std::size_t index = order[i];
                results[index]
                    = recognizeRegion(*engine.get(), secondary, gray, regions[index], languageCorrection);
            }
        };

        const int workerCount = int(std::min<std::size_t>(order.size(), std::size_t(m_pool.limit())));
        QList<QFuture<void>> workers;
        for (int i = 0; i < workerCount; ++i)
            workers.append(QtConcurrent::run(&m_workers, work));
        // The workers hold references to locals of this function, so every one must finish before
        // it returns, on the error path too.
        for (QFuture<void> &worker : workers)
            worker.waitForFinished();
        if (failed)
            return RecognitionError { QStringLiteral(
                "The text recognition language data in %1 could not be loaded.")
                                          .arg(m_dataPath) };

        std::vector<TextObservation> observations;
        for (auto &regionObservations : results) {
            for (auto &observation : regionObservations)
                observations.push_back(std::move(observation));
        }
        return observations;
    }

    QStringList installed() const { return m_installed; }

private:
    std::vector<TextObservation> recognizeRegion(Engine &primary,
        std::map<std::string, EnginePool::Lease> &secondary, const QImage &gray,
        const TextLineFinder::Region &region, bool languageCorrection)
    {
        const LineImage image = LineImage::prepare(gray, region);
        std::vector<TextObservation> observations;
        for (LineReading::Line &line : read(primary, image, region.isBlock)) {
            // The copy keeps the region's other fields, such as the background, while the box is
            // narrowed to the line. A block line is rounded outward to whole pixels and clipped to
            // the block; a single line takes the box of its region instead of Tesseract's.
            TextLineFinder::Region lineRegion = region;
            if (region.isBlock)
                lineRegion.box = line.box.toAlignedRect().intersected(region.box);
            else
                line.box = region.box;
            if (lineRegion.box.isEmpty())
                continue;
            // Must come before the spaces and readings are worked out, since it may replace the
            // line's words and glyphs.
            rereadInOtherLanguage(
                line, secondary, gray, lineRegion, region.isBlock ? nullptr : &image, languageCorrection);

            const auto columns = TextLineFinder::inkColumns(gray, lineRegion.box, region.background);
            const auto spaces = LineReading::inkSpaces(line, columns, lineRegion.box.left());
            auto readings = LineReading::readings(line, spaces, gray.size(), kAlternativeMaxCost);
            if (readings.empty())
                continue;
            const QRectF box = lineRegion.box;
            const double w = gray.width();
            const double h = gray.height();
            // The box becomes fractions of the image with y measured up from the bottom edge. In a
            // 1000 by 500 image, a box at (100, 50) sized 200 by 25 gives x 0.1, y 1 - 75/500 =
            // 0.85, width 0.2 and height 0.05.
            observations.push_back(TextObservation {
                QRectF(box.x() / w, 1.0 - (box.y() + box.height()) / h, box.width() / w, box.height() / h),
                std::move(readings) });
        }
        return observations;
    }

    // Kana and hangul are outside what the primary languages know well, and a Chinese line read with
    // little confidence may be Traditional Chinese: such lines are read again, and the more confident
    // reading stays.
    void rereadInOtherLanguage(LineReading::Line &line, std::map<std::string, EnginePool::Lease> &secondary,
        const QImage &gray, const TextLineFinder::Region &region, const LineImage *prepared,
        bool languageCorrection)
    {
        const QString text = line.plainText();
        const char *language = nullptr;
        // The order matters: Japanese lines usually mix kana with Han characters, so testing Han
        // first could send them to Traditional Chinese. A Chinese line at exactly 75 is not read
        // again.
        if (containsKana(text))
            language = "jpn";
        else if (containsHangul(text))
            language = "kor";
        else if (containsHan(text) && line.confidence() < kLowConfidence)
            language = "chi_tra";
        if (!language || !m_installed.contains(QString::fromLatin1(language)))
            return;

        auto &lease = secondary[language];
        // Reached with an empty lease only, so a borrowed engine is never overwritten. If the
        // language failed to load, the pool answers at once with another empty lease and the first
        // reading stays.
        if (!lease)
            lease = m_pool.acquire(EngineKey { language, languageCorrection });
        if (!lease)
            return;
        // A single-line region was already prepared for the first reading and is reused; a line
        // from a block needs an image of its own.
        const LineImage image = prepared ? *prepared : LineImage::prepare(gray, region);
        auto lines = read(*lease.get(), image, false);
        // The new reading must be exactly one line and strictly more confident, so a tie keeps the
        // first. The old box is restored because the caller has already fitted it to the region.
        if (lines.size() == 1 && lines.front().confidence() > line.confidence()) {
            const QRectF box = line.box;
            line = std::move(lines.front());
            line.box = box;
        }
    }

public:
    int limit() const { return m_pool.limit(); }

private:
    const QString m_dataPath;
    EnginePool m_pool;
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

// Defined here, where Engines is a complete type, as unique_ptr needs in order to delete it.
TesseractTextRecognizer::~TesseractTextRecognizer() = default;

RecognitionResult<std::vector<TextObservation>> TesseractTextRecognizer::recognizeText(
    const QImage &image, bool languageCorrection) const
{
    // Although this method is const, the call changes the pool: constness does not pass through
    // the unique_ptr.
    return m_engines->recognize(image, languageCorrection);
}

QStringList TesseractTextRecognizer::installedLanguages() const
{
    return m_engines->installed();
}

QString TesseractTextRecognizer::defaultDataPath()
{
    // A value set by the user is taken as it is, without checking that it holds any language
    // packs.
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        return prefix;
    for (const char *candidate :
        { "/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
            "/usr/share/tessdata", "/usr/local/share/tessdata", "/opt/homebrew/share/tessdata" }) {
        // English or Simplified Chinese must be present for a directory to be chosen; one with
        // only other packs is passed over.
        if (QFileInfo::exists(QString::fromLatin1(candidate) + QLatin1String("/eng.traineddata"))
            || QFileInfo::exists(QString::fromLatin1(candidate) + QLatin1String("/chi_sim.traineddata")))
            return QString::fromLatin1(candidate);
    }
    // Returned even though neither pack was found there, so the error about missing languages has
    // a concrete directory to name.
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}
