/*
 * Checks the title and message texts of the error classes, how a cast error describes its object,
 * what clone keeps, throwing by value, and the UTF-8 text that what() returns from a buffer per
 * thread. A table pairs each error, built in place, with the title and message it must report. The
 * helper text() turns each peru String into UTF-8 bytes so that it can be compared with plain
 * literals.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "peru/CAbortedError.h"
#include "peru/CCastError.h"
#include "peru/CDateTime.h"
#include "peru/CEndOfEnumError.h"
#include "peru/CError.h"
#include "peru/CFinishedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CNoSuchObjectError.h"
#include "peru/CObjectError.h"
#include "peru/COutOfmemoryException.h"
#include "peru/CParseError.h"
#include "peru/CReadOnlyError.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {
namespace {

// Copies exactly getByteLength bytes, so the result never depends on a terminating zero.
std::string text(const String& string) {
    const String utf8 = toUTF8String(string);
    return std::string(static_cast<const char*>(utf8.getData()),
                       static_cast<size_t>(utf8->getByteLength()));
}

// name labels the row in failure traces. The errors bound to error are temporaries in the braced
// table and live as long as the table does.
struct Expected {
    const char* name;
    const CException& error;
    const char* title;
    const char* message;
};

TEST(Exceptions, TitlesAndMessages) {
    P<CDateTime> date = createObject<CDateTime>(__FILE__, __LINE__);
    // The object description reads "object: " plus the class name plus " object", or "object
    // class: " plus the class name when only a type is given, or "unknown object" when neither is
    // given. Every %OBJECTDESC% placeholder in a given message is replaced with that description.
    // Subclasses wrap their detail in fixed sentences, and some errors without a message fall back
    // to "Unspecified error".
    const Expected cases[] = {
        {"error default", CError(), "Error", "Unspecified error"},
        {"error empty message", CError(String("")), "Error", ""},
        {"error given", CError(String("broken"), String("Trouble")), "Trouble", "broken"},
        {"object error unknown", CObjectError(), "Object error", "unknown object"},
        {"object error object", CObjectError(date.get()), "Object error",
         "object: class peru::CDateTime object"},
        {"object error type", CObjectError(nullptr, &typeid(CDateTime)), "Object error",
         "object class: class peru::CDateTime"},
        {"object error placeholders",
         CObjectError(nullptr, nullptr, String("[%OBJECTDESC%] and [%OBJECTDESC%]")),
         "Object error", "[unknown object] and [unknown object]"},
        {"not implemented unnamed", CMethodNotImplementedError(String(), date.get()),
         "Object error", "Method not implemented (object: class peru::CDateTime object): "
                         "unspecified method."},
        {"not implemented named", CMethodNotImplementedError(String("read"), nullptr),
         "Object error", "Method not implemented (unknown object): read."},
        {"invalid state", CInvalidObjectStateError(String("closed"), nullptr, &typeid(CDateTime)),
         "Object error", "The object is in an invalid state (object class: class "
                         "peru::CDateTime): closed."},
        {"end of enum", CEndOfEnumError(), "Object error",
         "The object is in an invalid state (unknown object): end of enumeration already "
         "reached."},
        {"invalid argument", CInvalidArgError(String("open"), String("path"), date.get()),
         "Object error", "An invalid argument was passed to method 'open' of 'object: class "
                         "peru::CDateTime object': path"},
        {"invalid argument unnamed", CInvalidArgError(), "Object error",
         "An invalid argument was passed to method 'unspecified method' of 'unknown object': "
         "unspecified argument"},
        {"cast", CCastError(date.get(), typeid(IBase)), "Cast error",
         "Error casting a 'class peru::CDateTime' object to 'class peru::IBase'."},
        {"parse", CParseError(String("bad number")), "Parse error", "bad number"},
        {"parse with number", CParseError(String("bad digit"), 7), "Parse error",
         "bad digit (7)"},
        {"aborted", CAbortedError(), "Error", "Unspecified error"},
        {"finished", CFinishedError(String("done")), "Error", "done"},
        {"no such object", CNoSuchObjectError(), "Error", "No such object."},
        {"read only", CReadOnlyError(String("settings")), "Error",
         "The object settings is read-only and cannot be changed."},
        {"out of memory", COutOfmemoryException(), "OutOfMemory", "Unspecified error"},
    };
    for (const Expected& c : cases) {
        // SCOPED_TRACE adds the row's name to every failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.title, text(c.error.getTitle()));
        EXPECT_EQ(c.message, text(c.error.getMessage()));
    }
}

TEST(Exceptions, CastErrorDescribesItsObject) {
    P<CDateTime> date = createObject<CDateTime>(__FILE__, __LINE__);
    // getObjectDescription alone returns the same text that the object-error messages embed.
    const CCastError error(date.get(), typeid(IBase));
    EXPECT_EQ("object: class peru::CDateTime object", text(error.getObjectDescription()));
}

TEST(Exceptions, CastErrorOfANullObjectIsMadeNotThrown) {
    // Building the error for a null object must not throw, and its message names the object as
    // 'null'.
    const CCastError error(nullptr, typeid(IBase));
    EXPECT_NE(text(error.getMessage()).find("'null'"), std::string::npos);
}

// clone returns a plain CException rather than the subclass, with the same title and message.
TEST(Exceptions, CloneKeepsTextsButNotTheClass) {
    const CParseError original(String("unexpected end"));
    P<CException> copy = original.clone();
    EXPECT_EQ(typeid(CException), typeid(*copy.get()));
    EXPECT_EQ("Parse error", text(copy->getTitle()));
    EXPECT_EQ("unexpected end", text(copy->getMessage()));
    // A count of one means that copy holds the only reference to the new object.
    EXPECT_EQ(1, copy->getRefCount());
}

// The thrown temporary is caught through its base class, and its reference count there is one.
TEST(Exceptions, ThrownByValueCaughtAsBase) {
    try {
        throw CInvalidArgError(String("put"), String("key"));
    } catch (const CException& error) {
        EXPECT_EQ("Object error", text(error.getTitle()));
        EXPECT_EQ(1, error.getRefCount());
    }
}

// A message made from a narrow literal comes back from what() as the very same pointer, with
// nothing copied. A message with non-ASCII characters is returned as UTF-8 bytes.
TEST(Exceptions, WhatReturnsCodePageText) {
    static const char literal[] = "plain message";
    const CError plain{String(literal)};
    EXPECT_EQ(static_cast<const void*>(literal), static_cast<const void*>(plain.what()));

    const CError wide{String(u"gr\u00FC\u00DFe \u20AC")};
    EXPECT_STREQ("gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", wide.what());
}

TEST(Exceptions, WhatReusesOneBufferPerThread) {
    const CError first{String(u"first wide message")};
    const CError second{String(u"second")};
    // The text of first is copied before second.what() is called, because the two wide messages
    // may share one buffer on this thread.
    const std::string firstText = first.what();
    const char* secondPointer = second.what();
    EXPECT_EQ("first wide message", firstText);
    EXPECT_STREQ("second", secondPointer);

    std::string otherThreadText;
    std::thread other([&] { otherThreadText = first.what(); });
    other.join();
    EXPECT_EQ("first wide message", otherThreadText);
    // The pointer from second still reads "second" after another thread has called first.what(),
    // so that thread converted into a buffer of its own.
    EXPECT_STREQ("second", secondPointer);
}

} // namespace
} // namespace peru
