// MIME types: the built-in extension table and parsing "type/subtype" texts
// and extensions.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encodedTestStrings.h"
#include "peru/CException.h"
#include "peru/CMimeType.h"
#include "peru/CMimeTypeTable.h"

namespace peru {
namespace {

using test::Encoding;
using test::expectText;
using test::makeString;

// One lookup from an extension to the MIME type the table should return; an empty type means no
// match.
struct LookupCase {
    const char* extension;
    const char* mimeType;
};

// Lookups ignore case but need the leading dot. Surrounding text such as a trailing space is not
// trimmed, so ".jpg " finds nothing.
const LookupCase lookupCases[] = {
    {".dvr-ms", "video/mpeg"},  // the later of its two rows
    {".nsc", "application/x-conference"},
    {".divx", "video/x-divx"},
    {".jpg", "image/jpeg"},
    {".JPG", "image/jpeg"},
    {".JpEg", "image/jpeg"},
    {".png", "image/png"},
    {".mp3", "audio/mpeg"},
    {".mpa", "audio/mpeg"},
    {".mp4", "video/mp4"},
    {".mkv", "video/matroska"},
    {".ts", "video/mpeg"},
    {".m2ts", "video/bluray-video"},
    {".m4a", "audio/mp4a-latm"},
    {".ice", "x-conference/x-cooltalk"},
    {".wbmxl", "application/vnd.wap.wbxml"},
    {".crvaudio", "audio/ogg"},
    {".exe", "application/octet-stream"},
    {".txt", "text/plain"},
    {".vp8", "video/webm"},  // the last row
    {"jpg", ""},             // the dot belongs to the extension
    {".unknown", ""},
    {".", ""},
    {"", ""},
    {".jpg ", ""},
};

TEST(MimeTypesTest, tableLooksUpExtensionsInAnyCase) {
    const CMimeTypeTable table;
    for (const LookupCase& c : lookupCases) {
        // Unknown extensions return an empty string rather than throwing.
        EXPECT_EQ(table.getMimeType(c.extension), c.mimeType) << "extension '" << c.extension << "'";
    }
}

TEST(MimeTypesTest, tableListsTheExtensionsOfATypeInTableOrder) {
    const CMimeTypeTable table;
    // Extensions come back in table order. ".dvr-ms" appears under both video/mpeg and
    // video/x-ms-dvr, even though a lookup of it returns only video/mpeg.
    EXPECT_EQ(table.getExtensions("video/mpeg"),
              (std::vector<std::string>{".vob", ".mpe", ".mpeg", ".mpg", ".ts", ".dvr-ms", ".m2v",
                                        ".m1v"}));
    EXPECT_EQ(table.getExtensions("video/x-ms-dvr"), std::vector<std::string>{".dvr-ms"});
    EXPECT_EQ(table.getExtensions("text/plain"), (std::vector<std::string>{".asc", ".txt"}));
    EXPECT_EQ(table.getExtensions("video/webm"),
              (std::vector<std::string>{".webm", ".vp9", ".vp8"}));
    EXPECT_TRUE(table.getExtensions("no/such").empty());
    EXPECT_TRUE(table.getExtensions("VIDEO/MPEG").empty()) << "types are compared byte-wise";
}

struct ParseCase {
    std::u32string text;
    std::u32string type;
    std::u32string subtype;
};

// Text splits at its single slash, keeping spaces, case and any parameters; text after ';' stays
// in the subtype. Text that starts with '.' is treated as an extension and resolved through the
// table.
const ParseCase parseCases[] = {
    {U"image/png", U"image", U"png"},
    {U"/png", U"", U"png"},
    {U"text/html; charset=utf-8", U"text", U"html; charset=utf-8"},
    {U" Image/PNG ", U" Image", U"PNG "},
    {U"t\u00ffp\u00e9/s\u00fcb", U"t\u00ffp\u00e9", U"s\u00fcb"},
    {U".mp3", U"audio", U"mpeg"},
    {U".JPG", U"image", U"jpeg"},
    {U".dvr-ms", U"video", U"mpeg"},
};

// A part is a UTF-16 copy, or an empty string that is not null.
void expectPart(const String& part, const std::u32string& text) {
    // A part is never null, even when the text gives it no characters, as in "/png".
    EXPECT_FALSE(part->isNull());
    if (text.empty()) {
        EXPECT_TRUE(part->isEmpty());
    } else {
        expectText(*part, Encoding::UTF16, text);
    }
}

TEST(MimeTypesTest, parsesTypeAndSubtypeFromTextOfEveryEncoding) {
    for (const ParseCase& c : parseCases) {
        // Each case is built in every encoding in test::allEncodings, and the parts must come out
        // as UTF-16 each time.
        for (Encoding encoding : test::allEncodings) {
            SCOPED_TRACE(testing::Message() << "case " << (&c - parseCases) << ", "
                                            << test::encodingName(encoding));
            const CMimeType mimeType(makeString(encoding, c.text));
            expectPart(mimeType.getType(), c.type);
            expectPart(mimeType.getSubtype(), c.subtype);
            EXPECT_FALSE(mimeType.isEmpty());
        }
    }
}

TEST(MimeTypesTest, toStringJoinsTheParts) {
    EXPECT_TRUE(CMimeType(String("image/png")).toString() == String("image/png"));
    // A text built from an extension prints as the resolved type, not as the extension.
    EXPECT_TRUE(CMimeType(String(".mp3")).toString() == String("audio/mpeg"));
    EXPECT_TRUE(CMimeType(String("/png")).toString() == String("/png"));
    // A null subtype prints as nothing after the slash.
    EXPECT_TRUE(CMimeType(String("a"), String()).toString() == String("a/"));
}

struct ErrorCase {
    const char16_t* text;
    const char16_t* message;
};

// Each text lacks a type or subtype, or has more than one slash. The message is "Incomplete
// Mimetype: " followed by the text that was split.
const ErrorCase errorCases[] = {
    {u"image", u"Incomplete Mimetype: image"},
    {u"image/", u"Incomplete Mimetype: image/"},
    {u"", u"Incomplete Mimetype: "},
    {u"/", u"Incomplete Mimetype: /"},
    {u"//", u"Incomplete Mimetype: //"},
    {u"a/b/", u"Incomplete Mimetype: a/b/"},
    {u"a/b/c", u"Incomplete Mimetype: a/b/c"},
    {u".unknown", u"Incomplete Mimetype: "},  // the unknown extension leaves nothing to split
    {u".", u"Incomplete Mimetype: "},
};

TEST(MimeTypesTest, incompleteTextsThrowWithTheTextSplit) {
    for (const ErrorCase& c : errorCases) {
        const String text(c.text);
        // The trace gives only the text's length, because the text itself is not printed.
        SCOPED_TRACE(testing::Message() << "text of " << text->getLength() << " characters");
        try {
            CMimeType mimeType(text);
            ADD_FAILURE() << "no exception";
        } catch (const CException& error) {
            EXPECT_TRUE(error.getMessage() == String(c.message));
            // The exception carries a message but a null title.
            EXPECT_TRUE(error.getTitle()->isNull());
        }
    }
    // A null String is refused with an exception as well.
    EXPECT_THROW(CMimeType(String(null)), CException);
}

TEST(MimeTypesTest, constructorsFromPartsAndCopiesShareTheStrings) {
    // A default CMimeType is empty but has non-null empty parts.
    const CMimeType empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.getType()->isNull());
    EXPECT_FALSE(empty.getSubtype()->isNull());

    const String type("a");
    const CMimeType parts(type, String());
    EXPECT_FALSE(parts.isEmpty());
    // The parts constructor keeps the very String object passed in, not a copy.
    EXPECT_EQ(parts.getType().get(), type.get());
    // One non-empty part is enough for a CMimeType not to count as empty.
    EXPECT_FALSE(CMimeType(String(), String("b")).isEmpty());

    // Copies share the part strings of the original.
    const CMimeType copy(parts);
    EXPECT_EQ(copy.getType().get(), parts.getType().get());
    EXPECT_EQ(copy.getSubtype().get(), parts.getSubtype().get());

    // Null parts are replaced by non-null empty strings, so a CMimeType built from two nulls is
    // empty.
    const CMimeType fromNulls{String(null), String(null)};
    EXPECT_TRUE(fromNulls.isEmpty());
    EXPECT_FALSE(fromNulls.getType()->isNull());
}

} // namespace
} // namespace peru
