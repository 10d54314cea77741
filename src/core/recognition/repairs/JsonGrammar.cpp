/*
 * Checks JSON one byte at a time, as a state machine whose whole memory is a small state value.
 * Each step takes a state and a byte and returns the next state, or nothing when no JSON text can
 * go on that way. The state holds a mode, the nesting depth, one bit per open container telling
 * objects from arrays, and a detail whose meaning depends on the mode. Values that end go through
 * one helper, which picks the next mode from the depth.
 */
#include "recognition/repairs/JsonGrammar.h"

#include <algorithm>
#include <iterator>

namespace JsonGrammar {
namespace {

// Containers nested deeper than this are not what a token holds.
constexpr int kMaxDepth = 32;

// The parts of a number: after its sign, after a leading zero, in its integer digits, after its
// decimal point, in its fraction, after its exponent mark, after the exponent's sign, in the exponent.
enum NumberPart : std::uint8_t { Sign, Zero, Integer, Point, Fraction, Exponent, ExponentSign, Power };

// A literal's place here is stored in the state's detail, together with the count of letters read.
constexpr const char *kLiterals[] = { "true", "false", "null" };

bool isJsonSpace(std::uint8_t b)
{
    return b == ' ' || b == '\t' || b == '\n' || b == '\r';
}

bool isDigit(std::uint8_t b)
{
    return b >= '0' && b <= '9';
}

bool isHex(std::uint8_t b)
{
    return isDigit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
}

// The state after a value ends.
JsonState afterValue(JsonState s)
{
    // At depth 0 the finished value was the whole text, so only white space may follow.
    s.mode = s.depth == 0 ? JsonState::Done : JsonState::CommaOrClose;
    s.detail = 0;
    return s;
}

std::optional<JsonState> open(JsonState s, bool object)
{
    // Must come before the shifts below: the 32 bits of the mask have room for depths 0 to 31
    // only.
    if (s.depth >= kMaxDepth)
        return std::nullopt;
    // The bit is written either way because closing a container leaves its bit behind: in `[{},[`
    // the second inner container finds the bit of the first still set.
    if (object)
        s.objects |= std::uint32_t(1) << s.depth;
    else
        s.objects &= ~(std::uint32_t(1) << s.depth);
    ++s.depth;
    s.mode = object ? JsonState::KeyOrClose : JsonState::ValueOrClose;
    s.detail = 0;
    return s;
}

std::optional<JsonState> close(JsonState s, bool object)
{
    // The innermost container's bit is at depth - 1. A bracket of the other kind, as in `[}`, is
    // refused.
    if (s.depth == 0 || bool(s.objects >> (s.depth - 1) & 1) != object)
        return std::nullopt;
    --s.depth;
    return afterValue(s);
}

std::optional<JsonState> beginValue(JsonState s, std::uint8_t b)
{
    if (b == '{' || b == '[')
        return open(s, b == '{');
    // In a string the lowest bit of the detail marks a key; 0 here makes it a value.
    if (b == '"')
        return JsonState { JsonState::String, 0, s.depth, s.objects };
    if (b == '-')
        return JsonState { JsonState::Number, Sign, s.depth, s.objects };
    if (isDigit(b))
        return JsonState { JsonState::Number, std::uint8_t(b == '0' ? Zero : Integer), s.depth, s.objects };
    for (std::uint8_t i = 0; i < 3; ++i) {
        // The first letter is already read, hence the + 1: `null` starts at 2 * 8 + 1 = 17.
        if (b == std::uint8_t(kLiterals[i][0]))
            return JsonState { JsonState::Literal, std::uint8_t(i * 8 + 1), s.depth, s.objects };
    }
    return std::nullopt;
}

} // namespace

// The state is passed by value, so a caller can try several bytes from the same one.
std::optional<JsonState> step(JsonState s, std::uint8_t b)
{
    switch (s.mode) {
    case JsonState::Value:
    case JsonState::ValueOrClose:
        if (isJsonSpace(b))
            return s;
        // Only a container just opened may close here. After a comma the mode is Value or Key,
        // which refuses `[1,]` and `{"a":1,}`.
        if (b == ']' && s.mode == JsonState::ValueOrClose)
            return close(s, false);
        return beginValue(s, b);
    case JsonState::KeyOrClose:
    case JsonState::Key:
        if (isJsonSpace(b))
            return s;
        if (b == '}' && s.mode == JsonState::KeyOrClose)
            return close(s, true);
        if (b == '"')
            return JsonState { JsonState::String, 1, s.depth, s.objects };
        return std::nullopt;
    case JsonState::Colon:
        if (isJsonSpace(b))
            return s;
        if (b == ':')
            return JsonState { JsonState::Value, 0, s.depth, s.objects };
        return std::nullopt;
    case JsonState::CommaOrClose:
        if (isJsonSpace(b))
            return s;
        if (b == ',') {
            // This mode is entered only at a depth above 0, so the shift is valid.
            const bool object = s.objects >> (s.depth - 1) & 1;
            return JsonState { object ? JsonState::Key : JsonState::Value, 0, s.depth, s.objects };
        }
        if (b == '}' || b == ']')
            return close(s, b == '}');
        return std::nullopt;
    case JsonState::String: {
        const bool isKey = s.detail & 1;
        // The bits above the key flag count the continuation bytes still due. While some are due,
        // not even a quote is accepted.
        const int due = s.detail >> 1;
        if (due > 0) {
            if (b < 0x80 || b > 0xBF)
                return std::nullopt;
            s.detail = std::uint8_t((due - 1) << 1 | int(isKey));
            return s;
        }
        if (b == '"') {
            if (isKey)
                return JsonState { JsonState::Colon, 0, s.depth, s.objects };
            return afterValue(s);
        }
        if (b == '\\')
            return JsonState { JsonState::Escape, std::uint8_t(isKey), s.depth, s.objects };
        if (b < 0x20 || b == 0x7F)
            return std::nullopt;
        if (b < 0x80)
            return s;
        // The first byte of a character beyond ASCII, and how many follow it.
        const int follow = b >= 0xC2 && b <= 0xDF ? 1
            : b >= 0xE0 && b <= 0xEF              ? 2
            : b >= 0xF0 && b <= 0xF4              ? 3
                                                  : 0;
        // Stray continuation bytes and bytes that begin no UTF-8 character end up here.
        if (follow == 0)
            return std::nullopt;
        s.detail = std::uint8_t(follow << 1 | int(isKey));
        return s;
    }
    case JsonState::Escape: {
        static const char escapes[] = "\"\\/bfnrt";
        // Four hex digits are due, packed above the key flag: 4 << 1 gives 8 in a value and 9 in a
        // key.
        if (b == 'u')
            return JsonState { JsonState::Unicode, std::uint8_t(4 << 1 | (s.detail & 1)), s.depth,
                s.objects };
        // The - 1 leaves the array's closing zero out of the search.
        if (b != 0 && std::find(std::begin(escapes), std::end(escapes) - 1, char(b)) != std::end(escapes) - 1)
            return JsonState { JsonState::String, std::uint8_t(s.detail & 1), s.depth, s.objects };
        return std::nullopt;
    }
    case JsonState::Unicode: {
        if (!isHex(b))
            return std::nullopt;
        const int due = (s.detail >> 1) - 1;
        if (due == 0)
            return JsonState { JsonState::String, std::uint8_t(s.detail & 1), s.depth, s.objects };
        s.detail = std::uint8_t(due << 1 | (s.detail & 1));
        return s;
    }
    case JsonState::Number: {
        const auto part = NumberPart(s.detail);
        const auto to = [&](NumberPart next) {
            s.detail = next;
            return std::optional<JsonState>(s);
        };
        if (isDigit(b)) {
            switch (part) {
            case Sign:
                return to(b == '0' ? Zero : Integer);
            // A leading zero stands alone: `0.5` and `0e1` go on, `01` does not.
            case Zero:
                return std::nullopt;
            case Integer:
            case Fraction:
            case Power:
                return s;
            case Point:
                return to(Fraction);
            case Exponent:
            case ExponentSign:
                return to(Power);
            }
        }
        if (b == '.' && (part == Zero || part == Integer))
            return to(Point);
        if ((b == 'e' || b == 'E') && (part == Zero || part == Integer || part == Fraction))
            return to(Exponent);
        if ((b == '+' || b == '-') && part == Exponent)
            return to(ExponentSign);
        // A number has no closing mark, so it can end only where it is already complete: `-`, `1.`
        // and `1e+` are not. At the end of the input a bare `12` is therefore still in Number
        // mode.
        if (part != Zero && part != Integer && part != Fraction && part != Power)
            return std::nullopt;
        // The number ended with the byte before: this one is what follows it.
        return step(afterValue(s), b);
    }
    case JsonState::Literal: {
        // Packing by eights works because no literal has more than five letters. For `null` the
        // detail runs 17, 18, 19, and the last `l` ends the value.
        const int which = s.detail / 8;
        const int read = s.detail % 8;
        const char *literal = kLiterals[which];
        if (b != std::uint8_t(literal[read]))
            return std::nullopt;
        if (literal[read + 1] == 0)
            return afterValue(s);
        s.detail = std::uint8_t(which * 8 + read + 1);
        return s;
    }
    case JsonState::Done:
        if (isJsonSpace(b))
            return s;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace JsonGrammar
