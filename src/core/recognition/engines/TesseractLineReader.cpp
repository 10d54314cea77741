#include "recognition/engines/TesseractLineReader.h"

#include <atomic>
#include <future>
#include <memory>
#include <utility>

#include <QDir>
#include <QFileInfo>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace {

// The recognition languages in order of preference, as Tesseract language packs.
const char *const kRecognitionLanguages[] = { "chi_sim", "chi_tra", "eng", "jpn", "kor" };

// Resolution reported to Tesseract; the line images are already at the scale it reads best.
constexpr int kSourceResolution = 300;

std::atomic<std::uint64_t> g_readings { 0 };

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

} // namespace

TesseractLineReader::TesseractLineReader(const QString &dataPath)
    : m_dataPath(QDir::toNativeSeparators(dataPath))
    , m_pool(m_dataPath.toStdString())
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
    m_latin = primary.size() > 1 && primary.contains(QStringLiteral("eng")) ? std::string("eng") : m_primary;
}

TesseractLineReader::PassEngines TesseractLineReader::enginesPerPass(int cores) const
{
    if (!readsLatinApart()) {
        const int perPass = TesseractEnginePool::primaryEnginesPerPass(cores);
        return PassEngines { perPass, perPass };
    }
    return PassEngines { TesseractEnginePool::latinEnginesPerPass(cores),
        TesseractEnginePool::primaryEnginesBesideLatin(cores) };
}

TesseractLineReader::Lease TesseractLineReader::lineEngine(
    bool languageCorrection, const PassEngines &engines)
{
    if (!readsLatinApart())
        return primaryEngine(languageCorrection, engines.primary);
    return m_pool.acquire(TesseractEnginePool::Kind { m_latin, languageCorrection, engines.lines });
}

TesseractLineReader::Lease TesseractLineReader::primaryEngine(bool languageCorrection, int limit)
{
    return m_pool.acquire(TesseractEnginePool::Kind { m_primary, languageCorrection, limit });
}

void TesseractLineReader::preloadPrimaryEngines(bool languageCorrection, int count)
{
    m_pool.preload(TesseractEnginePool::Kind { m_primary, languageCorrection, count }, count);
}

std::optional<TesseractLineReader::Lease> TesseractLineReader::tryPrimaryEngine(
    bool languageCorrection, int limit)
{
    return m_pool.tryAcquire(TesseractEnginePool::Kind { m_primary, languageCorrection, limit });
}

TesseractLineReader::Lease TesseractLineReader::engine(const char *language)
{
    if (!m_installed.contains(QString::fromLatin1(language)))
        return {};
    // One engine of each for both passes, with its dictionary: they stay loaded once a line has asked
    // for them, and an engine per pass would double their tens of megabytes for the few lines they read.
    return m_pool.acquire(TesseractEnginePool::Kind { language, true, 1 });
}

void TesseractLineReader::preloadPassEngines(bool languageCorrection, const PassEngines &engines)
{
    if (!canRead())
        return;
    const int limit = readsLatinApart() ? engines.lines : engines.primary;
    m_pool.preload(TesseractEnginePool::Kind { m_latin, languageCorrection, limit }, engines.lines);
    // Nearly every screenshot has a region English leaves to the primary languages, and their engine,
    // the slowest to load, would otherwise start loading only when the first such region is read. A
    // further one loads only where a region has to wait for the first (preloadPrimaryEngines).
    if (readsLatinApart())
        preloadPrimaryEngines(languageCorrection, 1);
}

void TesseractLineReader::warmUp(const PassEngines &engines)
{
    if (!canRead())
        return;
    // Every engine each pass starts reading with, loading side by side and kept on loan until all have
    // loaded, so that each loads its own and none is lent twice. Engines of other languages, and a
    // further engine of the primary languages, load only where an image asks for them.
    std::vector<std::future<Lease>> loading;
    for (const bool languageCorrection : { false, true }) {
        for (int i = 0; i < engines.lines; ++i)
            loading.push_back(std::async(
                std::launch::async, [=, this] { return lineEngine(languageCorrection, engines); }));
        if (readsLatinApart())
            loading.push_back(std::async(std::launch::async,
                [=, this] { return primaryEngine(languageCorrection, engines.primary); }));
    }
    std::vector<Lease> loaded;
    for (auto &lease : loading)
        loaded.push_back(lease.get());
}

std::vector<LineReading::Line> TesseractLineReader::read(Engine &engine, const LineImage &image, bool block)
{
    engine.SetPageSegMode(block ? tesseract::PSM_SINGLE_BLOCK : tesseract::PSM_SINGLE_LINE);
    engine.SetImage(image.pixels.constBits(), image.pixels.width(), image.pixels.height(), 1,
        int(image.pixels.bytesPerLine()));
    engine.SetSourceResolution(kSourceResolution);
    std::vector<LineReading::Line> lines;
    g_readings.fetch_add(1, std::memory_order_relaxed);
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

TesseractLineReader::Counts TesseractLineReader::counts()
{
    return Counts { TesseractEnginePool::loadsInProcess(), g_readings.load(std::memory_order_relaxed) };
}

QString TesseractLineReader::defaultDataPath()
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
