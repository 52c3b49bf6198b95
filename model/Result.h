#pragma once

#include <optional>
#include <utility>
#include <variant>

#include <QString>

// Why something could not be done, in words for the user.
struct Failure
{
    QString why;
};

// What loading or saving gives: a value, or the failure with its text. The exceptions of the file layer stop
// where a result is made, so that a caller cannot forget to catch them.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return std::get<T>(m_state); }
    T &value() { return std::get<T>(m_state); }
    // Empty when the result holds a value.
    QString error() const { return ok() ? QString() : std::get<Failure>(m_state).why; }

private:
    std::variant<T, Failure> m_state;
};

// The same for work that gives nothing back but may fail.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    QString error() const { return m_failure ? m_failure->why : QString(); }

private:
    std::optional<Failure> m_failure;
};
