#include "rules/PublicDomainAllowlist.h"

#include "text/TextPieces.h"

namespace PublicDomainAllowlist {
namespace {

const QSet<QString> &fileExtensions()
{
    // clang-format off
    static const QSet<QString> extensions = {
        "sqlite", "png", "jpg", "jpeg", "gif", "webp", "svg", "pdf", "js", "ts",
        "tsx", "jsx", "json", "lock", "env", "log", "txt", "md", "swift", "py",
        "rb", "go", "rs", "c", "h", "css", "html", "xml", "yml", "yaml",
        "db", "sql", "dylib", "so", "dll", "exe", "zip", "tar", "gz",
    };
    // clang-format on
    return extensions;
}

} // namespace

const QSet<QString> &domains()
{
    // clang-format off
    static const QSet<QString> names = {
        // search, mail and video
        "google.com", "bing.com", "yahoo.com", "gmail.com", "outlook.com", "youtube.com",
        // source-code hosting and its content domain
        "github.com", "githubusercontent.com",
        // operating-system, office and cloud vendors, their cloud and CDN domains
        "apple.com", "icloud.com", "microsoft.com", "office.com", "azure.com", "windows.net",
        "blob.core.windows.net", "amazon.com", "amazonaws.com", "s3.amazonaws.com", "cloudfront.net",
        "googleapis.com", "gstatic.com", "cloudflare.com",
        // AI-model vendors
        "openai.com", "anthropic.com",
        // payments
        "stripe.com",
        // chat, notes and design
        "slack.com", "discord.com", "notion.so", "figma.com",
        // social networks
        "twitter.com", "x.com", "facebook.com", "instagram.com", "linkedin.com", "reddit.com",
        // reference and programming questions
        "wikipedia.org", "stackoverflow.com",
        // package and container registries
        "npmjs.com", "pypi.org", "crates.io", "rubygems.org", "docker.io", "ghcr.io",
        // hosting platforms
        "vercel.app", "netlify.app", "herokuapp.com",
        // Chinese search, messaging, shopping, cloud, video and questions
        "baidu.com", "qq.com", "wechat.com", "taobao.com", "tmall.com", "jd.com", "aliyun.com",
        "bilibili.com", "zhihu.com",
        // reserved for documentation, and the loopback name
        "example.com", "example.org", "localhost",
    };
    // clang-format on
    return names;
}

const std::vector<QString> &internalSuffixes()
{
    static const std::vector<QString> suffixes
        = { ".local", ".internal", ".lan", ".corp", ".home", ".intranet", ".private", ".localdomain" };
    return suffixes;
}

bool isInternal(const QString &host)
{
    const QString lower = Text::lowercased(host);
    if (!TextPieces::containsCharacter(lower, u"."))
        return true; // a single-label name only resolves on a local network
    for (const QString &suffix : internalSuffixes()) {
        if (lower.endsWith(suffix))
            return true;
    }
    return false;
}

bool isPublic(const QString &host)
{
    const QString lower = Text::lowercased(host);
    const QStringView name = TextPieces::trimmedCharacter(lower, u".");
    const QSet<QString> &listed = domains();
    if (listed.contains(name.toString()))
        return true;
    // Any subdomain of a listed domain, at any depth, but not a name that only ends in the same letters.
    for (QStringView character : Text::characters(name)) {
        if (character != u".")
            continue;
        const qsizetype afterDot = character.data() - name.data() + 1;
        if (listed.contains(name.mid(afterDot).toString()))
            return true;
    }
    return false;
}

bool looksLikeFilename(const QString &text)
{
    const auto pieces = TextPieces::split(text, u".", false);
    const QString extension = pieces.empty() ? QString() : Text::lowercased(pieces.back());
    return fileExtensions().contains(extension);
}

} // namespace PublicDomainAllowlist

namespace WatchlistMatcher {

std::vector<TextRange> ranges(const QString &term, const QString &text)
{
    std::vector<TextRange> found;
    const QString trimmed = Text::trimmedWhitespaceAndNewlines(term);
    if (Text::characterCount(trimmed) < 2)
        return found;
    const QString needle = Text::lowercased(trimmed);

    // Lower-casing can change lengths (a dotted capital I becomes two code units), so the lowered text
    // is built character by character with the original offset of every lowered character start.
    // Offsets that fall inside a lowered character have no original offset (-1).
    QString haystack;
    std::vector<qsizetype> originalOffset;
    for (QStringView character : Text::characters(text)) {
        const QString lowered = Text::lowercased(character);
        originalOffset.resize(size_t(haystack.size()) + size_t(lowered.size()), -1);
        originalOffset[size_t(haystack.size())] = character.data() - text.data();
        haystack += lowered;
    }
    originalOffset.push_back(text.size());

    for (qsizetype from = 0;;) {
        const qsizetype start = haystack.indexOf(needle, from);
        if (start < 0)
            break;
        const qsizetype end = start + needle.size();
        const qsizetype originalStart = originalOffset[size_t(start)];
        const qsizetype originalEnd = originalOffset[size_t(end)];
        if (originalStart >= 0 && originalEnd >= 0)
            found.push_back({ originalStart, originalEnd });
        from = end;
    }
    return found;
}

} // namespace WatchlistMatcher
