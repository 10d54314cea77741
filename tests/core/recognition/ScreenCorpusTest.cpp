// Sanity of the rendered screenshot corpus in fixtures/screens and of its variant renderings beside it:
// every truth file parses, describes its PNG, keeps its boxes inside the image and inside the lines they
// were drawn on, and every planted value is of the shape its kind promises, with correct check digits
// where it has them.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>

namespace {

// The corpus path is built from VEILMARK_TEST_FIXTURES, joined to the literal at compile time, so
// the macro must expand to a string literal. Every path the other helpers take is relative to this
// folder.
QString screensDir()
{
    return QStringLiteral(VEILMARK_TEST_FIXTURES "/screens");
}

// The renderings of every scene with other values and other monospaced fonts, one folder each.
const QStringList variantFolders = { "variants-a", "variants-b" };

// Truth files of one folder, as paths relative to the corpus ("variants-a/chat-zh.truth.json").
std::vector<std::string> truthFiles(const QString &folder = {})
{
    // The listing does not descend into subfolders, so a call without a folder returns the corpus
    // scenes alone and leaves the variants out. Sorting by name keeps the order of the generated
    // tests stable.
    std::vector<std::string> files;
    const QString prefix = folder.isEmpty() ? QString() : folder + '/';
    for (const QString &name :
        QDir(QDir(screensDir()).filePath(folder)).entryList({ "*.truth.json" }, QDir::Files, QDir::Name))
        files.push_back((prefix + name).toStdString());
    return files;
}

// Corpus files come first, then each variant folder in turn. The folder stays in each path, which
// keeps the same scene apart in its several renderings.
std::vector<std::string> allTruthFiles()
{
    std::vector<std::string> files = truthFiles();
    for (const QString &folder : variantFolders)
        for (std::string &file : truthFiles(folder))
            files.push_back(std::move(file));
    return files;
}

// Returns an empty object when the file can't be opened, does not parse or has no object at its
// root. Only the first two are reported through `error`, so a caller that passes no pointer sees a
// broken file as one without lines or planted values.
QJsonObject loadTruth(const std::string &file, QString *error = nullptr)
{
    QFile f(QDir(screensDir()).filePath(QString::fromStdString(file)));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    // Success clears the string, so callers can test `error` for emptiness whatever it held
    // before.
    if (error)
        *error = parseError.error == QJsonParseError::NoError ? QString() : parseError.errorString();
    return doc.object();
}

// Reads [x, y, width, height]: [10, 20, 30, 40] covers columns 10 to 39 and rows 20 to 59. An
// array of any other length gives a null rectangle, which the box test rejects as empty.
QRect rectOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        return {};
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

QString digitsOf(const QString &s)
{
    QString d;
    for (const QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

// Walks the digits from the right and doubles every second one, taking 9 off a result above 9. For
// 4111 1111 1111 1111 the eight undoubled ones give 8, the seven doubled ones 14 and the doubled 4
// gives 8, so the sum is 30 and the value passes.
bool luhn(const QString &value)
{
    const QString d = digitsOf(value);
    // The length limit also turns away a value without digits, whose sum of 0 would otherwise
    // pass.
    if (d.size() < 13 || d.size() > 19)
        return false;
    int sum = 0;
    for (int i = 0; i < d.size(); ++i) {
        int v = d.at(d.size() - 1 - i).digitValue();
        if (i % 2 == 1)
            v = v * 2 > 9 ? v * 2 - 9 : v * 2;
        sum += v;
    }
    return sum % 10 == 0;
}

// Moves the first four characters to the end, reads letters as the numbers 10 to 35 and requires
// the whole to leave remainder 1 when divided by 97.
bool ibanMod97(const QString &value)
{
    QString s = value;
    s.remove(' ');
    s = s.toUpper();
    // The length is tested first, so the four at() calls that follow stay in range.
    if (s.size() < 15 || s.size() > 34 || !s.at(0).isLetter() || !s.at(1).isLetter() || !s.at(2).isDigit()
        || !s.at(3).isDigit())
        return false;
    int r = 0;
    // The remainder is carried from character to character, so r stays below 97 and a number of up
    // to 34 characters never has to fit an int. A digit shifts it by one decimal place and a
    // letter by two: 'A' is 65 - 55 = 10 and 'Z' is 90 - 55 = 35.
    for (const QChar c : s.mid(4) + s.left(4)) {
        if (c.isDigit())
            r = (r * 10 + c.digitValue()) % 97;
        else if (c >= 'A' && c <= 'Z')
            r = (r * 100 + (c.unicode() - 55)) % 97;
        else
            return false;
    }
    return r == 1;
}

bool residentIdMod11(const QString &value)
{
    // No weight is a multiple of 11, so changing any one of the 17 digits changes the remainder
    // and with it the expected last character.
    static const int weights[17] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    static const char checks[] = "10X98765432";
    if (value.size() != 18)
        return false;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (!value.at(i).isDigit())
            return false;
        sum += value.at(i).digitValue() * weights[i];
    }
    // The remainder runs from 0 to 10 and picks one of the eleven characters: a sum of 13 leaves
    // 2, which asks for 'X'. A lower-case x passes here, though the kind's pattern accepts only
    // the capital.
    return value.at(17).toUpper() == QLatin1Char(checks[sum % 11]);
}

bool ipv4Octets(const QString &value)
{
    const QStringList parts = value.section(':', 0, 0).split('.');
    for (const QString &p : parts)
        if (p.toInt() > 255)
            return false;
    return parts.size() == 4;
}

// Counts digits alone, since the pattern also lets spaces and hyphens through: "+49 30 1234567"
// has 11. The pattern's own length limit would allow more than 15 digits.
bool e164Digits(const QString &value)
{
    const int n = int(digitsOf(value).size());
    return n >= 8 && n <= 15;
}

// Every kind the corpus may use: the shape of a well-formed value and, where the kind has one,
// its check. Kinds without a fixed shape (names, key=value secrets, barcode payloads) have an
// empty pattern. A kind missing here is a typo in the generator.
struct KindRule
{
    // An empty string, not a null pointer, stands for no pattern, because the shape test reads the
    // first character to decide.
    const char *pattern;
    // Left empty where the pattern is all there is to test; callers must look before calling it,
    // as an empty std::function throws.
    std::function<bool(const QString &)> check;
};

// The one table behind the shape test, the coverage test and the changed-digit test. A kind added
// here must also be planted in some corpus scene, or the coverage test fails.
const std::map<QString, KindRule> &kinds()
{
    static const std::map<QString, KindRule> table {
        { "openai_key", { R"(sk-(proj-|ant-)?[A-Za-z0-9_-]{20,})", {} } },
        { "github_token", { R"(ghp_[A-Za-z0-9]{36}|github_pat_[A-Za-z0-9_]{40,})", {} } },
        { "aws_access_key", { R"(AKIA[0-9A-Z]{16})", {} } },
        { "stripe_key", { R"((sk|pk|rk)_(live|test)_[0-9A-Za-z]{24,})", {} } },
        { "slack_token", { R"(xox[baprs]-[0-9A-Za-z-]{10,})", {} } },
        { "google_api_key", { R"(AIza[0-9A-Za-z_-]{35})", {} } },
        { "jwt_token", { R"(eyJ[A-Za-z0-9_-]{8,}\.eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{4,})", {} } },
        { "private_key",
            { R"(-----BEGIN [A-Z ]*PRIVATE KEY-----\n([A-Za-z0-9+/=]+\n)+-----END [A-Z ]*PRIVATE KEY-----)",
                {} } },
        { "bearer_token", { R"([A-Za-z0-9_.-]{16,})", {} } },
        { "database_uri",
            { R"((postgres|postgresql|mysql|mongodb\+srv|redis|rediss)://[^\s"'<>]+@[^\s"'<>]+)", {} } },
        { "credit_card", { R"(\d{4}( \d{4}){3})", luhn } },
        { "iban", { R"([A-Z]{2}\d{2}( [A-Z0-9]{4}){2,7}( [A-Z0-9]{1,4})?)", ibanMod97 } },
        { "cn_id_card",
            { R"([1-9]\d{5}(18|19|20)\d{2}(0[1-9]|1[0-2])(0[1-9]|[12]\d|3[01])\d{3}[\dX])",
                residentIdMod11 } },
        { "cn_phone", { R"(1[3-9]\d{9})", {} } },
        { "e164_phone", { R"(\+[1-9][\d -]{7,18})", e164Digits } },
        { "us_ssn", { R"((?!000|666|9)\d{3}-(?!00)\d{2}-(?!0000)\d{4})", {} } },
        { "labeled_id", { R"([A-Za-z0-9][A-Za-z0-9-]{4,18})", {} } },
        { "email", { R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})", {} } },
        { "ipv4_with_port", { R"(\d{1,3}(\.\d{1,3}){3}(:\d{2,5})?)", ipv4Octets } },
        { "hostname", { R"(([a-z0-9-]+\.)+[a-z]{2,24})", {} } },
        { "person_name", { "", {} } },
        { "contextual_key", { "", {} } },
        { "barcode", { "", {} } },
    };
    return table;
}

// Each instance checks one truth file, named by its path relative to the corpus, and loads it
// afresh for each test.
class ScreenTruth : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        QString error;
        m_truth = loadTruth(GetParam(), &error);
        // A fatal failure here keeps the test body from running, so an unreadable file is reported
        // as such and not as a series of missing fields.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Starts at 0, 0, so in an image 1920 wide a box at x 1900 may be 20 wide, ending in
        // column 1919, but not 21.
        m_bounds = QRect(0, 0, m_truth["width"].toInt(), m_truth["height"].toInt());
    }

