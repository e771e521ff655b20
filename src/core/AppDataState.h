/*
 * Tracks one feature's data through five states, stored as a variant: idle, loading, success,
 * empty and failure. Loading and failure may carry the last good value so it can still be shown,
 * and value() pulls out that value whichever state holds it. The static builders are the short way
 * to make each state, and is and as test for a given state and reach into it.
 */
#pragma once

#include "core/AppAPIError.h"
#include "core/Date.h"

#include <optional>
#include <variant>

namespace velmorant {

// The load state of one feature's data, carrying the last good value where there is one.
template <typename Value> class AppDataState
{
public:
    struct Loading
    {
        std::optional<Value> cached;
        bool operator==(const Loading &) const = default;
    };
    struct Success
    {
        Value value;
        Date updatedAt;
        bool isCached = false; // restored from the settings rather than a fresh answer
        bool operator==(const Success &) const = default;
    };
    struct Empty
    {
        QString message;
        std::optional<Date> updatedAt;
        bool operator==(const Empty &) const = default;
    };
    struct Failure
    {
        AppAPIError error;
        std::optional<Value> cached;
        bool operator==(const Failure &) const = default;
    };
    struct Idle
    {
        bool operator==(const Idle &) const = default;
    };

    // A default-built state is Idle, through the variant's initialiser.
    AppDataState() = default;
    // These constructors are not explicit, so a bare Loading, Success, Empty, Failure or Idle
    // converts to a state wherever one is expected; the static builders rely on this.
    AppDataState(Loading state)
        : m_state(std::move(state))
    {
    }
    AppDataState(Success state)
        : m_state(std::move(state))
    {
    }
    AppDataState(Empty state)
        : m_state(std::move(state))
    {
    }
    AppDataState(Failure state)
        : m_state(std::move(state))
    {
    }
    AppDataState(Idle state)
        : m_state(state)
    {
    }

    static AppDataState loading(std::optional<Value> cached = std::nullopt) { return Loading { std::move(cached) }; }
    static AppDataState success(Value value, Date updatedAt, bool isCached = false)
    {
        return Success { std::move(value), updatedAt, isCached };
    }
    static AppDataState empty(QString message, std::optional<Date> updatedAt = std::nullopt)
    {
        return Empty { std::move(message), updatedAt };
    }
    static AppDataState failure(AppAPIError error, std::optional<Value> cached = std::nullopt)
    {
        return Failure { std::move(error), std::move(cached) };
    }
    static AppDataState idle() { return Idle {}; }

    // The cached value of loading and failure, the value of success; absent otherwise.
    std::optional<Value> value() const
    {
        if (const auto *loading = std::get_if<Loading>(&m_state))
            return loading->cached;
        if (const auto *success = std::get_if<Success>(&m_state))
            return success->value;
        if (const auto *failure = std::get_if<Failure>(&m_state))
            return failure->cached;
        // Empty and Idle hold no value, so they end here.
        return std::nullopt;
    }

    template <typename State> bool is() const { return std::holds_alternative<State>(m_state); }
    template <typename State> const State *as() const { return std::get_if<State>(&m_state); }

    // Equal only when both hold the same state with matching fields, so a cached success differs
    // from a fresh one with the same value.
    bool operator==(const AppDataState &) const = default;

private:
    std::variant<Loading, Success, Empty, Failure, Idle> m_state = Idle {};
};

} // namespace velmorant
