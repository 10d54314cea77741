#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "recognition/lines/LineImage.h"
#include "recognition/LineReading.h"
#include "recognition/engines/TesseractEnginePool.h"

// Tesseract's part of text recognition, and nothing else: which language packs are installed, engines
// loaded once and lent out, and the reading of one prepared line image into words of glyphs with their
// boxes and alternative choices.
class TesseractLineReader
{
public:
    using Engine = TesseractEnginePool::Engine;
    using Lease = TesseractEnginePool::Lease;

    // An alternative glyph forms another reading only when it costs at most this much more than the best.
    static constexpr double kAlternativeMaxCost = 5.0;

    explicit TesseractLineReader(const QString &dataPath);

    TesseractLineReader(const TesseractLineReader &) = delete;
    TesseractLineReader &operator=(const TesseractLineReader &) = delete;

    const QString &dataPath() const { return m_dataPath; }
    // The Tesseract language codes found installed, in the order of the recognition languages.
    QStringList installedLanguages() const { return m_installed; }
    // Whether any recognition language is installed.
    bool canRead() const { return !m_primary.empty(); }

    // An engine of the primary languages (Simplified Chinese with English, else the first installed),
    // of which at most `limit` exist at once; an empty lease when their data cannot be loaded.
    Lease primaryEngine(bool languageCorrection, int limit);
    // The same without waiting: nothing while every one loaded is on loan or still loading. Only the
    // first is ever loaded for it.
    std::optional<Lease> tryPrimaryEngine(bool languageCorrection, int limit);
    // Starts loading in the background engines of the primary languages until `count` of them are
    // loaded or loading, and returns at once.
    void preloadPrimaryEngines(bool languageCorrection, int count);
    // Whether Latin lines have engines of their own (English alone), apart from the primary languages'.
    bool readsLatinApart() const { return m_latin != m_primary; }

    // How many engines each pass reads with: workers each holding an engine for the lines, and engines
    // of the primary languages besides where the lines' engines are English ones.
    struct PassEngines
    {
        int lines = 1;
        int primary = 1;
    };
    PassEngines enginesPerPass(int cores) const;
    // An engine every line of a pass is read with first: English where it is installed apart from the
    // primary languages, else one of theirs.
    Lease lineEngine(bool languageCorrection, const PassEngines &engines);
    // Starts loading in the background the engines a pass reads with (its lines' and, beside English,
    // the primary languages') that are not loaded yet, and returns at once.
    void preloadPassEngines(bool languageCorrection, const PassEngines &engines);
    // An engine of one other language, one at a time for both passes; an empty lease when it is not
    // installed or cannot be loaded.
    Lease engine(const char *language);

    // Loads the engines every image needs, those of `engines` for each pass, on as many threads at once,
    // and returns once they are loaded (or found unloadable); later reads find them ready.
    void warmUp(const PassEngines &engines);

    // Reads a prepared image. A single line gives at most one line; a block gives one per text line found.
    static std::vector<LineReading::Line> read(Engine &engine, const LineImage &image, bool block);

    // Tesseract's costly work in this process so far, over all readers: the engines loaded and the
    // recognitions run (one per call of read()). The difference of two counts is the work done between
    // them.
    struct Counts
    {
        std::uint64_t engineLoads = 0;
        std::uint64_t readings = 0;
    };
    static Counts counts();

    // The tessdata directory used when none is given: $TESSDATA_PREFIX, else the usual system places.
    static QString defaultDataPath();

private:
    const QString m_dataPath;
    TesseractEnginePool m_pool;
    QStringList m_installed;
    std::string m_primary;
    std::string m_latin;
};
