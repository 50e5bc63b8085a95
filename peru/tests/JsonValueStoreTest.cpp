// CJsonValueStore and its factory: values of every kind written, flushed and
// read back with their kind, the file's form, access modes, kinds that give
// the default, sub-stores across reload and removal, load and store over
// streams, whole-file replacement on flush, and copying into other stores.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "peru/CEndOfStreamError.h"
#include "peru/CException.h"
#include "peru/CFileAccessDeniedError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CJsonParserError.h"
#include "peru/CJsonValueStore.h"
#include "peru/CJsonValueStoreFactory.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CParseError.h"
#include "peru/CURI.h"
#include "peru/CXmlValueStore.h"
#include "peru/IString.h"
#include "peru/IValueStoreManager.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "tempFolderTestSupport.h"
#include "textFileTestSupport.h"

namespace peru::test {
namespace {

std::string utf8Of(const String& text) {
    const String bytes = toUTF8Encoding(text);
    return std::string(static_cast<const char*>(bytes.getData()), bytes->getByteLength());
}

// Drains the enumeration; each element is cast to IString. The const_cast is needed because String
// is built from a non-const pointer.
std::vector<std::string> namesOf(const P<IConstEnum>& names) {
    std::vector<std::string> result;
    while (names->hasMoreElements()) {
        const PC<IBase> name = names->nextConst();
        result.push_back(utf8Of(String(const_cast<IString*>(cast<IString>(name.get())))));
    }
    return result;
}

// Returns "title: message" of a CFileAccessDeniedError, or "no error" if the call returns
// normally. Any other exception leaves the helper and fails the test.
template <class Call>
std::string accessErrorOf(Call call) {
    try {
        call();
    } catch (const CFileAccessDeniedError& error) {
        return utf8Of(error.getTitle()) + ": " + utf8Of(error.getMessage());
    }
    return "no error";
}

class JsonValueStoreTest : public ::testing::Test {
protected:
    std::string path(const std::string& name = "settings.json") const { return m_folder.file(name); }

    // In these tests mode 1 is read-only, 2 write-only and 3 both; each bit is checked separately,
    // as the read-bit note below relies on.
    P<IValueStore> open(int32_t mode, const std::string& name = "settings.json") {
        return createObject<CJsonValueStore>(__FILE__, __LINE__, fileURI(path(name)), mode);
    }

    // Writes the file before opening, so the store reads the given content at construction; mode
    // defaults to read and write.
    P<IValueStore> openWith(const std::string& content, int32_t mode = 3) {
        writeFile(path(), content);
        return open(mode);
    }

