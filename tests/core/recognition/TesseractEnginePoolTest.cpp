// How many engines the road loads for the cores it may use, and their reuse: an engine, once loaded,
// is lent again and never unloaded.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <tesseract/baseapi.h>

#include "recognition/engines/TesseractEnginePool.h"
#include "recognition/engines/TesseractLineReader.h"
#include "recognition/lines/LineImage.h"

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {

struct CoresCase
{
    int cores;
    int perPass; // of the primary languages where they read every line
    int latinPerPass; // of English where it reads the Latin lines
    int primaryBesideLatin; // of the primary languages beside those
};

class PrimaryEnginesPerPass : public testing::TestWithParam<CoresCase>
{
};

TEST_P(PrimaryEnginesPerPass, SharesTheCoresBetweenThePassesWithinTheMemoryCap)
{
    EXPECT_EQ(TesseractEnginePool::primaryEnginesPerPass(GetParam().cores), GetParam().perPass);
    EXPECT_EQ(TesseractEnginePool::latinEnginesPerPass(GetParam().cores), GetParam().latinPerPass);
    EXPECT_EQ(
        TesseractEnginePool::primaryEnginesBesideLatin(GetParam().cores), GetParam().primaryBesideLatin);
}

INSTANTIATE_TEST_SUITE_P(Cores, PrimaryEnginesPerPass,
    testing::Values(CoresCase { 1, 1, 1, 1 }, CoresCase { 2, 1, 1, 1 }, CoresCase { 3, 1, 1, 1 },
        CoresCase { 4, 2, 2, 1 }, CoresCase { 6, 2, 3, 1 }, CoresCase { 7, 2, 3, 1 },
        CoresCase { 8, 2, 3, 2 }, CoresCase { 64, 2, 3, 2 }),
    [](const testing::TestParamInfo<CoresCase> &info) { return std::to_string(info.param.cores) + "Cores"; });

TEST(PrimaryEnginesPerPass, NeverLoadMoreThanTheCapOverBothPasses)
{
    for (int cores = 1; cores <= 256; ++cores) {
        SCOPED_TRACE(cores);
        EXPECT_GE(TesseractEnginePool::primaryEnginesPerPass(cores), 1);
        EXPECT_LE(2 * TesseractEnginePool::primaryEnginesPerPass(cores),
            std::max(2, TesseractEnginePool::kMaxPrimaryEngines));
        EXPECT_GE(TesseractEnginePool::latinEnginesPerPass(cores), 1);
        EXPECT_LE(2 * TesseractEnginePool::latinEnginesPerPass(cores),
            std::max(2, TesseractEnginePool::kMaxLatinEngines));
        EXPECT_LE(2 * TesseractEnginePool::primaryEnginesBesideLatin(cores),
            std::max(2, TesseractEnginePool::kMaxPrimaryEngines));
    }
}

#ifdef Q_OS_LINUX
// Restores the calling thread's affinity mask when the test ends.
class AffinityGuard
{
public:
    AffinityGuard() { m_ok = sched_getaffinity(0, sizeof(m_saved), &m_saved) == 0; }
    ~AffinityGuard()
    {
        if (m_ok)
            sched_setaffinity(0, sizeof(m_saved), &m_saved);
    }
    bool ok() const { return m_ok; }
    const cpu_set_t &saved() const { return m_saved; }

private:
    cpu_set_t m_saved;
    bool m_ok = false;
};

TEST(AvailableCores, FollowTheAffinityMaskNotTheMachine)
{
    AffinityGuard guard;
    ASSERT_TRUE(guard.ok());
    EXPECT_EQ(TesseractEnginePool::availableCores(), CPU_COUNT(&guard.saved()));

    int first = 0;
    while (!CPU_ISSET(first, &guard.saved()))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(TesseractEnginePool::availableCores(), 1);
    EXPECT_EQ(TesseractEnginePool::primaryEnginesPerPass(TesseractEnginePool::availableCores()), 1);
}
#endif

// Three kinds that load quickly: Korean with and without language correction, and English.
class EngineReuse : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString dataPath = TesseractLineReader::defaultDataPath();
        for (const char *language : { "kor", "eng" }) {
            if (!QFileInfo::exists(QDir(dataPath).filePath(QString::fromLatin1(language) + ".traineddata")))
                GTEST_SKIP() << language << " is not installed";
        }
        m_pool = std::make_unique<TesseractEnginePool>(dataPath.toStdString());
        m_loadsBefore = TesseractEnginePool::loadsInProcess();
    }

    std::uint64_t m_loadsBefore = 0;
    const TesseractEnginePool::Kind m_a { "kor", false, 2 };
    const TesseractEnginePool::Kind m_b { "kor", true, 2 };
    const TesseractEnginePool::Kind m_c { "eng", false, 2 };
    std::unique_ptr<TesseractEnginePool> m_pool;
};

