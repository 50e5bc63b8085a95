// Tests of the URI errors: titles, messages with the URI's text and the kept
// copy of the URI.

#include <gtest/gtest.h>

#include "peru/CURI.h"
#include "peru/CURIFormatError.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/createObject.h"
#include "uriTestSupport.h"

namespace peru {
namespace {

using test::show;

// Every %URI% in the message is replaced by the URI's text, or by "<uri unknown>" when none is
// given. The error keeps its own copy, equal to the URI but not the same object. A null message
// gives "Unspecified error" and also keeps no URI.
TEST(URIError, MessagesAndKeptURI) {
    const P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String(u"s:/x"));
    const CURIError both(String(u"%URI% and %URI%"), uri);
    EXPECT_EQ("s:/x and s:/x", show(both.getMessage()));
    EXPECT_EQ("Error", show(both.getTitle()));
    ASSERT_TRUE(both.getURI());
    EXPECT_NE(uri.get(), both.getURI().get());
    EXPECT_TRUE(uri->equals(*both.getURI()));

    const CURIError unknown(String(u"%URI% and %URI%"));
    EXPECT_EQ("<uri unknown> and <uri unknown>", show(unknown.getMessage()));
    EXPECT_FALSE(unknown.getURI());

    const CURIError empty(String(null), uri);
    EXPECT_EQ("Unspecified error", show(empty.getMessage()));
    EXPECT_FALSE(empty.getURI());
}

// Format and type errors each choose between two fixed messages by whether a URI is given. A
// thrown format error is caught as CURIError with its URI kept.
TEST(URIError, FormatAndTypeErrors) {
    const P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String(u"shellid:x"));
    EXPECT_EQ("The URI ('shellid:x') has an invalid format.",
              show(CURIFormatError(uri).getMessage()));
    EXPECT_EQ("The URI has an invalid format.", show(CURIFormatError().getMessage()));
    EXPECT_EQ("This type of URI ('shellid:x') is not supported.",
              show(CURITypeNotSupportedError(uri).getMessage()));
    EXPECT_EQ("This type URI is not supported.", show(CURITypeNotSupportedError().getMessage()));
    try {
        throw CURIFormatError(uri);
    } catch (const CURIError& error) {
        EXPECT_TRUE(error.getURI()->equals(*uri));
    }
}

} // namespace
} // namespace peru