    // A new folder for each test, so files written by one test are never seen by another.
    TempFolder m_folder;
};

// ---------------------------------------------------------------------------
// Values come back with their kind and value: from memory, after a flush
// and reopening, and after a reload.

struct RoundTripCase {
    const char* what;
    std::function<void(IValueStore&)> set;
    // Holds its own EXPECTs, so the same check can run against several stores.
    std::function<void(IValueStore&)> check;
};

std::vector<RoundTripCase> roundTripCases() {
    // Contains a quote, a backslash, a slash, a tab, a newline, a raw U+0001 and a character
    // outside the BMP, so escaping on write and unescaping on read are both exercised.
    const String text(u"gr\u00FC\u00DFe \u20AC\U0001F600 \"q\" \\ / \t\n\u0001");
    const double third = 1.0 / 3;
    return {
        {"string", [=](IValueStore& s) { s.setString(String("v"), text); },
         [=](IValueStore& s) {
             bool found = false;
             EXPECT_TRUE(s.getString(String("v"), String(), &found) == text);
             EXPECT_TRUE(found);
         }},
        {"int limits", [](IValueStore& s) {
             s.setInt(String("lo"), std::numeric_limits<int32_t>::min());
             s.setInt(String("hi"), std::numeric_limits<int32_t>::max());
         },
         [](IValueStore& s) {
             EXPECT_EQ(std::numeric_limits<int32_t>::min(), s.getInt(String("lo"), 0));
             EXPECT_EQ(std::numeric_limits<int32_t>::max(), s.getInt(String("hi"), 0));
         }},
        {"int64 limits", [](IValueStore& s) {
             s.setInt64(String("lo"), std::numeric_limits<int64_t>::min());
             s.setInt64(String("hi"), std::numeric_limits<int64_t>::max());
             // 2^53 + 1 is the smallest positive integer a double cannot hold, so it comes back
             // exact only if int64 values are not routed through a double.
             s.setInt64(String("odd"), (int64_t(1) << 53) + 1);
         },
         [](IValueStore& s) {
             EXPECT_EQ(std::numeric_limits<int64_t>::min(), s.getInt64(String("lo"), 0));
             EXPECT_EQ(std::numeric_limits<int64_t>::max(), s.getInt64(String("hi"), 0));
             EXPECT_EQ((int64_t(1) << 53) + 1, s.getInt64(String("odd"), 0));
         }},
        {"bool", [](IValueStore& s) {
             s.setBool(String("t"), true);
             s.setBool(String("f"), false);
         },
         [](IValueStore& s) {
             bool found = false;
             EXPECT_TRUE(s.getBool(String("t"), false, &found));
             EXPECT_TRUE(found);
             EXPECT_FALSE(s.getBool(String("f"), true));
         }},
        {"double", [=](IValueStore& s) {
             s.setDouble(String("third"), third);
             s.setDouble(String("whole"), 100.0);
             s.setDouble(String("pi"), 3.14159265358979);
             s.setDouble(String("tiny"), 1e-300);
         },
         [=](IValueStore& s) {
             bool found = false;
             EXPECT_EQ(third, s.getDouble(String("third"), 0, &found));
             EXPECT_TRUE(found);
             EXPECT_EQ(100.0, s.getDouble(String("whole"), 0));
             EXPECT_EQ(3.14159265358979, s.getDouble(String("pi"), 0));
             EXPECT_EQ(1e-300, s.getDouble(String("tiny"), 0));
         }},
        {"nested", [](IValueStore& s) {
             // Mode 3 creates a missing sub-store, so this builds a → b → deep in one chain.
             s.getSubStore(String("a"), 3)->getSubStore(String("b"), 3)->setInt(String("deep"), 42);
         },
         [](IValueStore& s) {
             P<IValueStore> a = s.getSubStore(String("a"), 1);
             // ASSERT inside the lambda returns only from the lambda, so the remaining checks in
             // it are skipped and the loop goes on.
             ASSERT_TRUE(a);
             P<IValueStore> b = a->getSubStore(String("b"), 1);
             ASSERT_TRUE(b);
             EXPECT_EQ(42, b->getInt(String("deep"), 0));
         }},
    };
}

TEST_F(JsonValueStoreTest, ValuesComeBackWithTheirKindAndValue) {
    for (const RoundTripCase& c : roundTripCases()) {
        SCOPED_TRACE(c.what);
        // The file is removed first so each case starts empty instead of inheriting the previous
        // case's values.
        std::remove(path().c_str());
        P<IValueStore> store = open(3);
        c.set(*store);
        c.check(*store);
        store->flush();
        // Three checks per case: in memory, in a new store reading the flushed file, and in the
        // first store after reload re-reads that file.
        c.check(*open(3));
        store->reload();
        c.check(*store);
    }
}

TEST_F(JsonValueStoreTest, FileHoldsTheObjectWithKeysInOrder) {
    P<IValueStore> store = open(3);
    store->setString(String("name"), String("x"));
    store->setInt(String("count"), 3);
    store->getSubStore(String("win"), 3)->setBool(String("max"), true);
    // Values live only in memory until flush; nothing reaches the file before it.
    EXPECT_EQ("", readFile(path())) << "nothing is written before flush";
    store->flush();
    // The flushed file is the pretty form with keys sorted: count, name, win.
    EXPECT_EQ("{\n\t\"count\": 3,\n\t\"name\": \"x\",\n\t\"win\": {\n\t\t\"max\": true\n\t}\n}",
              readFile(path()));
    // Only the settings file remains in the folder, so flush leaves no temporary or extra files
    // next to it.
    EXPECT_EQ(std::vector<std::string>{"settings.json"}, m_folder.names());
}

// ---------------------------------------------------------------------------
// Access modes

TEST_F(JsonValueStoreTest, ReadOnlyStoreRefusesChanges) {
    P<IValueStore> store = openWith("{\"a\":5,\"s\":\"t\",\"o\":{}}", 1);
    const std::string noWrite = "FileAccessDeniedError: No write access";
    EXPECT_EQ(noWrite, accessErrorOf([&] { store->setInt(String("a"), 1); }));
    EXPECT_EQ(noWrite, accessErrorOf([&] { store->setString(String("a"), String("1")); }));
    EXPECT_EQ(noWrite, accessErrorOf([&] { store->removeValue(String("a")); }));
    EXPECT_EQ(noWrite, accessErrorOf([&] { store->removeSubStore(String("o")); }));
    EXPECT_EQ(noWrite, accessErrorOf([&] { store->flush(); }));
    // Asking a read-only store to create a missing sub-store counts as a write and is refused.
    EXPECT_EQ(noWrite, accessErrorOf([&] { store->getSubStore(String("x"), 3); }));
    EXPECT_EQ(noWrite, accessErrorOf([&] { store->setBinary(String("b"), "ab", 2); }));
    EXPECT_EQ(5, store->getInt(String("a"), 0));
    EXPECT_TRUE(store->getString(String("s"), String()) == String("t"));
    // With mode 1 a missing sub-store yields null instead of being created.
    EXPECT_EQ(nullptr, store->getSubStore(String("x"), 1).get());
    EXPECT_EQ(1, store->getAccessMode());
    // A sub-store opened from a read-only store is read-only as well.
    EXPECT_EQ(1, store->getSubStore(String("o"), 1)->getAccessMode());
    // A writable sub-store below it cannot bring its changes into the file.
    P<IValueStore> sub = store->getSubStore(String("o"), 3);
    sub->setInt(String("x"), 1);
    EXPECT_EQ(noWrite, accessErrorOf([&] { sub->flush(); }));
    // The file keeps its exact original bytes, compact form included.
    EXPECT_EQ("{\"a\":5,\"s\":\"t\",\"o\":{}}", readFile(path()));
}

TEST_F(JsonValueStoreTest, WriteOnlyStoreNeitherReadsNorAnswers) {
    P<IValueStore> store = openWith("{\"a\":5,\"o\":{}}", 2);
    const std::string noRead = "FileAccessDeniedError: No read access";
    EXPECT_EQ(noRead, accessErrorOf([&] { store->getInt(String("a"), 0); }));
    EXPECT_EQ(noRead, accessErrorOf([&] { store->getInt64(String("a"), 0); }));
    EXPECT_EQ(noRead, accessErrorOf([&] { store->getBool(String("a"), false); }));
    EXPECT_EQ(noRead, accessErrorOf([&] { store->getDouble(String("a"), 0); }));
    EXPECT_EQ(noRead, accessErrorOf([&] { store->loadBinary(String("a")); }));
    // With mode 2 the file's contents are never loaded, so the later flush writes only "b" and
    // drops "a" and "o".
    EXPECT_FALSE(store->hasValue(String("a"))) << "the file is not read without the read bit";
    store->setInt(String("b"), 1);
    store->flush();
    EXPECT_EQ("{\n\t\"b\": 1\n}", readFile(path()));

    P<IValueStore> full = openWith("{\"o\":{}}", 3);
    // Mode 2 for a sub-store is refused with the read error even though the parent may read and
    // write.
    EXPECT_EQ(noRead, accessErrorOf([&] { full->getSubStore(String("o"), 2); }));
}

TEST_F(JsonValueStoreTest, BinaryValuesAreNotAvailable) {
    P<IValueStore> store = open(3);
    try {
        store->setBinary(String("b"), "ab", 2);
        FAIL();
    } catch (const CException& error) {
        // The error is a plain CException with message "Not implemented" and an empty title, while
        // loadBinary below throws CMethodNotImplementedError.
        EXPECT_EQ("Not implemented", utf8Of(error.getMessage()));
        EXPECT_EQ("", utf8Of(error.getTitle()));
    }
    EXPECT_THROW(store->setBinary(String("b"), nullptr), CException);
    EXPECT_THROW(store->loadBinary(String("b")), CMethodNotImplementedError);
    // The refused setBinary stores nothing under the name.
    EXPECT_FALSE(store->hasValue(String("b")));
}

// ---------------------------------------------------------------------------
// Values kept in another kind give the default and report not found

TEST_F(JsonValueStoreTest, KindsAnswerOnlyTheirOwnGetters) {
    P<IValueStore> store = openWith(
        "{\"a\":5,\"big\":3000000000,\"low\":-3000000000,\"bt\":\"true\",\"bT\":\"TRUE\",\"d\":2.5,"
        "\"list\":[1],\"nothing\":null}");
    // found starts true so that each getter visibly clears it.
    bool found = true;
    EXPECT_EQ(5, store->getInt(String("a"), 0));
    EXPECT_EQ(1.5, store->getDouble(String("a"), 1.5, &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(store->getString(String("a"), String("d")) == String("d"));
    // 3000000000 exceeds the int32 range, so getInt gives the default and reports not found, while
    // getInt64 returns the value.
    EXPECT_EQ(7, store->getInt(String("big"), 7, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(3000000000LL, store->getInt64(String("big"), 7));
    EXPECT_EQ(7, store->getInt(String("low"), 7));
    EXPECT_TRUE(store->getBool(String("bt"), false));
    // The string "true" reads as true. "TRUE" gives false but counts as found, so only the exact
    // lowercase text means true.
    EXPECT_FALSE(store->getBool(String("bT"), true, &found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(store->getBool(String("a"), true, &found));
    EXPECT_FALSE(found);
    // 2.5 is not a whole number, so getInt falls back to the default 9.
    EXPECT_EQ(9, store->getInt(String("d"), 9));
    EXPECT_EQ(9, store->getInt(String("missing"), 9, &found));
    EXPECT_FALSE(found);
    // Arrays and nulls count as values for hasValue even though no getter returns them, and an
    // array is not a sub-store.
    for (const char* name : {"a", "list", "nothing"}) EXPECT_TRUE(store->hasValue(String(name))) << name;
    EXPECT_FALSE(store->hasSubStore(String("list")));
}

// A number with a fraction or an exponent is a double; one whose value is a
// whole number in the getter's range still reads as that integer.
TEST_F(JsonValueStoreTest, WholeDoublesReadAsIntegersInTheirRange) {
    struct Case {
        const char* json;
        int32_t asInt;  // default 7
        int64_t asInt64;  // default 7
    };
    // Example: 2147483648.0 is one above the int32 maximum, so getInt gives the default 7 while
    // getInt64 returns it. -9.2233720368547758e18 is exactly the int64 minimum and still reads.
    const Case cases[] = {
        {"3.0", 3, 3},
        {"1e3", 1000, 1000},
        {"-2.0e0", -2, -2},
        {"-0.0", 0, 0},
        {"2147483647.0", std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
        {"-2147483648.0", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
        {"2147483648.0", 7, 2147483648LL},
        {"3e9", 7, 3000000000LL},
        {"-9.2233720368547758e18", 7, std::numeric_limits<int64_t>::min()},
        {"9.2233720368547758e18", 7, 7},  // 2^63, one above the largest int64
        {"1e19", 7, 7},
        {"2.5", 7, 7},
        {"-0.5", 7, 7},
        {"1e-3", 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        P<IValueStore> store = openWith(std::string("{\"n\":") + c.json + "}");
        bool found = false;
        EXPECT_EQ(c.asInt, store->getInt(String("n"), 7, &found));
        // No case holds 7, so "differs from the default" is the same as "was found".
        EXPECT_EQ(c.asInt != 7, found);
        EXPECT_EQ(c.asInt64, store->getInt64(String("n"), 7, &found));
        EXPECT_EQ(c.asInt64 != 7, found);
        // getDouble returns the stored number in every case; the default 0.25 is never used.
        EXPECT_EQ(std::stod(c.json), store->getDouble(String("n"), 0.25));
    }
}

TEST_F(JsonValueStoreTest, FilesWithoutAnObjectOpenEmpty) {
    for (const char* content : {"[1,2]", "", "   \n"}) {
        SCOPED_TRACE(content);
        // Only whitespace fails with CParseError; an array and an empty file open as an empty
        // store.
        if (std::string(content) == "   \n") {
            EXPECT_THROW(openWith(content), CParseError);
            continue;
        }
        EXPECT_EQ(std::vector<std::string>{}, namesOf(openWith(content)->getValueNames()));
    }
    std::remove(path().c_str());
    // A missing file also opens as an empty store.
    EXPECT_EQ(std::vector<std::string>{}, namesOf(open(3)->getValueNames()));
}

TEST_F(JsonValueStoreTest, DamagedFileFailsTheOpening) {
    // Each damage surfaces as a different kind: a cut-off literal as end of stream, a trailing
    // comma as a parser error, a missing colon as a parse error.
    EXPECT_THROW(openWith("{\"a\":tru"), CEndOfStreamError);
    EXPECT_THROW(openWith("{\"a\":[1,]}"), CJsonParserError);
    EXPECT_THROW(openWith("{\"a\" 1}"), CParseError);
    P<CJsonValueStoreFactory> factory = createObject<CJsonValueStoreFactory>(__FILE__, __LINE__);
    // The factory opens the file left by the last case and passes the same CParseError on.
    EXPECT_THROW(factory->createValueStore(fileURI(path()), 3), CParseError);
}

// ---------------------------------------------------------------------------
// Names and sub-stores

TEST_F(JsonValueStoreTest, NamesListEveryEntryAndSubStoresTheObjects) {
    P<IValueStore> store = openWith("{\"s\":\"t\",\"o\":{},\"n\":1}");
    // Value names include every entry, sub-stores too, in sorted order; sub-store names list only
    // object entries.
    EXPECT_EQ((std::vector<std::string>{"n", "o", "s"}), namesOf(store->getValueNames()));
    EXPECT_EQ(std::vector<std::string>{"o"}, namesOf(store->getSubStoreNames()));
    EXPECT_TRUE(store->hasSubStore(String("o")));
    EXPECT_FALSE(store->hasSubStore(String("s")));
}

TEST_F(JsonValueStoreTest, WritableSubStoreReplacesAnEntryOfAnotherKind) {
    P<IValueStore> store = openWith("{\"x\":5}");
    // Mode 3 turns the integer entry into an object, so "x" is then a sub-store and no longer an
    // int.
    P<IValueStore> sub = store->getSubStore(String("x"), 3);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(store->hasSubStore(String("x")));
    EXPECT_EQ(5, store->getInt(String("missing"), 5));
    EXPECT_EQ(0, store->getInt(String("x"), 0));
}

TEST_F(JsonValueStoreTest, SubStoreFollowsReloadAndRefusesChangesOnceRemoved) {
    P<IValueStore> store = openWith("{\"win\":{\"w\":1}}");
    P<IValueStore> sub = store->getSubStore(String("win"), 3);
    writeFile(path(), "{\"win\":{\"w\":2}}");
    store->reload();
    // The sub-store obtained before reload reads the reloaded value 2, and its writes reach the
    // file through the root's flush.
    EXPECT_EQ(2, sub->getInt(String("w"), 0));
    sub->setInt(String("h"), 3);
    store->flush();
    EXPECT_EQ(3, open(1)->getSubStore(String("win"), 1)->getInt(String("h"), 0));

    store->removeSubStore(String("win"));
    // Once removed, the sub-store reads as empty and refuses writes with CInvalidObjectStateError;
    // the parent no longer has the entry.
    EXPECT_EQ(9, sub->getInt(String("w"), 9));
    EXPECT_FALSE(sub->hasValue(String("w")));
    EXPECT_THROW(sub->setInt(String("w"), 1), CInvalidObjectStateError);
    EXPECT_FALSE(store->hasValue(String("win")));
}

TEST_F(JsonValueStoreTest, FlushOfASubStoreWritesTheRootFile) {
    // The root store returned by open is not kept by the test, yet flushing the sub-store still
    // writes the root file.
    P<IValueStore> sub = open(3)->getSubStore(String("a"), 3);
    sub->setString(String("k"), String("v"));
    sub->flush();
    EXPECT_TRUE(open(1)->getSubStore(String("a"), 1)->getString(String("k"), String()) == String("v"));
}

// ---------------------------------------------------------------------------
// Streams

TEST_F(JsonValueStoreTest, StoreAndLoadOverStreams) {
    P<IValueStore> store = open(3);
    store->setString(String("k"), String(u"\u00E9"));
    P<CMemoryIOStream> out = createMemoryIOStream(nullptr);
    store->store(out);
    // store writes the pretty form as UTF-8: é becomes the bytes C3 A9.
    const Bytes bytes = bytesOf(out.get());
    EXPECT_EQ("{\n\t\"k\": \"\xC3\xA9\"\n}", std::string(bytes.begin(), bytes.end()));

    writeFile(path(), "{\"old\":1}");
    P<IValueStore> loaded = open(3);
    // load replaces the previous contents: the file's "old" is gone.
    loaded->load(memoryStreamOf(bytes));
    EXPECT_TRUE(loaded->getString(String("k"), String()) == String(u"\u00E9"));
    EXPECT_FALSE(loaded->hasValue(String("old")));
    loaded->setInt(String("n"), 1);
    loaded->flush();
    // After load, flush does not write the original path, which keeps its old content.
    EXPECT_EQ("{\"old\":1}", readFile(path())) << "after load the store has no file";

    // A failed load leaves the store empty, without the earlier "k".
    EXPECT_THROW(loaded->load(memoryStreamOf(Bytes{'{', '1'})), CParseError);
    EXPECT_EQ(std::vector<std::string>{}, namesOf(loaded->getValueNames()));
}

// ---------------------------------------------------------------------------
// Flush replaces the whole file or nothing

TEST_F(JsonValueStoreTest, FailedFlushLeavesTheFormerFileWhole) {
    P<IValueStore> store = open(3);
    store->setString(String("keep"), String(std::string(200, 'k').c_str()));
    store->flush();
    const std::string before = readFile(path());

    store->setString(String("big"), String(std::string(100000, 'b').c_str()));
    // A 4096-byte file size limit makes writing the 100000-character value fail partway through.
    struct rlimit saved = {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // Beyond RLIMIT_FSIZE the process gets SIGXFSZ, whose default ends it; ignoring it turns the
    // overrun into a failed write the store can report.
    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    EXPECT_THROW(store->flush(), CException);
    // Limit and handler are restored before the checks, so the flush at the end runs without the
    // limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    // The failed flush left the earlier file byte for byte, and no partial or temporary file
    // remains beside it.
    EXPECT_EQ(before, readFile(path()));
    EXPECT_EQ(std::vector<std::string>{"settings.json"}, m_folder.names());
    store->flush();
    // The values kept in memory are written by the later flush, so the failure lost nothing.
    EXPECT_EQ(100000u, utf8Of(open(1)->getString(String("big"), String())).size());
}

// ---------------------------------------------------------------------------
// Copying

void fillSample(IValueStore& store) {
    store.setString(String("s"), String(u"\u20AC"));
    // -2^40 lies outside the int32 range, so it only survives as an int64.
    store.setInt64(String("i"), -(int64_t(1) << 40));
    store.setInt(String("small"), -5);
    store.setBool(String("b"), true);
    store.setDouble(String("d"), 0.1);
    P<IValueStore> sub = store.getSubStore(String("sub"), 3);
    sub->setString(String("inner"), String("x"));
    // Two levels of sub-stores check that copying recurses.
    sub->getSubStore(String("deeper"), 3)->setInt(String("n"), 7);
}

void checkSample(IValueStore& store) {
    EXPECT_TRUE(store.getString(String("s"), String()) == String(u"\u20AC"));
    EXPECT_EQ(-(int64_t(1) << 40), store.getInt64(String("i"), 0));
    EXPECT_EQ(-5, store.getInt(String("small"), 0));
    EXPECT_TRUE(store.getBool(String("b"), false));
    EXPECT_EQ(0.1, store.getDouble(String("d"), 0));
    P<IValueStore> sub = store.getSubStore(String("sub"), 1);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->getString(String("inner"), String()) == String("x"));
    P<IValueStore> deeper = sub->getSubStore(String("deeper"), 1);
    ASSERT_TRUE(deeper);
    EXPECT_EQ(7, deeper->getInt(String("n"), 0));
}

TEST_F(JsonValueStoreTest, AssignToCopiesIntoAnotherJsonStoreAndBack) {
    // The array and the null entry have no value-store form and are expected not to reach the
    // target.
    P<IValueStore> source = openWith("{\"list\":[1],\"nothing\":null}");
    fillSample(*source);
    P<IValueStore> target = open(3, "copy.json");
    source->assignTo(target);
    checkSample(*target);
    EXPECT_FALSE(target->hasValue(String("list"))) << "arrays have no value-store form";
    EXPECT_FALSE(target->hasValue(String("nothing")));
    target->flush();

    // Built from a null map and no file, so all its content comes from assignTo.
    P<IValueStore> back = createObject<CJsonValueStore>(__FILE__, __LINE__, P<CVariantMap>(), 3);
    open(1, "copy.json")->assignTo(back);
    checkSample(*back);
}

TEST_F(JsonValueStoreTest, AssignToCopiesIntoAnXmlStore) {
    P<IValueStore> source = open(3);
    fillSample(*source);
    const std::string xmlPath = path("copy.xml");
    {
        P<IValueStore> xml = createObject<CXmlValueStore>(__FILE__, __LINE__, fileURI(xmlPath), 3);
        source->assignTo(xml);
        checkSample(*xml);
    }
    checkSample(*createObject<CXmlValueStore>(__FILE__, __LINE__, fileURI(xmlPath), 1));
}

TEST_F(JsonValueStoreTest, AssignToPassesTheTargetsErrorOn) {
    P<IValueStore> source = open(3);
    source->setInt(String("a"), 1);
    source->setInt(String("b"), 2);
    P<IValueStore> readOnly = openWith("{}", 1);
    // The read-only target's refusal reaches the caller of assignTo unchanged.
    EXPECT_THROW(source->assignTo(readOnly), CFileAccessDeniedError);
}

// ---------------------------------------------------------------------------
// Factory

TEST(JsonValueStoreFactoryTest, HandlesFileURIsEndingInJson) {
    TempFolder folder;
    P<CJsonValueStoreFactory> factory = createObject<CJsonValueStoreFactory>(__FILE__, __LINE__);
    const struct {
        std::string uri;
        bool handled;
    } cases[] = {
        {"file://" + folder.file("a.json"), true},
        {"file://" + folder.file("b.Json"), true},
        {"file://" + folder.file("c.JSON"), true},
        {"file://" + folder.file("d.json.bak"), false},
        {"file://" + folder.file("e.xml"), false},
        {"file://" + folder.file("noextension"), false},
        {"osfs://" + folder.file("f.json"), false},
    };
    for (const auto& c : cases) {
        P<IURI> uri = createURI(__FILE__, __LINE__, stringFromUTF8(c.uri.c_str()));
        P<IValueStore> store = factory->createValueStore(uri, 3);
        EXPECT_EQ(c.handled, store != nullptr) << c.uri;
        if (store) {
            EXPECT_NE(nullptr, dynamic_cast<CJsonValueStore*>(store.get()));
        }
    }
    // A null URI gives a null store instead of an error.
    EXPECT_EQ(nullptr, factory->createValueStore(nullptr, 3).get());
}

TEST(JsonValueStoreFactoryTest, ProcessWideManagerOpensJsonFiles) {
    TempFolder folder;
    const std::string path = folder.file("opened.JSON");
    writeFile(path, "{\"a\":1}");
    // The process-wide manager is expected to route a file with an upper-case ".JSON" extension to
    // a CJsonValueStore.
    P<IValueStore> store = openValueStore(fileURI(path), 1);
    ASSERT_NE(nullptr, dynamic_cast<CJsonValueStore*>(store.get()));
    EXPECT_EQ(1, store->getInt(String("a"), 0));
}

} // namespace
} // namespace peru::test
