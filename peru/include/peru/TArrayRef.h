#pragma once
// The argument of string operations that take several texts or a set of
// characters: a pointer to the first element and a count. A count of -1 means
// the elements end at the first zero element; it is counted on first use and
// stored back.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace peru {

template <class T>
struct TArrayRefZero {
    static bool isZero(const T& element) { return element == T{}; }
};

template <class T>
class TArrayRef {
public:
    // A pointer: count -1 reads up to the first zero element. Written as a
    // template so that a whole array picks the counted constructor below.
    template <class U, std::enable_if_t<std::is_same_v<U, const T*> || std::is_same_v<U, T*>,
                                        int> = 0>
    TArrayRef(U elements, int32_t count = -1) : m_elements(elements), m_count(count) {}
    TArrayRef(std::nullptr_t, int32_t = 0) : m_elements(nullptr), m_count(0) {}
    template <std::size_t N>
    TArrayRef(const T (&elements)[N]) : m_elements(elements), m_count(static_cast<int32_t>(N)) {}

    const T* data() const { return m_elements; }
    const T& operator[](int32_t index) const { return m_elements[index]; }

    int32_t getCount() const {
        if (m_count < 0) {
            int32_t counted = 0;
            if (m_elements) {
                while (!TArrayRefZero<T>::isZero(m_elements[counted])) ++counted;
            }
            m_count = counted;
        }
        return m_count;
    }

private:
    const T* m_elements;
    mutable int32_t m_count;
};

} // namespace peru
