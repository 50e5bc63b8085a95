#pragma once
// The first "%NAME%" of a start-up message replaced by its value (the start
// shows its messages before the placeholder expansion exists).

#include <string>

namespace vexcda {

inline std::u16string ReplacePlaceholder(std::u16string text, const std::u16string& placeholder,
                                         const std::u16string& value) {
    const size_t at = text.find(placeholder);
    if (at != std::u16string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace vexcda
