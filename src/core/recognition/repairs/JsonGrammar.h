#pragma once

#include <cstdint>
#include <optional>

// JSON text read byte by byte, as the decoding of a token's base 64 hands it over: whether the bytes so
// far can still go on to a JSON text (UTF-8 without control characters), and whether they
// hold one complete.
namespace JsonGrammar {

// Where a JSON text stands after some of its bytes: what it expects next and the containers open.
struct JsonState
{
    enum Mode : std::uint8_t {
        Value, // a value
        ValueOrClose, // a value or `]`, just after `[`
        KeyOrClose, // a key or `}`, just after `{`
        Key, // a key, after a comma in an object
        Colon,
        CommaOrClose, // after a value inside a container
        String, // `detail`: bit 0 a key, bits 1-2 UTF-8 continuation bytes still due
        Escape, // `detail`: bit 0 a key
        Unicode, // `detail`: bit 0 a key, bits 1-3 hexadecimal digits still due
        Number, // `detail`: the part of the number reached
        Literal, // `detail`: which of true, false and null, times 8, plus the letters read
        Done, // the text is complete
    };
    Mode mode = Value;
    std::uint8_t detail = 0;
    std::uint8_t depth = 0;
    std::uint32_t objects = 0; // bit i: the container at depth i is an object

    std::uint64_t key() const
    {
        return std::uint64_t(mode) | std::uint64_t(detail) << 8 | std::uint64_t(depth) << 16
            | std::uint64_t(objects) << 24;
    }
};

// The state after one more byte, nothing when no JSON text goes on so.
std::optional<JsonState> step(JsonState s, std::uint8_t b);

} // namespace JsonGrammar
