/*
 * Builds token-shaped strings by joining split prefixes to bodies from run(), a small generator
 * whose output depends only on its arguments. Equal seeds thus give equal tokens on each call, and
 * different kinds of token made with one seed share their leading body characters.
 */
#pragma once

#include <QString>
#include <QStringList>

// Deterministic look-alike secrets for tests and benchmarks. Every vendor prefix is assembled from
// pieces, so no source file holds a literal token that a secret scanner would flag.
namespace FakeSecrets {

inline const QString alphanumeric
    = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
inline const QString upperAlphanumeric = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// A reproducible pseudo-random run of `length` characters drawn from `alphabet`.
inline QString run(int length, unsigned seed = 1, const QString &alphabet = alphanumeric)
{
    QString out;
    // Unsigned arithmetic wraps modulo 2^32, which is well defined, so the sequence is the same
    // wherever `unsigned` has 32 bits.
    unsigned state = seed * 2654435761u + 12345u;
    for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper ones pick the
        // character. The modulo keeps the index in range and needs a non-empty alphabet.
        out += alphabet[int((state >> 16) % unsigned(alphabet.size()))];
    }
    return out;
}

inline QString joined(const QStringList &parts)
{
    return parts.join(QString());
}

inline QString openAIKey(unsigned seed = 1)
{
    return joined({ "s", "k-", run(40, seed) });
}
inline QString openAIProjectKey(unsigned seed = 1)
{
    return joined({ "s", "k-", "pr", "oj-", run(40, seed) });
}
inline QString anthropicKey(unsigned seed = 1)
{
    return joined({ "s", "k-", "an", "t-", run(40, seed) });
}
inline QString githubClassicToken(unsigned seed = 1)
{
    return joined({ "gh", "p_", run(36, seed) });
}
inline QString githubOAuthToken(unsigned seed = 1)
{
    return joined({ "gh", "o_", run(36, seed) });
}
inline QString githubFineGrainedToken(unsigned seed = 1)
{
    return joined({ "git", "hub_", "pat_", run(60, seed) });
}
inline QString awsAccessKeyId(unsigned seed = 1)
{
    return joined({ "AK", "IA", run(16, seed, upperAlphanumeric) });
}
inline QString stripeKey(const QString &type = "sk", const QString &mode = "live", unsigned seed = 1)
{
    return joined({ type, "_", mode, "_", run(24, seed) });
}
inline QString slackToken(unsigned seed = 1)
{
    // The next seed keeps the two halves from being identical; slackToken(1) uses runs 1 and 2.
    return joined({ "xo", "xb-", run(12, seed), "-", run(12, seed + 1) });
}
inline QString googleApiKey(unsigned seed = 1)
{
    return joined({ "AI", "za", run(35, seed) });
}
inline QString jwt(unsigned seed = 1)
{
    const QString header = joined({ "ey", "J" });
    // Three dot-separated segments from consecutive seeds, the first two opening with the same
    // prefix.
    return joined({ header, run(20, seed), ".", header, run(30, seed + 1), ".", run(43, seed + 2) });
}
inline QString privateKeyBlock(const QString &label = "RSA", unsigned seed = 1)
{
    const QString kind = joined({ "PRI", "VATE KEY" });
    const QString dashes = QStringLiteral("-----");
    // The space belongs to the label, so an empty label gives "BEGIN PRIVATE KEY" with no double
    // space.
    const QString labelPart = label.isEmpty() ? QString() : label + ' ';
    return joined({ dashes, "BEGIN ", labelPart, kind, dashes, "\n", run(64, seed), "\n", run(64, seed + 1),
        "\n", dashes, "END ", labelPart, kind, dashes });
}

} // namespace FakeSecrets
