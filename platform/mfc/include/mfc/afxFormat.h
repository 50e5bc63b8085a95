#pragma once
// The arguments of CString::Format, kept with their types: the format texts
// are MFC's (printf with Windows' sizes: no size and "l" take 32 bits, "I64"
// and "ll" 64, "I" a pointer's size; "%s" and "%c" wide, "%S", "%hs" and
// "%C" narrow), but an argument that does not fit its conversion is
// converted, never read as something else.

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include <win32/types.h>

namespace afx {

class FormatArgument {
public:
    enum class Kind { Missing, Signed, Unsigned, Floating, WideText, NarrowText, Pointer };

    FormatArgument() = default;
    template <class T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    FormatArgument(T value) {
        if constexpr (std::is_enum_v<T>) {
            *this = FormatArgument(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_integer = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        } else {
            m_kind = Kind::Unsigned;
            m_integer = static_cast<std::uint64_t>(value);
        }
    }
    FormatArgument(double value) : m_kind(Kind::Floating), m_floating(value) {}
    FormatArgument(const char16_t* text) : m_kind(Kind::WideText), m_wide(text) {}
    FormatArgument(const char* text) : m_kind(Kind::NarrowText), m_narrow(text) {}
    FormatArgument(const std::u16string& text) : m_kind(Kind::WideText), m_wide(text.c_str()) {}
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char16_t> && !std::is_same_v<std::remove_cv_t<T>, char>)
    FormatArgument(T* pointer) : m_kind(Kind::Pointer), m_integer(reinterpret_cast<std::uintptr_t>(pointer)) {}
    FormatArgument(std::nullptr_t) : m_kind(Kind::Pointer) {}

    Kind kind() const { return m_kind; }
    // The value for a number conversion; 0 for a text.
    std::uint64_t integer() const;
    // The value for %p: a text's address.
    std::uint64_t address() const;
    double floating() const;
    const char16_t* wide() const { return m_wide; }
    const char* narrow() const { return m_narrow; }

private:
    Kind m_kind = Kind::Missing;
    std::uint64_t m_integer = 0;
    double m_floating = 0;
    const char16_t* m_wide = nullptr;
    const char* m_narrow = nullptr;
};

std::u16string formatText(const char16_t* format, std::span<const FormatArgument> arguments);

} // namespace afx
