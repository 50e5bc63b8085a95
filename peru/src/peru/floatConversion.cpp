#include "peru/floatConversion.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "peru/CParseError.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

[[noreturn]] void throwFloatParseError() {
    throw CParseError(String("Error parsing floating point value."));
}

// The current locale's signs and decimal point, with the defaults of the
// "C" locale where the locale leaves one empty.
struct NumberSymbols {
    std::string positiveSign;
    std::string negativeSign;
    std::string decimalPoint;
};

std::string symbolOrDefault(const char* symbol, const char* fallback) {
    return symbol && *symbol ? std::string(symbol) : std::string(fallback);
}

NumberSymbols currentNumberSymbols() {
    const lconv* conventions = std::localeconv();
    return {symbolOrDefault(conventions->positive_sign, "+"),
            symbolOrDefault(conventions->negative_sign, "-"),
            symbolOrDefault(conventions->decimal_point, ".")};
}

void replaceAll(std::string& text, std::string_view pattern, const std::string& replacement) {
    if (pattern == replacement) return;
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size())) {
        text.replace(at, pattern.size(), replacement);
    }
}

// Reads the number's syntax from the start of text; every sign, point,
// digit and exponent letter counts as one character of the original text.
class NumberScanner {
public:
    NumberScanner(std::string_view text, const NumberSymbols& symbols)
        : m_text(text), m_symbols(symbols) {}

    // The characters counted; throws when there is no digit around the point.
    int scan() {
        if (!passSymbol(m_symbols.negativeSign)) passSymbol(m_symbols.positiveSign);
        const bool digitsBefore = passDigits();
        bool digitsAfter = false;
        if (passSymbol(m_symbols.decimalPoint)) digitsAfter = passDigits();
        if (!digitsBefore && !digitsAfter) throwFloatParseError();
        if (passExponentLetter()) {
            if (!passSymbol(m_symbols.negativeSign)) passSymbol(m_symbols.positiveSign);
            passDigits();
        }
        return m_count;
    }

    // Bytes of text the counted characters take.
    size_t bytesRead() const { return m_offset; }

private:
    bool passSymbol(const std::string& symbol) {
        if (m_text.substr(m_offset, symbol.size()) != symbol) return false;
        m_offset += symbol.size();
        ++m_count;
        return true;
    }

    bool passDigits() {
        const int before = m_count;
        while (m_offset < m_text.size() && m_text[m_offset] >= '0' && m_text[m_offset] <= '9') {
            ++m_offset;
            ++m_count;
        }
        return m_count > before;
    }

    bool passExponentLetter() {
        if (m_offset >= m_text.size()) return false;
        const char c = m_text[m_offset];
        if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return false;
        ++m_offset;
        ++m_count;
        return true;
    }

    std::string_view m_text;
    const NumberSymbols& m_symbols;
    size_t m_offset = 0;
    int m_count = 0;
};

} // namespace

double parseDoublePrefix(const String& text, int* count) {
    const int32_t first = text->charAt(0);
    if (!text->isEmpty() && (first == ' ' || first == '\t')) throwFloatParseError();

    const String codePageText = toCPString(text);
    std::string bytes(static_cast<const char*>(codePageText.getData()),
                      static_cast<size_t>(codePageText->getByteLength()));
    const NumberSymbols symbols = currentNumberSymbols();
    replaceAll(bytes, ".", symbols.decimalPoint);
    replaceAll(bytes, "-", symbols.negativeSign);
    replaceAll(bytes, "+", symbols.positiveSign);

    NumberScanner scanner(bytes, symbols);
    const int counted = scanner.scan();
    // Only the scanned characters are converted, so that the value always
    // belongs to the counted text (the runtime library would also read
    // hexadecimal and other forms beyond it).
    const std::string number = bytes.substr(0, scanner.bytesRead());
    const double value = std::atof(number.c_str());
    if (count) *count = counted;
    return value;
}

double parseDouble(const String& text) {
    int count = 0;
    const double value = parseDoublePrefix(text, &count);
    if (count != text->getLength()) throwFloatParseError();
    return value;
}

double parseDoubleDefault(const String& text, double defaultValue) {
    try {
        return parseDouble(text);
    } catch (const CException&) {
        return defaultValue;
    }
}

String doubleToString(double value) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%g", value);
    const int stored = length < 0 ? 0 : length < int(sizeof text) ? length : int(sizeof text) - 1;
    return wcharStringFromUTF8(text, stored);
}

} // namespace peru
