/*
 * Each TOwningPtr holds at most one counted reference in m_object. Every way of storing a pointer
 * either adds a reference (raw pointer, copy, reset) or adopts one (AdoptRef, moves), and every
 * way of dropping it releases exactly once. P and PC add only conversions between element types:
 * copies from another element type add a reference, while moves detach the source and adopt its
 * reference, so the count stays the same.
 */
#pragma once
// Owning smart pointers: P<T> to a modifiable and PC<T> to a constant object.
// A non-null pointer stands for one reference; all reference operations go to
// the object's one IBase part.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "peru/IBase.h"

namespace peru {

namespace detail {
// Both helpers ignore null. The cast through const IBase reaches the single IBase part for const
// pointees too, which is how PC counts references to objects it cannot modify.
template <class T>
inline void addRefOf(T* object) {
    if (object) const_cast<IBase*>(static_cast<const IBase*>(object))->addRef();
}
template <class T>
inline void releaseOf(T* object) {
    if (object) const_cast<IBase*>(static_cast<const IBase*>(object))->release();
}
} // namespace detail

// Tag for taking over a reference the caller already owns (no addRef).
struct AdoptRef {};
inline constexpr AdoptRef adoptRef{};

template <class T, class Pointee>
class TOwningPtr {
public:
    TOwningPtr() = default;
    TOwningPtr(std::nullptr_t) {}
    TOwningPtr(Pointee* object) : m_object(object) { detail::addRefOf(m_object); }
    // Pairs with detach: a count of 1 before detach is still 1 after the new pointer adopts the
    // object.
    TOwningPtr(Pointee* object, AdoptRef) : m_object(object) {}
    TOwningPtr(const TOwningPtr& other) : m_object(other.m_object) { detail::addRefOf(m_object); }
    // Steals the reference and leaves other null, so the count does not change.
    TOwningPtr(TOwningPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~TOwningPtr() { detail::releaseOf(m_object); }

    TOwningPtr& operator=(const TOwningPtr& other) { reset(other.m_object); return *this; }
    // The old object is released only after the new one is taken over, and the self-check keeps a
    // self-move from releasing the pointer's own object.
    TOwningPtr& operator=(TOwningPtr&& other) noexcept {
        if (this != &other) {
            Pointee* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            detail::releaseOf(old);
        }
        return *this;
    }
    TOwningPtr& operator=(Pointee* object) { reset(object); return *this; }
    TOwningPtr& operator=(std::nullptr_t) { reset(nullptr); return *this; }

    // Takes the new reference first, so assigning an object to itself is safe.
    void reset(Pointee* object) {
        detail::addRefOf(object);
        Pointee* old = m_object;
        m_object = object;
        detail::releaseOf(old);
    }
    // Hands the reference to the caller and leaves this pointer null.
    Pointee* detach() { Pointee* object = m_object; m_object = nullptr; return object; }

    Pointee* get() const { return m_object; }
    Pointee* operator->() const { return m_object; }
    Pointee& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool isNull() const { return m_object == nullptr; }
    // Lends the raw pointer without a reference, so a P can be passed where a plain pointer such
    // as IWorker* is expected; a callee that keeps it needs a reference of its own.
    operator Pointee*() const { return m_object; }

protected:
    Pointee* m_object = nullptr;
};

template <class T>
class P : public TOwningPtr<T, T> {
    using Base = TOwningPtr<T, T>;

public:
    using Base::Base;
    using Base::operator=;
    P() = default;
    P(const P&) = default;
    P(P&&) noexcept = default;
    P& operator=(const P&) = default;
    P& operator=(P&&) noexcept = default;

    // Upcast copy goes through the raw-pointer constructor and so adds one reference, e.g. a count
    // of 1 becomes 2.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    P(const P<U>& other) : Base(static_cast<T*>(other.get())) {}
    // Upcast move: detach plus adoptRef keep the count unchanged and leave other null.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    P(P<U>&& other) noexcept : Base(static_cast<T*>(other.detach()), adoptRef) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    P& operator=(const P<U>& other) { this->reset(other.get()); return *this; }
    // Builds a temporary P through the converting move, then move-assigns it, so the old object is
    // released once and no reference is added.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    P& operator=(P<U>&& other) noexcept { *this = P(std::move(other)); return *this; }
};

template <class T>
class PC : public TOwningPtr<T, const T> {
    using Base = TOwningPtr<T, const T>;

public:
    using Base::Base;
    using Base::operator=;
    PC() = default;
    PC(const PC&) = default;
    PC(PC&&) noexcept = default;
    PC& operator=(const PC&) = default;
    PC& operator=(PC&&) noexcept = default;

    template <class U, class = std::enable_if_t<std::is_convertible_v<const U*, const T*>>>
    PC(const PC<U>& other) : Base(static_cast<const T*>(other.get())) {}
    // A read-only view of a modifiable pointer adds a reference, while the rvalue form below
    // adopts it instead.
    template <class U, class = std::enable_if_t<std::is_convertible_v<const U*, const T*>>>
    PC(const P<U>& other) : Base(static_cast<const T*>(other.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<const U*, const T*>>>
    PC(PC<U>&& other) noexcept : Base(static_cast<const T*>(other.detach()), adoptRef) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<const U*, const T*>>>
    PC(P<U>&& other) noexcept : Base(static_cast<const T*>(other.detach()), adoptRef) {}
};

} // namespace peru