TEST_F(EngineReuse, AnEngineLoadsOnceAndIsLentAgainForEveryLaterAsk)
{
    for (int i = 0; i < 3; ++i) {
        const auto lease = m_pool->acquire(m_a);
        ASSERT_TRUE(lease);
    }
    EXPECT_EQ(m_pool->loaded(m_a), 1);
    EXPECT_EQ(TesseractEnginePool::loadsInProcess() - m_loadsBefore, 1u);
}

TEST_F(EngineReuse, OtherKindsLoadBesideItWithoutUnloadingIt)
{
    {
        const auto lease = m_pool->acquire(m_a);
    }
    {
        const auto lease = m_pool->acquire(m_b);
    }
    {
        const auto lease = m_pool->acquire(m_c);
    }
    {
        const auto lease = m_pool->acquire(m_a);
    }
    {
        const auto lease = m_pool->acquire(m_b);
    }
    EXPECT_EQ(m_pool->loaded(m_a), 1);
    EXPECT_EQ(m_pool->loaded(m_b), 1);
    EXPECT_EQ(m_pool->loaded(m_c), 1);
    EXPECT_EQ(m_pool->loadedInAll(), 3);
    EXPECT_EQ(TesseractEnginePool::loadsInProcess() - m_loadsBefore, 3u);
}

TEST_F(EngineReuse, ASecondEngineOfAKindLoadsOnlyWhileTheFirstIsOnLoan)
{
    {
        const auto first = m_pool->acquire(m_a);
        const auto second = m_pool->acquire(m_a);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
    }
    EXPECT_EQ(m_pool->loaded(m_a), 2);
    const auto again = m_pool->acquire(m_a);
    EXPECT_EQ(TesseractEnginePool::loadsInProcess() - m_loadsBefore, 2u);
}

TEST_F(EngineReuse, AtTheKindsLimitAnotherAskWaitsForAnEngineToComeBack)
{
    const TesseractEnginePool::Kind one { "kor", false, 1 };
    auto held = m_pool->acquire(one);
    ASSERT_TRUE(held);
    auto waiting = std::async(std::launch::async, [&] { return m_pool->acquire(one); });
    // Whether or not the other thread is already waiting, it gets the engine that comes back.
    held = {};
    const auto lease = waiting.get();
    ASSERT_TRUE(lease);
    EXPECT_EQ(m_pool->loaded(one), 1);
    EXPECT_EQ(TesseractEnginePool::loadsInProcess() - m_loadsBefore, 1u);
}

// A worker that finds every engine of a kind on loan reads on with its own instead of waiting.
TEST_F(EngineReuse, AnAskThatMustNotWaitGetsNothingWhileEveryEngineIsOnLoan)
{
    const TesseractEnginePool::Kind one { "kor", false, 1 };
    auto first = m_pool->tryAcquire(one);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(*first); // loaded, as the kind had none
    EXPECT_FALSE(m_pool->tryAcquire(one).has_value());
    first.reset();
    const auto again = m_pool->tryAcquire(one);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(*again);
    EXPECT_EQ(m_pool->loaded(one), 1);
    EXPECT_EQ(TesseractEnginePool::loadsInProcess() - m_loadsBefore, 1u);

    const TesseractEnginePool::Kind missing { "xyz_not_installed", false, 1 };
    const auto none = m_pool->tryAcquire(missing);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(*none);
}

// A further engine of a kind costs tens of megabytes: it loads for whoever waits, never for an ask that
// would otherwise read on with its own engine.
TEST_F(EngineReuse, OnlyAWaitingAskLoadsAFurtherEngineOfAKind)
{
    const TesseractEnginePool::Kind two { "kor", false, 2 };
    auto first = m_pool->tryAcquire(two);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(*first);
    EXPECT_FALSE(m_pool->tryAcquire(two).has_value());
    EXPECT_EQ(m_pool->loaded(two), 1);

    const auto second = m_pool->acquire(two);
    ASSERT_TRUE(second);
    EXPECT_EQ(m_pool->loaded(two), 2);
    EXPECT_EQ(TesseractEnginePool::loadsInProcess() - m_loadsBefore, 2u);
}

