// The stream errors: their messages, titles and kept URIs, their place in the
// error tree, and copies that share the kept URI.

#include <gtest/gtest.h>

#include "peru/CEndOfStreamError.h"
#include "peru/CStreamClosedError.h"
#include "peru/CStreamError.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "uriTestSupport.h"

namespace peru {
namespace {

using test::show;

// Builds a CURI from text and returns it through the IURI interface.
P<IURI> makeURI(const char16_t* text) {
    return createObject<CURI>(__FILE__, __LINE__, String(text));
}

TEST(StreamErrorsTest, StreamErrorReplacesTheURIPlaceholder) {
    const P<IURI> uri = makeURI(u"file:///tmp/data.bin");
    // The %URI% placeholder is replaced by the URI text, and the error keeps its own equal copy of
    // the URI rather than the caller's object, as the next checks show.
    const CStreamError named(String(u"cannot read %URI%"), uri);
    EXPECT_EQ("cannot read file:///tmp/data.bin", show(named.getMessage()));
    EXPECT_EQ("Error", show(named.getTitle()));
    ASSERT_TRUE(named.getURI());
    EXPECT_NE(uri.get(), named.getURI().get());
    EXPECT_TRUE(uri->equals(*named.getURI()));

    // Without a URI the placeholder turns into "<uri unknown>" and getURI is null.
    const CStreamError unnamed(String(u"%URI%"));
    EXPECT_EQ("<uri unknown>", show(unnamed.getMessage()));
    EXPECT_FALSE(unnamed.getURI());
}

TEST(StreamErrorsTest, ClosedErrorHasItsFixedMessage) {
    const CStreamClosedError error;
    EXPECT_EQ("The stream has been closed.", show(error.getMessage()));
    EXPECT_EQ("Error", show(error.getTitle()));
    EXPECT_FALSE(error.getURI());
    // The closed error is a CStreamError, so a handler for stream errors also catches it.
    EXPECT_NE(nullptr, dynamic_cast<const CStreamError*>(&error));
}

TEST(StreamErrorsTest, EndOfStreamNamesItsURIWhenGiven) {
    const CEndOfStreamError plain;
    // Without a URI the message ends in a plain full stop and names nothing.
    EXPECT_EQ("Unexpected end of data stream.", show(plain.getMessage()));
    EXPECT_FALSE(plain.getURI());

    const P<IURI> uri = makeURI(u"file:///a/b.dat");
    const CEndOfStreamError named(uri);
    // Given a URI, the message quotes it in parentheses; the kept URI is again a distinct, equal
    // copy.
    EXPECT_EQ("Unexpected end of data stream (uri: 'file:///a/b.dat').", show(named.getMessage()));
    ASSERT_TRUE(named.getURI());
    EXPECT_NE(uri.get(), named.getURI().get());
    EXPECT_TRUE(uri->equals(*named.getURI()));
}

TEST(StreamErrorsTest, CopiesShareTheKeptURI) {
    const CEndOfStreamError original(makeURI(u"mem:x"));
    // Copying the error shares the kept URI object instead of copying the URI again.
    const CEndOfStreamError copy(original);
    EXPECT_EQ(show(original.getMessage()), show(copy.getMessage()));
    EXPECT_EQ(original.getURI().get(), copy.getURI().get());
}

TEST(StreamErrorsTest, StreamErrorsAreCaughtAsURIErrors) {
    try {
        // A CEndOfStreamError is caught by a CURIError handler and is also a CStreamError and a
        // CError; return skips the FAIL below.
        throw CEndOfStreamError();
    } catch (const CURIError& error) {
        EXPECT_NE(nullptr, dynamic_cast<const CStreamError*>(&error));
        EXPECT_NE(nullptr, dynamic_cast<const CError*>(&error));
        return;
    }
    FAIL() << "not caught as CURIError";
}

} // namespace
} // namespace peru
