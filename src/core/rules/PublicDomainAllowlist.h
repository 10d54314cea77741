#pragma once

#include <vector>

#include <QSet>
#include <QString>
#include <QStringView>

#include "text/Text.h"

// Tells well-known public domains, internal host names and file names apart. The tables are built once,
// on first use, and never change.
namespace PublicDomainAllowlist {

const QSet<QString> &domains();
const std::vector<QString> &internalSuffixes();

bool isInternal(const QString &host);
bool isPublic(const QString &host);
bool looksLikeFilename(const QString &text);

} // namespace PublicDomainAllowlist

namespace WatchlistMatcher {

// Every non-overlapping occurrence of the term in the text, ignoring case, left to right.
std::vector<TextRange> ranges(const QString &term, const QString &text);

} // namespace WatchlistMatcher