    QJsonObject m_truth;
    QRect m_bounds;
};

TEST_P(ScreenTruth, DescribesItsPngWithTheStatedSizeAndScale)
{
    const QString image = m_truth["image"].toString();
    const QString truthPath = QString::fromStdString(GetParam());
    // The truth names its image without a folder: "variants-a/chat-zh.truth.json" must state
    // "chat-zh.png".
    EXPECT_EQ(image, truthPath.section('/', -1).replace(".truth.json", ".png"));
    // The folder part keeps its trailing slash and is empty for a corpus file, so the image is
    // looked up beside its truth file in both cases.
    const QImage png(
        QDir(screensDir())
            .filePath(truthPath.section('/', 0, -2, QString::SectionIncludeTrailingSep) + image));
    ASSERT_FALSE(png.isNull()) << image.toStdString();
    EXPECT_EQ(png.size(), m_bounds.size());
    const int scale = m_truth["scale"].toInt();
    EXPECT_TRUE(scale == 1 || scale == 2) << scale;
    EXPECT_FALSE(m_truth["fonts"].toArray().isEmpty());
    // The other tests loop over the planted values and lines, and would pass with nothing checked
    // if these were empty.
    EXPECT_FALSE(m_truth["planted"].toArray().isEmpty());
    EXPECT_FALSE(m_truth["lines"].toArray().isEmpty());
}

