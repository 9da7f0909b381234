#pragma once
// The one shape of every operation that can fail: either its value or the
// reason it failed, never both. The names follow std::expected, so the type
// can give way to it once the project moves to C++23.
//
//   Expected<UrlBases, std::string> bases = deriveUrlBases(url);
//   if (!bases) show(bases.error());
//
// Operations with nothing to return use Expected<void, E>: `{}` on success,
// `Unexpected(reason)` on failure.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvane {

template <class E> class Unexpected {
public:
    explicit Unexpected(E error)
        : m_error(std::move(error))
    {
    }
    const E& error() const& { return m_error; }
    E&& error() && { return std::move(m_error); }

private:
    E m_error;
};

template <class E> Unexpected(E) -> Unexpected<E>;

template <class T, class E> class [[nodiscard]] Expected {
public:
    Expected() requires std::is_default_constructible_v<T> : m_state(std::in_place_index<0>) {}
    Expected(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    template <class F>
    Expected(Unexpected<F> failure)
        : m_state(std::in_place_index<1>, E(std::move(failure).error()))
    {
    }

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() &
    {
        assert(has_value());
        return std::get<0>(m_state);
    }
    const T& value() const&
    {
        assert(has_value());
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        assert(has_value());
        return std::get<0>(std::move(m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <class U> T value_or(U&& fallback) const& { return has_value() ? value() : T(std::forward<U>(fallback)); }

    const E& error() const
    {
        assert(!has_value());
        return std::get<1>(m_state);
    }

private:
    std::variant<T, E> m_state;
};

template <class E> class [[nodiscard]] Expected<void, E> {
public:
    Expected() = default;
    template <class F>
    Expected(Unexpected<F> failure)
        : m_failed(true)
        , m_error(std::move(failure).error())
    {
    }

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    const E& error() const
    {
        assert(m_failed);
        return m_error;
    }

private:
    bool m_failed = false;
    E m_error {};
};

} // namespace orvane
