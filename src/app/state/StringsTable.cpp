/*
 * Turns the bytes of a string table into a hash in two stages: decode() picks the encoding, then a
 * single-pass parser walks the text. The parser's one shared state is its position, which each
 * helper leaves just past what it consumed. A helper that cannot read a token returns nullopt, and
 * parse() then stops and returns the entries gathered so far.
 */
#include "state/StringsTable.h"

#include <optional>

#include <QStringDecoder>

namespace {

QString decode(const QByteArray &data)
{
    // The byte-order mark is cut off before decoding, as it would otherwise risk standing before
    // the first key as a character.
    if (data.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(data.mid(2));
    if (data.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(data.mid(2));
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    return QString::fromUtf8(data);
}

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    { }

    QHash<QString, QString> parse()
    {
        QHash<QString, QString> table;
        while (true) {
            skipBlanksAndComments();
            if (atEnd())
                break;
            const std::optional<QString> key = token();
            if (!key)
                break;
            skipBlanksAndComments();
            // Blanks and comments are skipped before each piece of an entry, so a comment may
            // stand between the key, the sign, the text and the semicolon.
            if (peek() == u';') {
                // `"key";` stands for a text equal to its key.
                ++m_position;
                table.insert(*key, *key);
                continue;
            }
            if (peek() != u'=')
                break;
            ++m_position;
            skipBlanksAndComments();
            const std::optional<QString> value = token();
            if (!value)
                break;
            skipBlanksAndComments();
            if (peek() != u';')
                break;
            ++m_position;
            // Stored only after the semicolon is seen, so an entry cut short leaves nothing
            // behind; a repeated key takes its last text.
            table.insert(*key, *value);
        }
        return table;
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Past the end this yields the null character, which matches no delimiter, so callers can
    // compare without checking the end first.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_position); }

    void skipBlanksAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_position;
            } else if (m_text.mid(m_position, 2) == QLatin1String("/*")) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_position + 2);
                m_position = end < 0 ? m_text.size() : end + 2;
            } else if (m_text.mid(m_position, 2) == QLatin1String("//")) {
                const qsizetype end = m_text.indexOf(u'\n', m_position);
                m_position = end < 0 ? m_text.size() : end + 1;
            } else {
                return;
            }
        }
    }

    std::optional<QString> token()
    {
        if (peek() == u'"')
            return quoted();
        // Unquoted words are allowed for keys and texts made of plain characters only.
        const qsizetype start = m_position;
        // Slashes belong to a word here, so in a//b the slashes are part of the token and start no
        // comment.
        while (!atEnd()) {
            const QChar c = peek();
            if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-' || c == u'/' || c == u':'
                    || c == u'$'))
                break;
            ++m_position;
        }
        // No progress means no token; returning an empty string instead would let parse() accept
        // an entry without a key.
        if (m_position == start)
            return std::nullopt;
        return m_text.mid(start, m_position - start);
    }

    std::optional<QString> quoted()
    {
        ++m_position; // opening quote
        QString result;
        while (!atEnd()) {
            const QChar c = m_text.at(m_position++);
            if (c == u'"')
                return result;
            if (c != u'\\') {
                result.append(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar escaped = m_text.at(m_position++);
            switch (escaped.unicode()) {
            case 'n':
                result.append(u'\n');
                break;
            case 't':
                result.append(u'\t');
                break;
            case 'r':
                result.append(u'\r');
                break;
            case 'U':
            case 'u': {
                bool ok = false;
                // The escape needs four hex digits. Near the end mid() returns fewer, which could
                // still convert, hence the separate length check. Each escape adds one UTF-16
                // unit, so a character beyond the basic plane takes two escapes, one per
                // surrogate.
                const uint code = m_text.mid(m_position, 4).toUInt(&ok, 16);
                if (!ok || m_position + 4 > m_text.size())
                    return std::nullopt;
                m_position += 4;
                result.append(QChar(char16_t(code)));
                break;
            }
            default:
                // Octal escapes take up to three digits: \101 goes 1, then 1 * 8 + 0 = 8, then 8 *
                // 8 + 1 = 65, which is "A".
                if (escaped >= u'0' && escaped <= u'7') {
                    uint code = escaped.unicode() - '0';
                    for (int i = 0; i < 2 && !atEnd() && peek() >= u'0' && peek() <= u'7'; ++i)
                        code = code * 8 + (m_text.at(m_position++).unicode() - '0');
                    result.append(QChar(char16_t(code)));
                } else {
                    // \" \\ \' and any other character stand for themselves.
                    result.append(escaped);
                }
            }
        }
        // The text ended before the closing quote, so the partial string is discarded.
        return std::nullopt;
    }

    const QString m_text;
    qsizetype m_position = 0;
};

} // namespace

QHash<QString, QString> parseStringsTable(const QByteArray &data)
{
    return Parser(decode(data)).parse();
}
