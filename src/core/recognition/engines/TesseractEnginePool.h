#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// Loaded Tesseract engines, reused across lines, passes and images for the life of the pool. Loading one
// costs far more than reading a line, so an engine, once loaded, is never unloaded again: at most the
// kind's limit of engines of a kind exist, and whoever needs one more waits for one to come back instead
// of loading another. The kinds and their limits bound the memory, never unloading and loading again.
class TesseractEnginePool
{
public:
    using Engine = tesseract::TessBaseAPI;

    struct Kind
    {
        std::string languages; // Tesseract's form, "chi_sim+eng"
        bool languageCorrection = false; // without it the decoder runs without its dictionary
        // How many engines of this kind may exist at once; every engine holds megabytes to tens of them.
        int limit = 1;

        bool operator<(const Kind &other) const;
    };

    // An engine on loan; it goes back to the pool when the lease ends.
    class Lease
    {
    public:
        Lease() = default;
        Lease(Lease &&other) noexcept;
        Lease &operator=(Lease &&other) noexcept;
        ~Lease();

        Engine *get() const { return m_engine.get(); }
        Engine &operator*() const { return *m_engine; }
        explicit operator bool() const { return m_engine != nullptr; }

    private:
        friend class TesseractEnginePool;
        Lease(TesseractEnginePool *pool, Kind kind, std::unique_ptr<Engine> engine);
        void giveBack();

        TesseractEnginePool *m_pool = nullptr;
        Kind m_kind;
        std::unique_ptr<Engine> m_engine;
    };

    // Engines of the primary languages that may be loaded at once, over both passes. Each holds some 47 MB
    // (Simplified Chinese with English), whatever the image: the cap, not the cores, bounds the road's
    // memory on large machines.
    static constexpr int kMaxPrimaryEngines = 4;

    // The cores this process may run on: its affinity mask where the system keeps one (taskset, cpusets),
    // else the machine's count. At least 1.
    static int availableCores();
    // How many engines of the primary languages each of the two concurrent passes reads with on that many
    // cores: the cores shared between the passes, within kMaxPrimaryEngines, and at least one.
    static int primaryEnginesPerPass(int cores);
    // English engines that may be loaded at once, over both passes, where Latin lines are read apart
    // from the primary languages. Each holds some 8 MB, and some 30 MB more once it has read a line
    // across a 4K screen (the primary languages' several times that): two more engines would cut a
    // little time and hold some 35 MB more.
    static constexpr int kMaxLatinEngines = 6;
    // How many English engines each of the two concurrent passes reads with on that many cores: the
    // cores shared between the passes, within kMaxLatinEngines, and at least one.
    static int latinEnginesPerPass(int cores);
    // How many engines of the primary languages each pass may read with beside its English engines, on
    // that many cores. They read only the regions English leaves to them, few on most screenshots, but
    // on a screen of keys and tokens those hold a pass up long after English is done. A second engine,
    // on a machine with a core for each English engine and two more, loads only once a region has had
    // to wait for the first, and then holds as much as the first.
    static int primaryEnginesBesideLatin(int cores);

    explicit TesseractEnginePool(std::string dataPath);
    ~TesseractEnginePool();

    TesseractEnginePool(const TesseractEnginePool &) = delete;
    TesseractEnginePool &operator=(const TesseractEnginePool &) = delete;

    // An engine of that kind, or an empty lease when its language data cannot be loaded. Never call it
    // while holding a lease of the same kind.
    Lease acquire(const Kind &kind);
    // An idle engine of that kind, or, while the kind has none, one loaded now; nothing when every engine
    // of it is on loan or still loading. It never loads a further one: those, up to the kind's limit,
    // load only for whoever waits. An empty lease when its language data cannot be loaded.
    std::optional<Lease> tryAcquire(const Kind &kind);
    // Starts loading engines of that kind in the background until `count` of them (within the kind's
    // limit) are loaded or loading, and returns at once: whoever acquires one later finds it idle or
    // waits for it. Nothing is lent meanwhile, so the engines go to whoever needs them first.
    void preload(const Kind &kind, int count);

    // How many engines of that kind are loaded, on loan or idle.
    int loaded(const Kind &kind);
    // How many engines of all kinds are loaded.
    int loadedInAll();

    // How many times an engine was loaded in this process, over all pools and kinds, whether or not
    // its language data loaded.
    static std::uint64_t loadsInProcess();

private:
    void giveBack(const Kind &kind, std::unique_ptr<Engine> engine);

    struct Engines
    {
        std::vector<std::unique_ptr<Engine>> idle;
        int count = 0;
        bool failed = false;
    };
    static bool canLend(const Kind &kind, const Engines &engines);
    // Lends an idle engine, or loads one outside the lock. Called with the lock held.
    Lease lend(const Kind &kind, Engines &engines, std::unique_lock<std::mutex> &lock);

    const std::string m_dataPath;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<Kind, Engines> m_kinds;
    int m_total = 0;
    std::vector<std::thread> m_loaders; // joined before the pool ends
};
