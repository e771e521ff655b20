#pragma once

#include <atomic>
#include <initializer_list>
#include <memory>
#include <vector>

namespace velmorant {

// A vector whose copies share one buffer until one of them changes: a long list handed on at
// every save costs a reference count, and two copies of it compare equal at once. Reading is
// through const access; anything that can change an element copies the buffer first when another
// copy shares it. Copies may live on different threads; one copy is not to be used from two.
template <typename T> class SharedVector
{
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using size_type = typename std::vector<T>::size_type;

    SharedVector() = default;
    SharedVector(std::vector<T> values)
        : m_values(values.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(values)))
    {
    }
    SharedVector(std::initializer_list<T> values)
        : SharedVector(std::vector<T>(values))
    {
    }

    const std::vector<T> &vector() const { return m_values ? *m_values : noValues(); }
    operator const std::vector<T> &() const { return vector(); }

    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    size_type size() const { return vector().size(); }
    bool empty() const { return vector().empty(); }
    const T &front() const { return vector().front(); }
    const T &back() const { return vector().back(); }
    const T &operator[](size_type index) const { return vector()[index]; }

    T &front() { return mutableVector().front(); }
    T &back() { return mutableVector().back(); }
    T &operator[](size_type index) { return mutableVector()[index]; }
    void push_back(T value) { mutableVector().push_back(std::move(value)); }
    void reserve(size_type count) { mutableVector().reserve(count); }
    void clear() { m_values.reset(); }

    // The one buffer this copy owns alone, copied from a shared one first.
    std::vector<T> &mutableVector()
    {
        if (!m_values) {
            m_values = std::make_shared<std::vector<T>>();
        } else if (m_values.use_count() > 1) {
            m_values = std::make_shared<std::vector<T>>(*m_values);
        } else {
            // The other copies' last use of the buffer happens before their release of it.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *m_values;
    }

    friend bool operator==(const SharedVector &a, const SharedVector &b)
    {
        return a.m_values == b.m_values || a.vector() == b.vector();
    }
    friend bool operator==(const SharedVector &a, const std::vector<T> &b) { return a.vector() == b; }

private:
    static const std::vector<T> &noValues()
    {
        static const std::vector<T> none;
        return none;
    }

    std::shared_ptr<std::vector<T>> m_values;
};

} // namespace velmorant
