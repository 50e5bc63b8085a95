#pragma once
// The text value of the whole system: one counted reference to an immutable
// IString object, never null. The null string (isNull true) stands for the
// absence of a text and otherwise behaves as an empty string.
//
// 8-bit and UTF-16 literals are wrapped without copying; text behind a plain
// pointer or in a modifiable array is copied.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "peru/IString.h"
#include "peru/P.h"

namespace peru {

struct NullTag {};
inline constexpr NullTag null{};

class String;

// Shared string objects, created on first use through the global object factory.
IString* getEmptyString();
IString* getNullString();
IString* getNullWCharString();
IString* getNullCPString();
IString* getNullLatin1String();
IString* getNullUTF16String();
IString* getNullUTF32String();

namespace detail {
IString* wrapCPLiteral(const char* literal);
IString* copyCPText(const char* text);
IString* wrapWCharLiteral(const char16_t* literal);
IString* copyWCharText(const char16_t* text);
IString* copyUTF32Text(const uint32_t* text);

template <class T, class Char>
inline constexpr bool isTextPointer =
    std::is_same_v<T, const Char*> || std::is_same_v<T, Char*>;
} // namespace detail

class String {
public:
    // The empty string.
    String() : m_string(getEmptyString()) { m_string->addRef(); }
    String(NullTag) : m_string(getNullString()) { m_string->addRef(); }
    String(std::nullptr_t) : String(null) {}
    String(IString* string) : m_string(string ? string : getNullString()) { m_string->addRef(); }
    String(const P<IString>& string) : String(string.get()) {}
    String(P<IString>&& string) {
        IString* taken = string.detach();
        if (taken) {
            m_string = taken;
        } else {
            m_string = getNullString();
            m_string->addRef();
        }
    }
    // Smart pointers to a string class (P<CString>, P<CUTF8String>, ...).
    template <class U, std::enable_if_t<std::is_base_of_v<IString, U> &&
                                            !std::is_same_v<U, IString>, int> = 0>
    String(const P<U>& string) : String(static_cast<IString*>(string.get())) {}
    template <class U, std::enable_if_t<std::is_base_of_v<IString, U> &&
                                            !std::is_same_v<U, IString>, int> = 0>
    String(P<U>&& string) : String(P<IString>(std::move(string))) {}
    String(const String& other) : m_string(other.m_string) { m_string->addRef(); }
    String(String&& other) noexcept : m_string(other.m_string) { m_string->addRef(); }
    ~String() { m_string->release(); }

    // A literal (a constant array) is wrapped: it must outlive the string.
    template <std::size_t N>
    String(const char (&literal)[N]) : m_string(detail::wrapCPLiteral(literal)) {}
    template <std::size_t N>
    String(char (&buffer)[N]) : m_string(detail::copyCPText(buffer)) {}
    template <class T, std::enable_if_t<detail::isTextPointer<T, char>, int> = 0>
    String(T text) : m_string(detail::copyCPText(text)) {}

    template <std::size_t N>
    String(const char16_t (&literal)[N]) : m_string(detail::wrapWCharLiteral(literal)) {}
    template <std::size_t N>
    String(char16_t (&buffer)[N]) : m_string(detail::copyWCharText(buffer)) {}
    template <class T, std::enable_if_t<detail::isTextPointer<T, char16_t>, int> = 0>
    String(T text) : m_string(detail::copyWCharText(text)) {}

    template <class T, std::enable_if_t<detail::isTextPointer<T, uint32_t> ||
                                            detail::isTextPointer<T, char32_t>, int> = 0>
    String(T text) : m_string(detail::copyUTF32Text(reinterpret_cast<const uint32_t*>(text))) {}

    String& operator=(const String& other) { assign(other.m_string); return *this; }
    String& operator=(String&& other) noexcept { assign(other.m_string); return *this; }
    String& operator=(IString* string) { assign(string ? string : getNullString()); return *this; }
    String& operator=(const P<IString>& string) { return *this = string.get(); }
    String& operator=(P<IString>&& string) { return *this = String(std::move(string)); }

    IString* get() const { return m_string; }
    IString* operator->() const { return m_string; }
    IString& operator*() const { return *m_string; }
    const void* getData() const { return m_string->getData(); }

    String operator+(const String& text) const { return String(m_string->append(text)); }
    String operator+(const char16_t* text) const { return String(m_string->append(text)); }
    String operator+(const char* text) const { return String(m_string->append(text)); }
    String& operator+=(const String& text) { return *this = m_string->append(text); }
    String& operator+=(const char16_t* text) { return *this = m_string->append(text); }
    String& operator+=(const char* text) { return *this = m_string->append(text); }

    String replace(const char* pattern, const char* replacement) const {
        return String(m_string->replaceAll(pattern, replacement));
    }
    String replace(const String& pattern, const String& replacement) const {
        return String(m_string->replaceAll(pattern, replacement));
    }
    // end -1 means to the end.
    String substring(int begin, int end = -1) const { return String(m_string->substring(begin, end)); }

    // Same characters over the whole text, whatever the two encodings.
    bool operator==(const String& other) const { return m_string->equals(other, 0, -1); }

private:
    void assign(IString* string) {
        string->addRef();
        IString* old = m_string;
        m_string = string;
        old->release();
    }

    IString* m_string;
};

inline String operator+(const char* text, const String& string) { return String(string->prepend(text)); }
inline String operator+(const char16_t* text, const String& string) { return String(string->prepend(text)); }

template <>
struct TArrayRefZero<String> {
    static bool isZero(const String& element) { return element->isNull(); }
};

} // namespace peru
