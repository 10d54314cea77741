#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "rules/SensitiveRuleEngine.h"
#include "state/StringsTable.h"

// The two string tables that ship with the application: every key the interface looks up must have a
// text in both languages, and a text must take exactly the arguments its caller passes with
// QString::arg, or the shown text keeps a raw "%1" or loses a value.

namespace {

struct CatalogueKey
{
    const char *key;
    int arguments;
};

// Every fixed key the interface looks up, with the number of arguments its text is formatted with.
const CatalogueKey catalogue[] = {
    // Overwrite alert
    { "alert.overwrite.title", 0 },
    { "alert.overwrite.body", 1 },
    { "alert.overwrite.ok", 0 },
    { "alert.overwrite.cancel", 0 },

    // Window title
    { "app.name", 0 },
    { "window.clipboard", 0 },

    // Edit menu
    { "edit.undo", 0 },
    { "edit.redo", 0 },

    // Empty canvas and progress
    { "empty.choose", 0 },
    { "empty.drop", 0 },
    { "empty.hint", 0 },
    { "empty.paste", 0 },
    { "progress.ocr", 0 },

    // File commands, toolbar, View menu items
    { "file.open", 0 },
    { "file.pasteImage", 0 },
    { "toolbar.open", 0 },
    { "toolbar.paste", 0 },
    { "toolbar.compare", 0 },
    { "toolbar.draw", 0 },
    { "toolbar.save", 0 },
    { "toolbar.saveAs", 0 },
    { "toolbar.overwrite", 0 },
    { "toolbar.copyImage", 0 },
    { "toolbar.copy", 0 },
    { "view.compare", 0 },
    { "view.draw", 0 },

    // The toolbar's context menu and its customize sheet
    { "toolbar.customize", 0 },
    { "toolbar.customize.title", 0 },
    { "toolbar.customize.hint", 0 },
    { "toolbar.customize.space", 0 },
    { "toolbar.customize.moveUp", 0 },
    { "toolbar.customize.moveDown", 0 },
    { "toolbar.customize.restore", 0 },
    { "toolbar.customize.done", 0 },

    // Help
    { "help.menu", 0 },
    { "help.title", 0 },
    { "help.body", 0 },

    // Inspector
    { "inspector.title", 0 },
    { "inspector.hint", 0 },
    { "inspector.confirmed", 0 },
    { "inspector.suspected", 0 },
    { "inspector.maybe", 0 },
    { "inspector.empty", 0 },
    { "inspector.emptyHint", 0 },
    { "inspector.maskAll", 0 },
    { "inspector.showAll", 0 },
    { "inspector.addWatch", 0 },
    { "inspector.deleteRegion", 0 },

    // Menu bar icon, Dock menu, menu titles
    { "menu.openMain", 0 },
    { "menu.silentClip", 0 },
    { "menu.settings", 0 },
    { "menu.quit", 0 },
    { "menu.view", 0 },
    { "menu.file", 0 },
    { "menu.edit", 0 },
    { "menu.help", 0 },

    // Zoom
    { "zoom.fit", 0 },
    { "zoom.actual", 0 },
    { "zoom.in", 0 },
    { "zoom.out", 0 },
    { "zoom.menu.help", 0 },

    // Onboarding
    { "onboarding.p1.title", 0 },
    { "onboarding.p2.title", 0 },
    { "onboarding.p3.title", 0 },
    { "onboarding.p1.body", 0 },
    { "onboarding.p2.body", 0 },
    { "onboarding.p3.body", 0 },
    { "onboarding.skip", 0 },
    { "onboarding.next", 0 },
    { "onboarding.done", 0 },
    { "onboarding.replay", 0 },
    { "onboarding.orPaste", 0 },
    { "onboarding.copied", 0 },
    { "onboarding.demo.name", 0 },
    { "onboarding.demo.key", 0 },
    { "onboarding.demo.card", 0 },
    { "onboarding.demo.mail", 0 },
    { "onboarding.demo.msg1", 0 },
    { "onboarding.demo.msg2", 0 },
    { "onboarding.side.key", 0 },
    { "onboarding.side.card", 0 },
    { "onboarding.side.mail", 0 },
    { "onboarding.side.click", 0 },

    // Save panel
    { "save.defaultName", 0 },

    // Semantic suggestions
    { "semantic.unsupported", 0 },

    // Settings window
    { "settings.general", 0 },
    { "settings.detection", 0 },
    { "settings.watchlist", 0 },
    { "settings.intelligence", 0 },
    { "settings.language", 0 },
    { "settings.language.help", 0 },
    { "settings.language.system", 0 },
    { "settings.language.en", 0 },
    { "settings.language.zh", 0 },
    { "settings.appearance", 0 },
    { "settings.appearance.help", 0 },
    { "settings.appearance.system", 0 },
    { "settings.appearance.light", 0 },
    { "settings.appearance.dark", 0 },
    { "settings.zoom", 0 },
    { "settings.zoom.fit", 0 },
    { "settings.zoom.actual", 0 },
    { "settings.menubar", 0 },
    { "settings.menubar.help", 0 },
    { "settings.menubar.unavailable", 0 },
    { "settings.detection.hint", 0 },
    { "settings.cat.secret", 0 },
    { "settings.cat.secret.help", 0 },
    { "settings.cat.id", 0 },
    { "settings.cat.id.help", 0 },
    { "settings.cat.pay", 0 },
    { "settings.cat.pay.help", 0 },
    { "settings.cat.net", 0 },
    { "settings.cat.net.help", 0 },
    { "settings.watch.hint", 0 },
    { "settings.watch.placeholder", 0 },
    { "settings.watch.add", 0 },
    { "settings.watch.remove", 0 },
    { "settings.watch.empty", 0 },
    { "settings.intel.hint", 0 },
    { "settings.intel.toggle", 0 },
    { "settings.intel.running", 0 },

    // Status line and toasts of the view model
    { "status.idle", 0 },
    { "status.scanning", 0 },
    { "status.done", 1 },
    { "status.error", 1 },
    { "status.badImage", 0 },
    { "status.filtered", 1 },
    { "status.badFile", 0 },
    { "status.noClipboard", 0 },
    { "status.silentDone", 1 },
    { "status.copied", 0 },
    { "status.copyFailed", 0 },
    { "status.savedAs", 1 },
    { "status.saveFailed", 1 },
    { "status.overwritten", 0 },
    { "status.watchAdded", 1 },
    { "status.clickMasked", 0 },
    { "status.clickCleared", 0 },
    { "status.masked", 0 },
    { "status.revealed", 0 },
    { "status.clickName", 0 },
    { "status.manualAdded", 0 },
    { "status.manualName", 0 },
    { "status.manualText", 2 },

    // Status bar of the main window
    { "status.ready", 0 },
    { "status.engine", 0 },

    // Mask style swatches
    { "style.title", 0 },
    { "style.solid", 0 },
    { "style.blur", 0 },
    { "style.pixelate", 0 },
    { "style.synthetic", 0 },
    { "style.synthetic.keep", 0 },
    { "style.options", 0 },
    { "style.strength", 0 },
    { "style.strength.light", 0 },
    { "style.strength.standard", 0 },
    { "style.strength.strong", 0 },
    { "style.grain", 0 },
    { "style.grain.fine", 0 },
    { "style.grain.standard", 0 },
    { "style.grain.coarse", 0 },

    // Undo action names
    { "undo.toggle", 0 },
    { "undo.delete", 0 },
    { "undo.click", 0 },
    { "undo.draw", 0 },
    { "undo.style", 0 },
    { "undo.strength", 0 },
    { "undo.maskAll", 0 },
    { "undo.showAll", 0 },
};

// Beside the built-in rules, the origins a finding can carry; each is named through "rule.<id>".
const char *const findingOrigins[] = { "contextual_key", "high_entropy", "unscanned_line", "nlp_entity",
    "watchlist", "barcode", "manual", "ocr_click" };

QStringList ruleIds()
{
    QStringList ids;
    for (const RedactRule &rule : SensitiveRuleEngine::shared().rules())
        ids << rule.id;
    for (const char *origin : findingOrigins)
        ids << QString::fromUtf8(origin);
    return ids;
}

int argumentsOf(const QString &key)
{
    for (const CatalogueKey &entry : catalogue) {
        if (key == QLatin1String(entry.key))
            return entry.arguments;
    }
    return 0;
}

struct Table
{
    QHash<QString, QString> texts;
    QStringList writtenKeys; // every entry's key as the file writes it, in file order
};

Table loadTable(const QString &language)
{
    const QString path = QStringLiteral(VEILMARK_TEST_FIXTURES "/../../resources/Larkpin_Larkpin.bundle/")
        + language + QStringLiteral(".lproj/Localizable.strings");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QByteArray data = file.readAll();
    Table table { parseStringsTable(data), {} };
    // One entry per line: a line that opens with a quoted key followed by "=" starts an entry.
    static const QRegularExpression entryStart(
        QStringLiteral(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*=)re"), QRegularExpression::MultilineOption);
    auto it = entryStart.globalMatch(QString::fromUtf8(data));
    while (it.hasNext())
        table.writtenKeys << it.next().captured(1);
    return table;
}

// The numbers n of the "%n" placeholders of a text, without repeats, in ascending order.
QList<int> placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+)"));
    QSet<int> numbers;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext())
        numbers.insert(it.next().captured(1).toInt());
    QList<int> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

class StringTablesTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override { m_table = loadTable(QString::fromUtf8(GetParam())); }
    Table m_table;
};

TEST_P(StringTablesTest, ParsesEveryWrittenEntryOnce)
{
    ASSERT_FALSE(m_table.writtenKeys.isEmpty());
    QSet<QString> seen;
    for (const QString &key : m_table.writtenKeys) {
        EXPECT_FALSE(seen.contains(key)) << "written twice: " << key.toStdString();
        seen.insert(key);
        // The parser stops at a damaged entry, so every key written after it goes missing.
        EXPECT_TRUE(m_table.texts.contains(key)) << "not parsed: " << key.toStdString();
    }
    EXPECT_EQ(m_table.texts.size(), seen.size());
}

TEST_P(StringTablesTest, HoldsATextForEveryCatalogueKey)
{
    for (const CatalogueKey &entry : catalogue) {
        const QString key = QString::fromUtf8(entry.key);
        const QString text = m_table.texts.value(key);
        EXPECT_FALSE(text.trimmed().isEmpty()) << "no text for " << entry.key;
        // The lookup takes a text equal to its key for a missing one.
        EXPECT_NE(text, key) << entry.key;
    }
}

TEST_P(StringTablesTest, NamesEveryRuleAFindingCanCarry)
{
    for (const QString &id : ruleIds()) {
        const QString key = QStringLiteral("rule.") + id;
        const QString text = m_table.texts.value(key);
        EXPECT_FALSE(text.trimmed().isEmpty()) << "no name for " << key.toStdString();
        EXPECT_NE(text, key);
    }
}

