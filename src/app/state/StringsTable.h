#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// A string table in the "Localizable.strings" form: `"key" = "text";` entries with C comments and
// backslash escapes, in UTF-8 or in UTF-16 with a byte-order mark. Entries that do not parse end the
// table at that point (what came before stays), as a damaged table should cost only its tail.
QHash<QString, QString> parseStringsTable(const QByteArray &data);
