#pragma once
// Builds a String from a printf-style template with the arguments pushed one
// at a time after construction. Each push is checked against the pending
// field, so a mismatch is an exception instead of undefined output:
//
//   String text = CStringFormat(u"%s: %d%%").pushString(name).push(percent).getText();
//
// Integers and strings are formatted here; characters and floating-point
// numbers through the runtime library, floating point always under the "C"
// locale. The result is a UTF-16 string. Every integer argument is 64 bits
// wide; length modifiers in the template are read and ignored.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/String.h"
#include "peru/StringPos.h"

namespace peru {

class CStringFormat : public CObject {
public:
    explicit CStringFormat(const String& templateText);
    ~CStringFormat() override;
    CStringFormat(const CStringFormat&) = delete;
    CStringFormat& operator=(const CStringFormat&) = delete;

    // Each supplies the next argument: a pending "*" width or precision, or
    // the pending field. A failed push leaves the state unchanged.
    void doInt(int64_t value, bool isSigned);
    void doDouble(double value);
    void doChar(int32_t character);
    void doString(const String& value);

    // Appends the literal text up to the next field and parses that field.
    void goToNextFormatField();

    // The finished text; throws CInvalidObjectStateError while a field or a
    // "*" is still pending.
    String toString() const override;
    String getText() const { return toString(); }

    CStringFormat& push(int value) { doInt(value, true); return *this; }
    CStringFormat& pushString(const String& value) { doString(value); return *this; }

private:
    enum FieldKind : int32_t { NONE = 0, INTEGER = 1, FLOATING = 2, CHARACTER = 3, STRING = 4 };

    void appendTemplate(StringPos begin, StringPos end);
    void appendLatin1(const char* text, int32_t length);
    bool readTemplateChar(StringPos& at, int32_t& c) const;
    void readFieldChar(StringPos& at, int32_t& c) const;
    void skipLengthModifier(StringPos& at, int32_t& c);
    void formatInteger(int64_t value, bool isSigned);
    void formatCharacterField(uint32_t code);
    void rebuildSpec();
    void growBuffer(int64_t size);
    void throwIfStarPending(const char* operation) const;
    [[noreturn]] void throwMismatch(const char* operation) const;
    [[noreturn]] void throwFieldError(const char* message) const;
    [[noreturn]] void throwArgumentError(const char* operation, const char* message) const;

    String formatText;
    StringPos position;
    String result;
    int32_t fieldKind = NONE;
    char conversion = 0;
    bool widthFromArgument = false;
    bool precisionFromArgument = false;
    int32_t width = -1;
    int32_t precision = -1;
    bool zeroPad = false;
    bool leftAlign = false;
    bool alternateForm = false;
    bool plusSign = false;
    bool spaceSign = false;
    char spec[47] = {};
    int32_t specLength = 0;
    char* buffer = nullptr;
    int32_t bufferSize = 0;
};

} // namespace peru