TEST_P(StringTablesTest, HoldsNoKeyNobodyLooksUp)
{
    QSet<QString> known;
    for (const CatalogueKey &entry : catalogue)
        known.insert(QString::fromUtf8(entry.key));
    for (const QString &id : ruleIds())
        known.insert(QStringLiteral("rule.") + id);
    for (auto it = m_table.texts.cbegin(); it != m_table.texts.cend(); ++it)
        EXPECT_TRUE(known.contains(it.key())) << "unknown key " << it.key().toStdString();
}

TEST_P(StringTablesTest, TextsTakeExactlyTheArgumentsOfTheirKey)
{
    static const QRegularExpression strayPercent(QStringLiteral("%(?![1-9])"));
    for (auto it = m_table.texts.cbegin(); it != m_table.texts.cend(); ++it) {
        const std::string key = it.key().toStdString();
        const int arguments = argumentsOf(it.key());
        QList<int> expected;
        for (int n = 1; n <= arguments; ++n)
            expected << n;
        EXPECT_EQ(placeholders(it.value()), expected) << key << ": " << it.value().toStdString();
        // A printf-style leftover ("%@", "%d", "%lld") would be shown as it stands.
        EXPECT_FALSE(strayPercent.match(it.value()).hasMatch()) << key << ": " << it.value().toStdString();

        // Formatted as the callers do, every argument lands in the text and no placeholder is left.
        QString formatted = it.value();
        for (int n = 1; n <= arguments; ++n)
            formatted = formatted.arg(QStringLiteral("<arg%1>").arg(n));
        for (int n = 1; n <= arguments; ++n)
            EXPECT_TRUE(formatted.contains(QStringLiteral("<arg%1>").arg(n)))
                << key << " loses argument " << n;
        EXPECT_TRUE(placeholders(formatted).isEmpty()) << key << ": " << formatted.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, StringTablesTest, ::testing::Values("en", "zh-Hans"),
    [](const ::testing::TestParamInfo<const char *> &info) {
        return QString::fromUtf8(info.param).remove(QLatin1Char('-')).toStdString();
    });

} // namespace
