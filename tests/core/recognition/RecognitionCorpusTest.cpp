// How many planted values of the rendered screenshot corpus the whole road reads exactly and masks
// completely, scene by scene, and how many of the values the rules confirm are masked completely (names
// are only suspected and never masked without the user, so they are left out of that row). The same
// scenes rendered again with other values and other monospaced fonts (the variants beside the corpus)
// show what a new user's screens would: a misread character must not uncover a key block or the rows of
// a wrapped token, and benign text must not be masked. The floors are the figures reached so far:
// reads and masked values may rise, readable rows and findings over benign text may fall, and neither
// may silently go the other way.
#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QImage>

#include "CorpusMeasure.h"
#include "detection/DetectionEngine.h"
#include "recognition/OCRService.h"

namespace {

struct Floor
{
    int read; // at least
    int masked; // at least
    int confirmedMasked; // at least
    int keyRowsReadable; // at most
    int wrappedRowsReadable; // at most
    int decoyFindings; // at most
};

using Floors = std::map<QString, Floor>;

// clang-format off
const Floors corpusFloors = {
    //                            at least:           at most: readable rows,
    // scene                       read masked confirmed   key  wrapped  decoy findings
    { "chat-en-2x",              {   14,   13,   13,   0,   0,   0 } },
    { "chat-ja-ko",              {    9,    5,    5,   0,   0,   0 } },
    { "chat-zh",                 {   14,   11,   11,   0,   0,   0 } },
    { "desktop-admin-4k",        {   66,   61,   54,   0,   0,   7 } },
    { "desktop-ide-1080p",       {   25,   23,   23,   0,   0,   7 } },
    { "editor-dark-env",         {   19,   18,   18,   0,   0,   1 } },
    { "editor-light-config-2x",  {   13,   12,   12,   0,   0,   1 } },
    { "editor-solarized-script", {   10,    9,    9,   0,   0,   0 } },
    { "editor-split-wrapped",    {   14,   12,   12,   0,   0,   1 } },
    { "form-customer",           {    9,    7,    7,   0,   0,   0 } },
    { "form-zh-2x",              {    8,    6,    6,   0,   0,   0 } },
    { "notes-qr",                {    7,    6,    6,   0,   0,   1 } },
    { "terminal-logs-2x",        {   31,   30,   30,   0,   0,   1 } },
    { "terminal-private-key",    {    1,    2,    2,   0,   0,   0 } },
    { "terminal-shell",          {   22,   19,   19,   0,   0,   4 } },
    { "vim-wrapped-2x",          {    8,    7,    7,   0,   0,   0 } },
};

const Floors variantAFloors = {
    //                            at least:           at most: readable rows,
    // scene                       read masked confirmed   key  wrapped  decoy findings
    { "chat-en-2x",              {   12,   13,   13,   0,   0,   0 } },
    { "chat-ja-ko",              {    8,    7,    7,   0,   0,   0 } },
    { "chat-zh",                 {   14,   10,   10,   0,   0,   0 } },
    { "desktop-admin-4k",        {   61,   61,   54,   0,   0,   7 } },
    { "desktop-ide-1080p",       {   22,   23,   23,   0,   0,   7 } },
    { "editor-dark-env",         {   12,   18,   18,   0,   0,   1 } },
    { "editor-light-config-2x",  {   10,   12,   12,   0,   0,   1 } },
    { "editor-solarized-script", {    8,    9,    9,   0,   0,   0 } },
    { "editor-split-wrapped",    {    9,   12,   12,   0,   0,   1 } },
    { "form-customer",           {    9,    7,    7,   0,   0,   0 } },
    { "form-zh-2x",              {    7,    6,    6,   0,   0,   0 } },
    { "notes-qr",                {    6,    6,    6,   0,   0,   2 } },
    { "terminal-logs-2x",        {   31,   30,   30,   0,   0,   1 } },
    { "terminal-private-key",    {    1,    2,    2,   0,   0,   0 } },
    { "terminal-shell",          {   17,   18,   18,   0,   0,   3 } },
    { "vim-wrapped-2x",          {    5,    7,    7,   0,   0,   0 } },
};

const Floors variantBFloors = {
    //                            at least:           at most: readable rows,
    // scene                       read masked confirmed   key  wrapped  decoy findings
    { "chat-en-2x",              {   12,   13,   13,   0,   0,   0 } },
    { "chat-ja-ko",              {    8,    6,    6,   0,   0,   0 } },
    { "chat-zh",                 {   14,   10,   10,   0,   0,   0 } },
    { "desktop-admin-4k",        {   62,   54,   54,   0,   0,   0 } },
    { "desktop-ide-1080p",       {   22,   23,   23,   0,   0,   7 } },
    { "editor-dark-env",         {   12,   18,   18,   0,   0,   1 } },
    { "editor-light-config-2x",  {   11,   12,   12,   0,   0,   1 } },
    { "editor-solarized-script", {   10,    9,    9,   0,   0,   0 } },
    { "editor-split-wrapped",    {   11,   12,   12,   0,   0,   1 } },
    { "form-customer",           {    8,    6,    6,   0,   0,   0 } },
    { "form-zh-2x",              {    8,    6,    6,   0,   0,   0 } },
    { "notes-qr",                {    7,    6,    6,   0,   0,   1 } },
    { "terminal-logs-2x",        {   31,   30,   30,   0,   0,   1 } },
    { "terminal-private-key",    {    1,    2,    2,   0,   0,   0 } },
    { "terminal-shell",          {   20,   19,   19,   0,   0,   4 } },
    { "vim-wrapped-2x",          {    5,    7,    7,   0,   0,   0 } },
};
// clang-format on

struct Rendering
{
    const char *name;
    const char *folder; // beside the corpus; empty for the corpus itself
    const Floors *floors;
};

const Rendering renderings[] = {
    { "corpus", "", &corpusFloors },
    { "variants_a", "variants-a", &variantAFloors },
    { "variants_b", "variants-b", &variantBFloors },
};

// What the recognised lines over a box say, for the list of misses.
QString readOver(const QRect &box, const VisionScene &scene)
{
    QStringList texts;
    for (const OCRTextLine &line : scene.lines)
        if (Geometry::intersects(line.pixelRect, QRectF(box)))
            texts.append(QLatin1Char('"') + line.text + QLatin1Char('"'));
    return texts.isEmpty() ? QStringLiteral("nothing") : texts.join(QStringLiteral(" + "));
}

QString findingsOver(const QRect &box, const std::vector<DetectedSensitiveItem> &findings)
{
    QStringList rules;
    for (const DetectedSensitiveItem &item : findings)
        if (Geometry::intersects(item.pixelRect, QRectF(box)))
            rules.append(item.ruleId + (item.isEnabled ? QString() : QStringLiteral(" (suspected)")));
    return rules.isEmpty() ? QStringLiteral("none") : rules.join(QStringLiteral(", "));
}

// Every confirmed value left readable, row by row, with what was read there and what was found over it;
// every finding over benign text.
void printMisses(const QString &where, const CorpusMeasure::Figures &figures, const VisionScene &scene,
    const std::vector<DetectedSensitiveItem> &findings)
{
    for (const CorpusMeasure::PlantedValue *value : figures.unmasked) {
        if (!CorpusMeasure::isConfirmedKind(value->kind))
            continue;
        for (std::size_t i = 0; i < value->boxes.size() && i < value->pieces.size(); ++i) {
            const QRect &box = value->boxes[i];
            if (CorpusMeasure::boxMasked(box, findings))
                continue;
            std::cout << "[ miss     ] " << qPrintable(where) << ": " << qPrintable(value->kind) << " row "
                      << i + 1 << "/" << value->boxes.size() << " \""
                      << qPrintable(value->pieces[i].trimmed()) << "\" read "
                      << qPrintable(readOver(box, scene)) << "; findings "
                      << qPrintable(findingsOver(box, findings)) << std::endl;
        }
    }
    for (const DetectedSensitiveItem *item : figures.decoyFindings)
        std::cout << "[ decoy    ] " << qPrintable(where) << ": " << qPrintable(item->ruleId) << " \""
                  << qPrintable(item->text) << "\"" << std::endl;
}

void PrintTo(const Rendering &rendering, std::ostream *os)
{
    *os << rendering.name;
}

class RecognitionCorpus : public ::testing::TestWithParam<Rendering>
{
};

// One test per rendering, each in its own process (ctest runs them side by side); within one, the
// recognition engines load once for all its scenes.
TEST_P(RecognitionCorpus, ReadsAndMasksAtLeastTheFloorInEveryScene)
{
    const Rendering &rendering = GetParam();
    const QString folder = QString::fromLatin1(rendering.folder);
    const QString directory = folder.isEmpty() ? CorpusMeasure::corpusDirectory()
                                               : QDir(CorpusMeasure::corpusDirectory()).filePath(folder);
    const auto corpus = CorpusMeasure::loadCorpus(directory);
    const Floors &floors = *rendering.floors;
    ASSERT_EQ(corpus.size(), corpusFloors.size())
        << "every scene of the corpus, rendered in " << rendering.name;
    EXPECT_EQ(floors.size(), corpus.size());
    CorpusMeasure::Figures all;
    std::size_t decoys = 0;
    for (const CorpusMeasure::Scene &scene : corpus) {
        SCOPED_TRACE(scene.name.toStdString());
        const QString where = folder.isEmpty() ? scene.name : folder + QLatin1Char('/') + scene.name;

        const QImage image(scene.imagePath);
        ASSERT_FALSE(image.isNull());
        const auto recognised = OCRService::shared().recognizeScene(image).result();
        ASSERT_TRUE(recognised.hasValue()) << qPrintable(recognised.error().message);
        const auto findings = DetectionEngine::detect(
            recognised.value().lines, std::nullopt, {}, recognised.value().barcodes, false);
        const auto figures = CorpusMeasure::measure(scene, recognised.value(), findings);

        std::cout << "[ corpus   ] " << qPrintable(where) << ": read exactly " << figures.read << "/"
                  << figures.planted << ", fully masked " << figures.masked << "/" << figures.planted
                  << ", confirmed fully masked " << figures.confirmedMasked << "/" << figures.confirmed
                  << ", private-key rows readable " << figures.keyRowsReadable << "/" << figures.keyRows
                  << ", wrapped rows readable " << figures.wrappedRowsReadable << "/" << figures.wrappedRows
                  << ", decoy findings " << figures.decoyFindings.size() << std::endl;
        printMisses(where, figures, recognised.value(), findings);

        const auto floor = floors.find(scene.name);
        EXPECT_NE(floor, floors.end()) << "no floor for " << qPrintable(where);
        if (floor != floors.end()) {
            EXPECT_GE(figures.read, floor->second.read);
            EXPECT_GE(figures.masked, floor->second.masked);
            EXPECT_GE(figures.confirmedMasked, floor->second.confirmedMasked);
            EXPECT_LE(figures.keyRowsReadable, floor->second.keyRowsReadable);
            EXPECT_LE(figures.wrappedRowsReadable, floor->second.wrappedRowsReadable);
            EXPECT_LE(int(figures.decoyFindings.size()), floor->second.decoyFindings);
        }
        all.planted += figures.planted;
        all.read += figures.read;
        all.masked += figures.masked;
        all.confirmed += figures.confirmed;
        all.confirmedMasked += figures.confirmedMasked;
        all.keyRows += figures.keyRows;
        all.keyRowsReadable += figures.keyRowsReadable;
        all.wrappedRows += figures.wrappedRows;
        all.wrappedRowsReadable += figures.wrappedRowsReadable;
        decoys += figures.decoyFindings.size();
    }
    std::cout
        << "[ corpus   ] " << rendering.name << ", all scenes: read exactly " << all.read << "/"
        << all.planted << ", fully masked " << all.masked << "/" << all.planted << ", confirmed fully masked "
        << all.confirmedMasked << "/" << all.confirmed << " ("
        << QString::number(100.0 * all.confirmedMasked / std::max(all.confirmed, 1), 'f', 1).toStdString()
        << "%), private-key rows readable " << all.keyRowsReadable << "/" << all.keyRows
        << ", wrapped rows readable " << all.wrappedRowsReadable << "/" << all.wrappedRows
        << ", decoy findings " << decoys << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Renderings, RecognitionCorpus, ::testing::ValuesIn(renderings),
    [](const ::testing::TestParamInfo<Rendering> &info) { return std::string(info.param.name); });

} // namespace
