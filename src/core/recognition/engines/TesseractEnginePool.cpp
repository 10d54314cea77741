#include "recognition/engines/TesseractEnginePool.h"

#include <algorithm>
#include <atomic>
#include <tuple>

#include <QThread>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

#include <tesseract/baseapi.h>

namespace {

std::atomic<std::uint64_t> g_loads { 0 };

std::unique_ptr<tesseract::TessBaseAPI> loadEngine(
    const std::string &dataPath, const TesseractEnginePool::Kind &kind)
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    std::vector<std::string> names { "debug_file" };
#ifdef Q_OS_WIN
    std::vector<std::string> values { "NUL" };
#else
    std::vector<std::string> values { "/dev/null" };
#endif
    // Set at initialisation, Tesseract hands these to the engine of every language it loads; a variable
    // set afterwards reaches only the first language's, and English words read by the second language's
    // engine were still read a second time inverted.
    const auto set = [&](const char *name, const char *value) {
        names.emplace_back(name);
        values.emplace_back(value);
    };
    // Without language correction the LSTM decoder runs without its dictionary; Tesseract honours this
    // only at initialisation.
    if (!kind.languageCorrection) {
        for (const char *name : { "lstm_use_matrix", "load_system_dawg", "load_freq_dawg" })
            set(name, "0");
    }
    // The symbol choices come from the best path alone; the further beam searches Tesseract runs for
    // its per-timestep choices cost an eighth of the time and feed nothing that is read here.
    set("lstm_choice_iterations", "0");
    // Every line image arrives as dark ink on white, so Tesseract's second, inverted reading of a
    // line it read with little confidence is wasted work (a tenth or more of the time).
    set("tessedit_do_invert", "0");
    g_loads.fetch_add(1, std::memory_order_relaxed);
    if (engine->Init(dataPath.c_str(), kind.languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names,
            &values, false)
        != 0)
        return nullptr;
    // Scored alternatives for the symbols the first language's engine reads (Chinese, and the Latin it
    // reads itself), which form a line's further candidate readings. Set afterwards on purpose: handed to
    // the English engine too, its alternatives made other candidate readings win on lines that the
    // glyph stages settle better from the first reading (two values fewer read exactly on the corpus).
    engine->SetVariable("lstm_choice_mode", "2");
    return engine;
}

} // namespace

bool TesseractEnginePool::Kind::operator<(const Kind &other) const
{
    return std::tie(languages, languageCorrection) < std::tie(other.languages, other.languageCorrection);
}

TesseractEnginePool::Lease::Lease(TesseractEnginePool *pool, Kind kind, std::unique_ptr<Engine> engine)
    : m_pool(pool)
    , m_kind(std::move(kind))
    , m_engine(std::move(engine))
{ }

TesseractEnginePool::Lease::Lease(Lease &&other) noexcept = default;

TesseractEnginePool::Lease &TesseractEnginePool::Lease::operator=(Lease &&other) noexcept
{
    if (this != &other) {
        giveBack();
        m_pool = other.m_pool;
        m_kind = std::move(other.m_kind);
        m_engine = std::move(other.m_engine);
    }
    return *this;
}

TesseractEnginePool::Lease::~Lease()
{
    giveBack();
}

void TesseractEnginePool::Lease::giveBack()
{
    if (m_engine)
        m_pool->giveBack(m_kind, std::move(m_engine));
}

int TesseractEnginePool::availableCores()
{
#ifdef Q_OS_LINUX
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
#endif
    return std::max(1, QThread::idealThreadCount());
}

int TesseractEnginePool::primaryEnginesPerPass(int cores)
{
    return std::max(1, std::min(cores, kMaxPrimaryEngines) / 2);
}

int TesseractEnginePool::latinEnginesPerPass(int cores)
{
    return std::max(1, std::min(cores, kMaxLatinEngines) / 2);
}

int TesseractEnginePool::primaryEnginesBesideLatin(int cores)
{
    return cores >= kMaxLatinEngines + 2 ? 2 : 1;
}

TesseractEnginePool::TesseractEnginePool(std::string dataPath)
    : m_dataPath(std::move(dataPath))
{ }