TEST_P(ScreenTruth, EveryBoxLiesInsideTheImage)
{
    for (const QJsonValue &line : m_truth["lines"].toArray()) {
        const QRect r = rectOf(line["rect"]);
        EXPECT_FALSE(line["text"].toString().trimmed().isEmpty());
        EXPECT_TRUE(!r.isEmpty() && m_bounds.contains(r)) << line["text"].toString().toStdString();
    }
    for (const QJsonValue &planted : m_truth["planted"].toArray())
        for (const QJsonValue &box : planted["boxes"].toArray()) {
            const QRect r = rectOf(box);
            EXPECT_TRUE(!r.isEmpty() && m_bounds.contains(r)) << planted["text"].toString().toStdString();
        }
}

TEST_P(ScreenTruth, PiecesSpellTheValueOneBoxEach)
{
    for (const QJsonValue &planted : m_truth["planted"].toArray()) {
        const QString kind = planted["kind"].toString();
        const QString text = planted["text"].toString();
        QStringList pieces;
        for (const QJsonValue &p : planted["pieces"].toArray())
            pieces.append(p.toString());
        EXPECT_FALSE(pieces.isEmpty()) << text.toStdString();
        // The counts must agree because the next test pairs pieces and boxes by index.
        EXPECT_EQ(pieces.size(), planted["boxes"].toArray().size()) << text.toStdString();
        // A key block keeps its line breaks; every other wrapped value is written whole.
        EXPECT_EQ(pieces.join(kind == "private_key" ? "\n" : ""), text) << kind.toStdString();
    }
}

TEST_P(ScreenTruth, EveryPlantedPieceSitsInsideALineThatHoldsIt)
{
    const QJsonArray lines = m_truth["lines"].toArray();
    for (const QJsonValue &planted : m_truth["planted"].toArray()) {
        if (planted["kind"].toString() == "barcode")
            continue;
        const QJsonArray boxes = planted["boxes"].toArray();
        const QJsonArray pieces = planted["pieces"].toArray();
        for (int i = 0; i < boxes.size(); ++i) {
            const QRect box = rectOf(boxes[i]);
            // Pieces must join to the exact value, so one that ends where the text wrapped at a
            // space carries that space. It is trimmed because the line's text need not show it.
            const QString piece = pieces[i].toString().trimmed();
            bool found = false;
            // One and the same line must both hold the piece's text and enclose its box; the same
            // text in another place does not count. The line is widened by a pixel on each side,
            // so a box may stick out by that much.
            for (const QJsonValue &line : lines)
                found = found
                    || (rectOf(line["rect"]).adjusted(-1, -1, 1, 1).contains(box)
                        && line["text"].toString().contains(piece));
            EXPECT_TRUE(found) << piece.toStdString();
        }
    }
}

