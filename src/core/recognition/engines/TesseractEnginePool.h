#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// Loaded Tesseract engines, reused across lines, passes and images. Loading one costs far more than
// reading a line, so at most the kind's limit of engines exist; whoever needs one more waits for one to
// come back instead of loading another. Over all kinds at most the pool's capacity of engines exist: an
// engine that must load makes room by unloading the idle engine of another kind that came back the
// longest ago, and waits for one to come back when none is idle.
class TesseractEnginePool
{
public:
    using Engine = tesseract::TessBaseAPI;

    struct Kind
    {
        std::string languages; // Tesseract's form, "chi_sim+eng"
        bool languageCorrection = false; // without it the decoder runs without its dictionary
        // How many engines of this kind may exist at once; every engine holds tens of megabytes.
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

    // Engines of the primary languages that may be loaded at once, over both passes. Each holds some 55 MB
    // (Simplified Chinese with English), whatever the image: the cap, not the cores, bounds the road's
    // memory on large machines.
    static constexpr int kMaxPrimaryEngines = 4;

    // The cores this process may run on: its affinity mask where the system keeps one (taskset, cpusets),
    // else the machine's count. At least 1.
    static int availableCores();
    // How many engines of the primary languages each of the two concurrent passes reads with on that many
    // cores: the cores shared between the passes, within kMaxPrimaryEngines, and at least one.
    static int primaryEnginesPerPass(int cores);

    explicit TesseractEnginePool(std::string dataPath);
    ~TesseractEnginePool();

    TesseractEnginePool(const TesseractEnginePool &) = delete;
    TesseractEnginePool &operator=(const TesseractEnginePool &) = delete;

    // An engine of that kind, or an empty lease when its language data cannot be loaded. Never call it
    // while holding a lease of the same kind.
    Lease acquire(const Kind &kind);

    // Unloads the engines of that kind that are not on loan; the next acquire loads one again. Engines
    // on loan stay and come back to the pool as usual.
    void releaseIdle(const Kind &kind);
    // How many engines of that kind are loaded, on loan or idle.
    int loaded(const Kind &kind);
    // How many engines of all kinds are loaded.
    int loadedInAll();

    // How many times an engine was loaded in this process, over all pools and kinds, whether or not
    // its language data loaded.
    static std::uint64_t loadsInProcess();

    // How many engines of all kinds may be loaded at once; at least 1. Engines already loaded beyond it
    // are unloaded only as room is needed. Unbounded until set.
    void setCapacity(int engines);

private:
    void giveBack(const Kind &kind, std::unique_ptr<Engine> engine);
    bool idleElsewhere(const Kind &kind) const;
    std::unique_ptr<Engine> takeLongestIdleElsewhere(const Kind &kind);

    struct Idle
    {
        std::unique_ptr<Engine> engine;
        std::uint64_t returned = 0; // when it came back, in the pool's own count of returns
    };

    struct Engines
    {
        std::vector<Idle> idle; // the latest returned last
        int count = 0;
        bool failed = false;
    };

    const std::string m_dataPath;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<Kind, Engines> m_kinds;
    int m_capacity;
    int m_total = 0;
    std::uint64_t m_returns = 0;
};
