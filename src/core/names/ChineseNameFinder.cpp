#include "names/ChineseNameFinder.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "names/NameLexicon.h"
#include "text/ScalarText.h"

namespace ChineseNameFinder {
namespace {

using Words = std::initializer_list<std::u32string_view>;

// Words after which a form or a message names a person.
constexpr Words kLabels = { U"联系人", U"联络人", U"对接人", U"姓名", U"收件人", U"发件人", U"寄件人",
    U"收货人", U"收款人", U"付款人", U"负责人", U"申请人", U"经办人", U"审批人", U"审核人", U"创建人",
    U"提交人", U"报告人", U"发起人", U"记录人", U"主讲人", U"主持人", U"作者", U"签名", U"持卡人", U"户名",
    U"开户名", U"法定代表人", U"法人", U"被保险人", U"投保人", U"受益人", U"借款人", U"担保人", U"监护人",
    U"房东", U"租客", U"业主", U"患者", U"病人", U"学生", U"员工", U"乘客", U"乘车人", U"旅客", U"入住人",
    U"参会人", U"讲师", U"医生", U"教师", U"班主任", U"导师", U"客户", U"抄送" };

// Titles and forms of address written right after a name.
constexpr Words kHonorifics
    = { U"先生", U"女士", U"小姐", U"老师", U"总经理", U"经理", U"总监", U"主任", U"主管", U"教授", U"博士",
          U"医生", U"大夫", U"护士", U"律师", U"会计", U"工程师", U"同学", U"同志", U"阿姨", U"叔叔", U"师傅",
          U"院长", U"校长", U"局长", U"处长", U"科长", U"部长", U"厅长", U"市长", U"县长", U"董事长", U"总裁",
          U"老板", U"导演", U"教练", U"队长", U"书记", U"主席", U"记者", U"编辑", U"顾问", U"助理" };

// Single characters and words that commonly stand right before a name in running text.
constexpr std::u32string_view kPrecedingCharacters
    = U"和与跟同及给找问请叫让由向对把被是为将致谢令派约见帮替陪的了、或即据称@";
constexpr Words kPrecedingWords = { U"感谢", U"谢谢", U"联系", U"通知", U"告诉", U"转告", U"询问", U"邀请",
    U"恭喜", U"祝贺", U"欢迎", U"拜访", U"致电", U"抄送", U"转发", U"发给", U"交给", U"提醒", U"拍一拍",
    U"拍了拍", U"尊敬的", U"亲爱的", U"同事", U"朋友", U"刚刚" };

// Single characters and words that commonly follow a name in running text.
constexpr std::u32string_view kFollowingCharacters
    = U"的说在是已和与及也都将会要去了吗呢吧啊呀您你我他她请给对把被让跟同等这那就还又才刚正从到向拍撤邀、";
constexpr Words kFollowingWords = { U"今天", U"明天", U"昨天", U"刚才", U"已经", U"正在", U"负责", U"发来",
    U"发送", U"发了", U"提交", U"回复", U"确认", U"同意", U"表示", U"通知", U"电话", U"手机", U"邮箱",
    U"地址", U"撤回", U"邀请", U"加入", U"拍了拍", U"处理" };

// Institutional designations that end an organisation's name, longest first where one ends another.
constexpr Words kOrganisationSuffixes
    = { U"股份有限公司", U"有限责任公司", U"有限公司", U"公司", U"集团", U"银行", U"大学", U"学院", U"医院",
          U"研究院", U"研究所", U"委员会", U"事务所", U"基金会", U"协会", U"出版社" };

// Characters and words that end the run of characters before an organisation suffix.
constexpr std::u32string_view kOrganisationBoundaryCharacters
    = U"在于是给从到由被把去让请跟的了也都就还又要想会将已说谢";
constexpr Words kOrganisationBoundaryWords
    = { U"加入", U"入职", U"就职", U"任职", U"来自", U"联系", U"致电", U"感谢", U"欢迎", U"关于", U"通过",
          U"代表", U"位于", U"收购", U"隶属", U"访问", U"成立", U"毕业", U"就读", U"工作", U"合作" };

// Words that make "<word> + suffix" a common noun rather than an organisation's name.
constexpr Words kGenericOrganisationPrefixes
    = { U"我们", U"你们", U"他们", U"我司", U"贵司", U"这家", U"那家", U"哪家", U"每家", U"一家", U"某家",
          U"这个", U"那个", U"网上", U"手机", U"个人", U"企业", U"网络", U"电子", U"前往" };

bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x2FA1F);
}