// An engine still loading in the background is no idle engine: the ask gets nothing rather than a
// second engine.
TEST_F(EngineReuse, AnAskThatMustNotWaitGetsNothingWhileTheOnlyEngineLoads)
{
    const TesseractEnginePool::Kind two { "kor", false, 2 };
    m_pool->preload(two, 1);
    const auto asked = m_pool->tryAcquire(two);
    if (asked) {
        // The background load had already ended: the ask got that engine.
        EXPECT_TRUE(*asked);
    }
    EXPECT_EQ(m_pool->loaded(two), 1);
}

// Engines loaded ahead, while a page is prepared, are the ones later asks find: no ask loads another.
TEST_F(EngineReuse, EnginesLoadedAheadAreLentWithoutLoadingMore)
{
    m_pool->preload(m_a, 2);
    m_pool->preload(m_a, 2);
    EXPECT_EQ(m_pool->loaded(m_a), 2);
    {
        const auto first = m_pool->acquire(m_a);
        const auto second = m_pool->acquire(m_a);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        EXPECT_NE(first.get(), second.get());
    }
    m_pool->preload(m_c, 5); // within the kind's limit of 2
    const auto lease = m_pool->acquire(m_c);
    ASSERT_TRUE(lease);
    EXPECT_EQ(m_pool->loaded(m_c), 2);
    EXPECT_EQ(TesseractEnginePool::loadsInProcess() - m_loadsBefore, 4u);
}

TEST(EnginePreload, AKindWhoseDataIsMissingFailsTheAsksThatWaitForIt)
{
    TesseractEnginePool pool(TesseractLineReader::defaultDataPath().toStdString());
    const TesseractEnginePool::Kind missing { "xyz_not_installed", false, 2 };
    pool.preload(missing, 2);
    EXPECT_FALSE(pool.acquire(missing));
    EXPECT_FALSE(pool.acquire(missing));
}

// The process-wide counts the benchmark driver reports: a load only where an engine is really loaded,
// never when an idle one is lent again, and a reading for every read.
TEST_F(EngineReuse, CountsALoadPerEngineLoadedAndAReadingPerRead)
{
    const auto before = TesseractLineReader::counts();
    {
        const auto lease = m_pool->acquire(m_a);
    }
    EXPECT_EQ(TesseractLineReader::counts().engineLoads - before.engineLoads, 1u);

    LineImage image;
    image.pixels = QImage(120, 40, QImage::Format_Grayscale8);
    image.pixels.fill(255);
    {
        const auto lease = m_pool->acquire(m_a);
        ASSERT_TRUE(lease);
        TesseractLineReader::read(*lease, image, false);
        TesseractLineReader::read(*lease, image, true);
    }
    const auto after = TesseractLineReader::counts();
    EXPECT_EQ(after.engineLoads - before.engineLoads, 1u);
    EXPECT_EQ(after.readings - before.readings, 2u);
}

TEST_F(EngineReuse, NeverMoreEnginesOfAKindThanItsLimitWhenThreadsAskAtOnce)
{
    std::vector<std::future<void>> threads;
    std::atomic<int> mostAtOnce { 0 };
    for (int t = 0; t < 6; ++t) {
        threads.push_back(std::async(std::launch::async, [&, t] {
            const TesseractEnginePool::Kind &kind = t % 3 == 0 ? m_a : t % 3 == 1 ? m_b : m_c;
            for (int i = 0; i < 3; ++i) {
                const auto lease = m_pool->acquire(kind);
                ASSERT_TRUE(lease);
                const int now = m_pool->loaded(kind);
                int seen = mostAtOnce.load();
                while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) { }
            }
        }));
    }
    for (auto &thread : threads)
        thread.get();
    EXPECT_LE(mostAtOnce.load(), 2);
    EXPECT_LE(m_pool->loadedInAll(), 6);
    EXPECT_EQ(TesseractEnginePool::loadsInProcess() - m_loadsBefore, std::uint64_t(m_pool->loadedInAll()));
}

} // namespace
