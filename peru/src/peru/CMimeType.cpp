// MIME types from text or extensions.

#include "peru/CMimeType.h"

#include <string>

#include "peru/CException.h"
#include "peru/CMimeTypeTable.h"
#include "peru/CStringTokenizerEnum.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

// Replaces a null string with a default-constructed String and passes any other string through
// unchanged, empty ones included.
String nonNull(const String& text) {
    return text->isNull() ? String() : text;
}

String mimeTypeOfExtension(const String& extension) {
    // The extension goes through the code-page encoding because the table is looked up with a
    // std::string; the answer is converted back the same way.
    const String bytes = toCPString(extension);
    // A new table is built for each lookup.
    const CMimeTypeTable table;
    const std::string mimeType = table.getMimeType(
        std::string(static_cast<const char*>(bytes.getData()), size_t(bytes->getByteLength())));
    return stringFromCP(mimeType.c_str(), int(mimeType.size()));
}

[[noreturn]] void throwIncomplete(const String& text) {
    throw CException(String("Incomplete Mimetype: ") + text, String(null));
}

} // namespace

CMimeType::CMimeType() = default;

CMimeType::CMimeType(const CMimeType& other) = default;

CMimeType::CMimeType(const String& type, const String& subtype)
    : m_type(nonNull(type)), m_subtype(nonNull(subtype)) {}

CMimeType::CMimeType(const String& text) {
    // Text starting with '.' is taken as a file extension and replaced by the MIME type the table
    // gives for it, which is then parsed like any other text.
    const String mimeType = text->startsWithAt(".", StringPos::BEGIN) ? mimeTypeOfExtension(text)
                                                                      : text;
    CStringTokenizerEnum tokenizer(mimeType, u'/');
    // Both "text" and "text/html/x" fail here, and so does an extension whose table answer lacks
    // one slash.
    if (tokenizer.countTokens() != 2) throwIncomplete(mimeType);
    // "a/b/" splits into two tokens as well, but has a second slash.
    const StringPos slash = mimeType->indexOf('/', StringPos::BEGIN);
    if (mimeType->indexOf('/', mimeType->movePosition(slash, 1)) != StringPos::NOT_FOUND)
        throwIncomplete(mimeType);
    // The tokens are new UTF-16 strings already; an empty one comes back null.
    m_type = nonNull(tokenizer.nextToken());
    m_subtype = nonNull(tokenizer.nextToken());
}

CMimeType::~CMimeType() = default;

bool CMimeType::isEmpty() const {
    return m_type->isEmpty() && m_subtype->isEmpty();
}

String CMimeType::toString() const {
    return m_type + u"/" + m_subtype;
}

} // namespace peru