bool isLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0x85;
}

bool isInlineSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0;
}

bool isAsciiAlphanumeric(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

class Scanner
{
public:
    Scanner(const ScalarText &text, const NameLexicon &lexicon)
        : m_text(text)
        , m_lexicon(lexicon)
    { }

    std::vector<NameSpan> find() const
    {
        std::vector<NameSpan> spans;
        for (size_t i = 0; i < m_text.size(); ++i) {
            if (!isHan(m_text.at(i)) && m_text.at(i) != U'@')
                continue;
            if (m_text.at(i) == U'@') {
                addPerson(spans, nameAfterContext(i + 1));
                continue;
            }
            for (std::u32string_view label : kLabels) {
                if (m_text.hasAt(i, label))
                    addPerson(spans, nameAfterContext(skipSeparators(i + label.size())));
            }
            if (isChatLineStart(i))
                addPerson(spans, chatSpeakerAt(i));
            for (std::u32string_view honorific : kHonorifics) {
                if (m_text.hasAt(i, honorific))
                    addPerson(spans, nameBeforeHonorific(i));
            }
            addPerson(spans, nameInRunningText(i));
            addOrganisation(spans, organisationEndingAt(i));
        }
        return spans;
    }

private:
    struct Candidate
    {
        size_t start;
        size_t end;
    };

    void addPerson(std::vector<NameSpan> &spans, std::optional<Candidate> candidate) const
    {
        if (candidate)
            spans.push_back({ m_text.range(candidate->start, candidate->end), NameTag::personalName });
    }

    void addOrganisation(std::vector<NameSpan> &spans, std::optional<Candidate> candidate) const
    {
        if (candidate)
            spans.push_back({ m_text.range(candidate->start, candidate->end), NameTag::organizationName });
    }

    // The lengths of the surnames that start at `index`, a compound one (2) before a single one (1).
    std::vector<size_t> surnameLengthsAt(size_t index) const
    {
        std::vector<size_t> lengths;
        if (index + 2 <= m_text.size() && m_lexicon.isChineseCompoundSurname(m_text.view(index, index + 2)))
            lengths.push_back(2);
        if (m_lexicon.isChineseSurname(m_text.at(index)))
            lengths.push_back(1);
        return lengths;
    }

    bool anyAt(size_t index, Words words) const
    {
        return std::any_of(
            words.begin(), words.end(), [&](std::u32string_view w) { return m_text.hasAt(index, w); });
    }

    bool anyEndsAt(size_t index, Words words) const
    {
        return std::any_of(
            words.begin(), words.end(), [&](std::u32string_view w) { return m_text.endsAt(index, w); });
    }

    static bool isOneOf(char32_t c, std::u32string_view set)
    {
        return set.find(c) != std::u32string_view::npos;
    }

    bool precededByBoundary(size_t start) const
    {
        if (start == 0 || !isHan(m_text.at(start - 1)))
            return true;
        return isOneOf(m_text.at(start - 1), kPrecedingCharacters) || anyEndsAt(start, kPrecedingWords)
            || anyEndsAt(start, kLabels);
    }

    bool followedByBoundary(size_t end) const
    {
        if (end >= m_text.size() || !isHan(m_text.at(end)))
            return true;
        return isOneOf(m_text.at(end), kFollowingCharacters) || anyAt(end, kFollowingWords)
            || anyAt(end, kHonorifics);
    }

    // A given name of `length` characters at `index` that could stand after a surname. Where nothing
    // fixes its end (no honorific or colon right after it), a two-character given name whose second
    // character usually begins the next word ("刚", "正", ...) is not taken.
    bool isGivenNameShape(size_t index, size_t length, bool strict, bool endFixed = false) const
    {
        if (length == 0 || index + length > m_text.size())
            return false;
        for (size_t k = 0; k < length; ++k) {
            const char32_t c = m_text.at(index + k);
            if (!isHan(c) || anyAt(index + k, kHonorifics))
                return false;
            if (strict && !m_lexicon.isChineseGivenNameCharacter(c))
                return false;
            if (!strict && k == 0 && isOneOf(c, kFollowingCharacters))
                return false;
        }
        return length == 1 || endFixed || !isOneOf(m_text.at(index + length - 1), kFollowingCharacters);
    }

    // A name that is also an everyday word ("马上", "周末", "时间") is no name.
    bool readsAsCommonWord(size_t start, size_t end) const
    {
        return m_lexicon.isChineseCommonWord(m_text.view(start, end))
            || m_lexicon.isChineseCommonWord(m_text.view(start, std::min(end, start + 2)));
    }

    size_t skipSeparators(size_t index) const
    {
        while (index < m_text.size()
            && (m_text.at(index) == U':' || m_text.at(index) == U'：' || isInlineSpace(m_text.at(index))))
            ++index;
        return index;
    }

    // After a label or an "@": surname and up to two given-name characters, ending where the run of Han
    // characters, a following word or an honorific ends it. A surname alone counts before an honorific.
    std::optional<Candidate> nameAfterContext(size_t start) const
    {
        for (size_t surname : surnameLengthsAt(start)) {
            const size_t givenStart = start + surname;
            if (anyAt(givenStart, kHonorifics))
                return Candidate { start, givenStart };
            for (size_t given : { size_t(2), size_t(1) }) {
                if (isGivenNameShape(givenStart, given, false) && followedByBoundary(givenStart + given)
                    && !m_lexicon.isChineseCommonWord(m_text.view(start, givenStart + given)))
                    return Candidate { start, givenStart + given };
            }
        }
        return std::nullopt;
    }

    // The start of a line, apart from spaces and symbols before the first letter.
    bool isChatLineStart(size_t index) const
    {
        for (size_t k = index; k-- > 0;) {
            const char32_t c = m_text.at(k);
            if (isLineBreak(c))
                return true;
            if (Text::isAlphabetic(c) || Text::isNumeric(c))
                return false;
        }
        return true;
    }

    // The speaker of a chat line: "张伟：..." or "张伟 10:32".
    std::optional<Candidate> chatSpeakerAt(size_t start) const
    {
        size_t runEnd = start;
        while (runEnd < m_text.size() && isHan(m_text.at(runEnd)))
            ++runEnd;
        size_t next = runEnd;
        while (next < m_text.size() && isInlineSpace(m_text.at(next)))
            ++next;
        const char32_t c = m_text.at(next);
        const bool colon = c == U':' || c == U'：';
        const bool time = next > runEnd && Text::isNumeric(c) && next + 2 < m_text.size()
            && (m_text.at(next + 1) == U':' || m_text.at(next + 2) == U':');
        if (!colon && !time)
            return std::nullopt;
        for (size_t surname : surnameLengthsAt(start)) {
            const size_t given = runEnd - start - std::min(runEnd - start, surname);
            if (given >= 1 && given <= 2 && isGivenNameShape(start + surname, given, false, true)
                && !readsAsCommonWord(start, runEnd))
                return Candidate { start, runEnd };
        }
        return std::nullopt;
    }

    // Before an honorific: the best-scoring surname + given name (or a surname alone) that ends there.
    std::optional<Candidate> nameBeforeHonorific(size_t honorific) const
    {
        std::optional<Candidate> best;
        int bestScore = 0;
        for (size_t given : { size_t(2), size_t(1), size_t(0) }) {
            for (size_t surname : { size_t(2), size_t(1) }) {
                if (honorific < given + surname)
                    continue;
                const size_t start = honorific - given - surname;
                const auto lengths = surnameLengthsAt(start);
                if (std::find(lengths.begin(), lengths.end(), surname) == lengths.end())
                    continue;
                if (given > 0 && !isGivenNameShape(start + surname, given, false, true))
                    continue;
                int score = precededByBoundary(start) ? 4 : 0;
                for (size_t k = start + surname; k < honorific; ++k) {
                    if (m_lexicon.isChineseGivenNameCharacter(m_text.at(k)))
                        score += 1;
                    else if (m_lexicon.isChineseSurname(m_text.at(k)))
                        score -= 1;
                }
                if (score <= 0 || (best && score <= bestScore))
                    continue;
                best = Candidate { start, honorific };
                bestScore = score;
            }
        }
        return best;
    }

    // In running text a surname starts a name only after a word boundary and when the given-name
    // characters are ones that names use. The name must end at a word boundary too, except that a
    // two-character given name right after a word that introduces a person ("找", "问", "给", ...) is
    // taken whatever follows, since a name is often followed straight by its verb.
    std::optional<Candidate> nameInRunningText(size_t start) const
    {
        if (!precededByBoundary(start))
            return std::nullopt;
        const bool introduced = start > 0 && isHan(m_text.at(start - 1));
        for (size_t surname : surnameLengthsAt(start)) {
            for (size_t given : { size_t(2), size_t(1) }) {
                const size_t end = start + surname + given;
                if (isGivenNameShape(start + surname, given, true)
                    && ((given == 2 && introduced) || followedByBoundary(end))
                    && !readsAsCommonWord(start, end))
                    return Candidate { start, end };
            }
        }
        return std::nullopt;
    }

    // An organisation suffix at `index`, with the run of name characters before it.
    std::optional<Candidate> organisationEndingAt(size_t index) const
    {
        constexpr size_t kMaximumPrefix = 20;
        for (std::u32string_view suffix : kOrganisationSuffixes) {
            if (!m_text.hasAt(index, suffix))
                continue;
            size_t start = index;
            while (start > 0 && index - start < kMaximumPrefix) {
                const char32_t c = m_text.at(start - 1);
                if (c == U'）' || c == U')') {
                    const size_t open = openingParenthesis(start - 1);
                    if (open == start - 1)
                        break;
                    start = open;
                    continue;
                }
                if (!(isHan(c) || isAsciiAlphanumeric(c)) || isOneOf(c, kOrganisationBoundaryCharacters)
                    || anyEndsAt(start, kOrganisationBoundaryWords))
                    break;
                --start;
            }
            const std::u32string_view prefix = m_text.view(start, index);
            const bool generic = std::any_of(kGenericOrganisationPrefixes.begin(),
                kGenericOrganisationPrefixes.end(), [&](std::u32string_view word) { return prefix == word; });
            if (prefix.size() < 2 || generic)
                return std::nullopt;
            return Candidate { start, index + suffix.size() };
        }
        return std::nullopt;
    }

    // The opening parenthesis of a short Han aside such as "（深圳）" that closes at `close`; `close`
    // itself when there is none.
    size_t openingParenthesis(size_t close) const
    {
        for (size_t k = close; k-- > 0 && close - k <= 8;) {
            const char32_t c = m_text.at(k);
            if (c == U'（' || c == U'(')
                return k + 1 < close ? k : close;
            if (!isHan(c))
                return close;
        }
        return close;
    }

    const ScalarText &m_text;
    const NameLexicon &m_lexicon;
};

} // namespace

std::vector<NameSpan> find(const ScalarText &text, const NameLexicon &lexicon)
{
    return Scanner(text, lexicon).find();
}

} // namespace ChineseNameFinder
