#pragma once
// What the replace tests share: a replacement case and replaceAll (or
// replaceAllIgnoreCase) called with the pattern and replacement as one kind
// of text argument.

#include <string>

#include "peru/String.h"
#include "textArgumentTestSupport.h"

namespace peru::test {

// The pattern and the replacement of replaceAll are texts of the same kind.
enum class PairKind { Latin1, UTF16, String };

enum class Case { Sensitive, Ignored };

inline P<IString> replaceAllAs(Case mode, PairKind kind, const String& string,
                               const std::u32string& pattern, const std::u32string& replacement,
                               Encoding argEncoding) {
    const bool ignore = mode == Case::Ignored;
    switch (kind) {
    case PairKind::Latin1: {
        const std::string from = latin1Bytes(pattern), to = latin1Bytes(replacement);
        return ignore ? string->replaceAllIgnoreCase(from.c_str(), to.c_str())
                      : string->replaceAll(from.c_str(), to.c_str());
    }
    case PairKind::UTF16: {
        const std::u16string from = utf16Units(pattern), to = utf16Units(replacement);
        return ignore ? string->replaceAllIgnoreCase(from.c_str(), to.c_str())
                      : string->replaceAll(from.c_str(), to.c_str());
    }
    case PairKind::String: {
        const String from = makeString(argEncoding, pattern);
        const String to = makeString(argEncoding, replacement);
        return ignore ? string->replaceAllIgnoreCase(from, to) : string->replaceAll(from, to);
    }
    }
    return nullptr;
}

struct ReplaceCase {
    std::u32string string;
    std::u32string pattern;
    std::u32string replacement;
    std::u32string result;
};

} // namespace peru::test
