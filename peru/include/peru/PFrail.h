#pragma once
// A pointer that owns its object only when its strong flag is set. Made from a
// bare pointer it only observes; listener lists keep their entries this way.

#include <cstddef>

#include "peru/P.h"

namespace peru {

template <class T>
class PFrail {
public:
    // The empty value: null with the strong flag set.
    PFrail() = default;
    PFrail(std::nullptr_t) {}
    // Observing: no reference taken.
    PFrail(T* object) : m_object(object), m_strong(false) {}
    PFrail(T* object, bool strong) : m_object(object), m_strong(strong) {
        if (m_strong) detail::addRefOf(m_object);
    }
    PFrail(const PFrail& other) : m_object(other.m_object), m_strong(other.m_strong) {
        if (m_strong) detail::addRefOf(m_object);
    }
    PFrail(PFrail&& other) noexcept : m_object(other.m_object), m_strong(other.m_strong) {
        other.m_object = nullptr;
        other.m_strong = true;
    }
    ~PFrail() { clear(); }

    PFrail& operator=(const PFrail& other) {
        if (other.m_strong) detail::addRefOf(other.m_object);
        T* old = m_object;
        bool oldStrong = m_strong;
        m_object = other.m_object;
        m_strong = other.m_strong;
        if (oldStrong) detail::releaseOf(old);
        return *this;
    }
    PFrail& operator=(PFrail&& other) noexcept {
        if (this != &other) {
            clear();
            m_object = other.m_object;
            m_strong = other.m_strong;
            other.m_object = nullptr;
            other.m_strong = true;
        }
        return *this;
    }

    // Releases the object when owned and returns to the empty value.
    void clear() {
        T* old = m_object;
        bool oldStrong = m_strong;
        m_object = nullptr;
        m_strong = true;
        if (oldStrong) detail::releaseOf(old);
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    bool isStrong() const { return m_strong; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
    bool m_strong = true;
};

} // namespace peru
