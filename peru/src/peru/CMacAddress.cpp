/*
 * Parses a six-byte hardware address from twelve hex digits or from six two-digit groups split by
 * '-' or ':', and prints it as hex pairs joined by '-'. Text of any other length, or a separated
 * form of the wrong shape, throws a CException that quotes the text.
 */
#include "peru/CMacAddress.h"

#include <cstring>

#include "peru/CException.h"
#include "peru/CStringFormat.h"
#include "peru/CStringTokenizerEnum.h"

namespace peru {

namespace {

// Six pairs plus five separators, 6*2+5; twelve is six pairs with no separators.
constexpr int SEPARATED_LENGTH = 17;
constexpr int PLAIN_LENGTH = 12;

int32_t hexDigitValue(int32_t character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    return 255;
}

// The byte of two characters; the sum keeps its low 8 bits.
uint8_t pairValue(const String& text, int index) {
    // For "3F" this gives 3*16+15, which is 63.
    return static_cast<uint8_t>(hexDigitValue(text->charAt(index)) * 16 +
                                hexDigitValue(text->charAt(index + 1)));
}

[[noreturn]] void throwParseFailure(const String& text) {
    CStringFormat message{String(u"Could not parse mac address '%s'")};
    message.pushString(text);
    throw CException(message.getText(), String(""));
}

// Six two-character groups at one separator; false for any other shape.
bool parseSeparated(const String& text, uint8_t* bytes) {
    // A '-' anywhere wins, so mixed text such as "aa-bb:cc-dd-ee-ff" splits into a token "bb:cc"
    // of length five and is rejected.
    int32_t separator = '-';
    if (text->indexOf(separator, 0) == StringPos::NOT_FOUND) {
        separator = ':';
        if (text->indexOf(separator, 0) == StringPos::NOT_FOUND) {
            return false;
        }
    }
    CStringTokenizerEnum tokens(text, static_cast<char16_t>(separator));
    for (int index = 0; index < CMacAddress::BYTE_COUNT; ++index) {
        // A U+0000 inside the text ends the tokens early.
        if (!tokens.hasMoreTokens()) {
            return false;
        }
        const String token = tokens.nextToken();
        if (token->getLength() != 2) {
            return false;
        }
        bytes[index] = pairValue(token, 0);
    }
    // Six good groups followed by any further token still fail.
    return !tokens.hasMoreTokens();
}

} // namespace

CMacAddress::CMacAddress(const uint8_t* bytes) {
    std::memcpy(m_bytes, bytes, BYTE_COUNT);
}

CMacAddress::CMacAddress(const String& text) {
    const int length = text->getLength();
    // The twelve-digit form goes straight to pairValue without any separator search.
    if (length == PLAIN_LENGTH) {
        for (int index = 0; index < BYTE_COUNT; ++index) {
            m_bytes[index] = pairValue(text, index * 2);
        }
        return;
    }
    if (length != SEPARATED_LENGTH || !parseSeparated(text, m_bytes)) {
        throwParseFailure(text);
    }
}

String CMacAddress::toString() const {
    CStringFormat text{String(u"%.2X-%.2X-%.2X-%.2X-%.2X-%.2X")};
    for (uint8_t byte : m_bytes) {
        text.doInt(byte, false);
    }
    return text.getText();
}

} // namespace peru
