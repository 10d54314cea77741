#pragma once

#include <utility>
#include <variant>

#include <QString>

// Why a recognition could not produce its result. Recognition errors are values: they travel back to
// the caller, which turns them into a status text; nothing is thrown.
struct RecognitionError
{
    QString message;

    bool operator==(const RecognitionError &) const = default;
};

// Either the value of a finished recognition or the error that ended it.
template <typename T> class RecognitionResult
{
public:
    RecognitionResult(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    RecognitionResult(RecognitionError error)
        : m_state(std::in_place_index<1>, std::move(error))
    { }

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    // Only valid when hasValue().
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }

    // Only valid when !hasValue().
    const RecognitionError &error() const { return std::get<1>(m_state); }

    bool operator==(const RecognitionResult &) const = default;

private:
    std::variant<T, RecognitionError> m_state;
};