TEST_P(ScreenTruth, PlantedValuesHaveTheShapeAndCheckDigitsOfTheirKind)
{
    for (const QJsonValue &planted : m_truth["planted"].toArray()) {
        const QString kind = planted["kind"].toString();
        const QString text = planted["text"].toString();
        const auto rule = kinds().find(kind);
        // Fatal, since the rule is dereferenced below and an unknown kind has none.
        ASSERT_NE(rule, kinds().end()) << "unknown kind " << kind.toStdString();
        EXPECT_FALSE(text.trimmed().isEmpty());
        if (*rule->second.pattern) {
            // Anchoring wraps the pattern in a group, so the whole value must match even where the
            // pattern is a choice of alternatives, as for github_token.
            const QRegularExpression shape(QRegularExpression::anchoredPattern(rule->second.pattern));
            EXPECT_TRUE(shape.match(text).hasMatch()) << kind.toStdString() << ": " << text.toStdString();
        }
        if (rule->second.check) {
            EXPECT_TRUE(rule->second.check(text)) << kind.toStdString() << ": " << text.toStdString();
        }
    }
}

// Test names may hold only letters, digits and underscores, so "variants-a/chat-zh.truth.json"
// becomes "variants_a_chat_zh". Names must also be unique: two files of one folder that differ
// only in punctuation would collide.
std::string testName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name = info.param.substr(0, info.param.find(".truth.json"));
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ScreenTruth, ::testing::ValuesIn(allTruthFiles()), testName);
// Without truth files the suite has no instances, which googletest would report as a failure of
// its own. The count of at least 12 files in the next test still catches an empty corpus.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScreenTruth);

TEST(ScreenCorpus, CoversBothScalesSeveralFontsAndTheTwoSpeedScreenshots)
{
    // Only the corpus itself is counted, so a variant can't make up for a kind, font or size that
    // the corpus lacks.
    const std::vector<std::string> files = truthFiles();
    ASSERT_GE(files.size(), 12u);
    std::set<int> scales;
    std::set<QString> fonts;
    std::set<QString> kindsSeen;
    bool fullHd = false;
    bool uhd = false;
    int wrapped = 0;
    for (const std::string &file : files) {
        const QJsonObject truth = loadTruth(file);
        scales.insert(truth["scale"].toInt());
        for (const QJsonValue &f : truth["fonts"].toArray())
            fonts.insert(f.toString());
        fullHd = fullHd || (truth["width"].toInt() == 1920 && truth["height"].toInt() == 1080);
        uhd = uhd || (truth["width"].toInt() == 3840 && truth["height"].toInt() == 2160);
        for (const QJsonValue &p : truth["planted"].toArray()) {
            kindsSeen.insert(p["kind"].toString());
            // Counts values broken over several lines. Private keys are left out because their
            // line breaks belong to the value and don't show that wrapping was exercised.
            wrapped += p["boxes"].toArray().size() > 1 && p["kind"].toString() != "private_key" ? 1 : 0;
        }
    }
    EXPECT_EQ(scales, (std::set<int> { 1, 2 }));
    EXPECT_GE(fonts.size(), 4u);
    EXPECT_TRUE(fullHd);
    EXPECT_TRUE(uhd);
    EXPECT_GE(wrapped, 4);
    for (const auto &[kind, rule] : kinds())
        EXPECT_TRUE(kindsSeen.count(kind)) << "no planted " << kind.toStdString();
}