TesseractEnginePool::~TesseractEnginePool()
{
    std::vector<std::thread> loaders;
    {
        std::lock_guard lock(m_mutex);
        loaders.swap(m_loaders);
    }
    for (std::thread &loader : loaders)
        loader.join();
}

void TesseractEnginePool::preload(const Kind &kind, int count)
{
    std::lock_guard lock(m_mutex);
    Engines &engines = m_kinds[kind];
    for (int i = engines.count; i < std::min(count, std::max(1, kind.limit)) && !engines.failed; ++i) {
        ++engines.count;
        ++m_total;
        m_loaders.emplace_back([this, kind] {
            auto engine = loadEngine(m_dataPath, kind);
            {
                std::lock_guard lock(m_mutex);
                Engines &loaded = m_kinds[kind];
                if (engine) {
                    loaded.idle.push_back(std::move(engine));
                } else {
                    --loaded.count;
                    --m_total;
                    loaded.failed = true;
                }
            }
            m_changed.notify_all();
        });
    }
}

TesseractEnginePool::Lease TesseractEnginePool::acquire(const Kind &kind)
{
    std::unique_lock lock(m_mutex);
    Engines &engines = m_kinds[kind];
    m_changed.wait(lock, [&] { return canLend(kind, engines); });
    return lend(kind, engines, lock);
}

std::optional<TesseractEnginePool::Lease> TesseractEnginePool::tryAcquire(const Kind &kind)
{
    std::unique_lock lock(m_mutex);
    Engines &engines = m_kinds[kind];
    if (!engines.failed && engines.idle.empty() && engines.count > 0)
        return std::nullopt;
    return lend(kind, engines, lock);
}

bool TesseractEnginePool::canLend(const Kind &kind, const Engines &engines)
{
    return engines.failed || !engines.idle.empty() || engines.count < std::max(1, kind.limit);
}

TesseractEnginePool::Lease TesseractEnginePool::lend(
    const Kind &kind, Engines &engines, std::unique_lock<std::mutex> &lock)
{
    if (engines.failed)
        return {};
    if (!engines.idle.empty()) {
        auto engine = std::move(engines.idle.back());
        engines.idle.pop_back();
        return Lease(this, kind, std::move(engine));
    }
    ++engines.count;
    ++m_total;
    lock.unlock();
    // Loaded outside the lock: it takes a good part of a second, and other kinds need not wait for it.
    auto engine = loadEngine(m_dataPath, kind);
    if (engine)
        return Lease(this, kind, std::move(engine));
    lock.lock();
    --engines.count;
    --m_total;
    engines.failed = true;
    m_changed.notify_all();
    return {};
}

int TesseractEnginePool::loaded(const Kind &kind)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_kinds.find(kind);
    return found == m_kinds.end() ? 0 : found->second.count;
}

int TesseractEnginePool::loadedInAll()
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

std::uint64_t TesseractEnginePool::loadsInProcess()
{
    return g_loads.load(std::memory_order_relaxed);
}

void TesseractEnginePool::giveBack(const Kind &kind, std::unique_ptr<Engine> engine)
{
    {
        std::lock_guard lock(m_mutex);
        m_kinds[kind].idle.push_back(std::move(engine));
    }
    m_changed.notify_all();
}

// Every engine, and the engine of each further language in it, parses Tesseract's built-in table of
// universally ambiguous characters when it loads: about half the time an engine takes to load, and some
// 5 MB (English) to 13 MB (Simplified Chinese with English) it keeps for good. Only Tesseract's legacy
// engine consults that table; the LSTM engine, the only one loaded here, never does, and every line of
// the corpus reads the same, glyph for glyph, without it. Defined in the program, this member takes the
// place of the library's, which Tesseract calls through the dynamic linker. Where a Tesseract binds its
// own calls, or gives the member another signature, the library's runs as before.
namespace tesseract {
class UNICHARSET;
class UnicharAmbigs
{
public:
    void LoadUniversal(const UNICHARSET &encoderSet, UNICHARSET *unicharset);
};
void UnicharAmbigs::LoadUniversal(const UNICHARSET &, UNICHARSET *) { }
} // namespace tesseract