// A variant is the corpus drawn as another user's screens show it: the same scenes and kinds of values,
// none of the corpus's values, and the monospaced text in a family the corpus never uses.
TEST(ScreenCorpus, EachVariantRendersEverySceneWithOtherValuesAndAnotherMonospacedFamily)
{
    // Keyed by bare file name, which is how a variant's file finds its scene once its folder is
    // cut off.
    std::map<QString, QJsonObject> corpus;
    std::set<QString> corpusValues;
    std::set<QString> corpusFonts;
    for (const std::string &file : truthFiles()) {
        const QJsonObject truth = loadTruth(file);
        corpus[QString::fromStdString(file)] = truth;
        for (const QJsonValue &p : truth["planted"].toArray())
            corpusValues.insert(p["text"].toString());
        for (const QJsonValue &f : truth["fonts"].toArray())
            corpusFonts.insert(f.toString());
    }
    std::set<QString> variantMonospace;
    for (const QString &folder : variantFolders) {
        SCOPED_TRACE(folder.toStdString());
        std::vector<std::string> files = truthFiles(folder);
        // Equal counts, together with the name lookup below, mean that each scene has exactly one
        // rendering in the folder.
        ASSERT_EQ(files.size(), corpus.size());
        std::set<QString> newFonts;
        int values = 0;
        int repeats = 0;
        for (const std::string &file : files) {
            const QString name = QString::fromStdString(file).section('/', -1);
            // Must come before corpus[name], which would insert an empty scene for an unknown
            // name.
            ASSERT_TRUE(corpus.count(name)) << file;
            const QJsonObject truth = loadTruth(file);
            const QJsonObject &original = corpus[name];
            // Width and scale must match the scene's; height is not compared, so a variant may
            // differ in it.
            EXPECT_EQ(truth["width"], original["width"]) << file;
            EXPECT_EQ(truth["scale"], original["scale"]) << file;
            // Multisets compare how often each kind occurs, not only which kinds: two emails and
            // one iban differ from one email and two ibans. Inside this loop the name hides the
            // kinds() function.
            std::multiset<QString> kinds;
            std::multiset<QString> originalKinds;
            for (const QJsonValue &p : truth["planted"].toArray()) {
                const QString kind = p["kind"].toString();
                const bool repeated = corpusValues.count(p["text"].toString()) > 0;
                kinds.insert(kind);
                ++values;
                repeats += repeated ? 1 : 0;
                // Hosts, addresses and service mailboxes are often the scene's own text, and names and
                // fictional phone numbers come from short lists; secrets and identifiers are drawn anew.
                if (!std::set<QString> { "hostname", "ipv4_with_port", "email", "person_name", "e164_phone" }
                         .count(kind)) {
                    EXPECT_FALSE(repeated) << file << ": " << p["text"].toString().toStdString();
                }
            }
            for (const QJsonValue &p : original["planted"].toArray())
                originalKinds.insert(p["kind"].toString());
            EXPECT_EQ(kinds, originalKinds) << file;
            for (const QJsonValue &f : truth["fonts"].toArray())
                if (!corpusFonts.count(f.toString()))
                    newFonts.insert(f.toString());
        }
        // Fewer than one value in five may repeat: of 50 values, 9 repeats pass and 10 fail. A
        // folder without values fails too, as 0 is not less than 0.
        EXPECT_LT(repeats * 5, values) << "most values are new";
        // The set gathers over all scenes of the folder, so a second unknown family in a single
        // scene is enough to fail.
        EXPECT_EQ(newFonts.size(), 1u) << "one monospaced family of its own per variant";
        variantMonospace.insert(newFonts.begin(), newFonts.end());
    }
    // Two variants sharing a family would merge into one entry and leave the set smaller than the
    // list of folders.
    EXPECT_EQ(variantMonospace.size(), std::size_t(variantFolders.size()));
}

// The checks above would pass anything if they were vacuous: one changed digit must fail them.
TEST(ScreenCorpus, ChecksRejectAValueWithOneDigitChanged)
{
    int tried = 0;
    for (const std::string &file : allTruthFiles()) {
        for (const QJsonValue &p : loadTruth(file)["planted"].toArray()) {
            const auto rule = kinds().find(p["kind"].toString());
            if (rule == kinds().end() || !rule->second.check || p["kind"].toString() == "ipv4_with_port"
                || p["kind"].toString() == "e164_phone")
                continue;
            QString changed = p["text"].toString();
            // The search starts at the last character but one and walks back over spaces and
            // letters, so an identity number's final character, which may be an X, is never the
            // one changed.
            const qsizetype last = changed.lastIndexOf(QRegularExpression("\\d"), changed.size() - 2);
            ASSERT_GE(last, 0);
            // Adds one and wraps 9 to 0, so the digit always differs and the length and grouping
            // stay as they were; only the check arithmetic can reject the result.
            changed[last] = QChar('0' + (changed[last].digitValue() + 1) % 10);
            EXPECT_FALSE(rule->second.check(changed)) << changed.toStdString();
            ++tried;
        }
    }
    // Guards this test against passing because no value with check digits was found.
    EXPECT_GT(tried, 0);
}

} // namespace
