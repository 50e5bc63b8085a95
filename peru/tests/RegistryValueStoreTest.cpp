/*
 * Checks CRegistryValueStore, the value store that openValueStore gives for "registry:" URIs,
 * together with its factory. The fixture points PERU_REGISTRY_DIR at a temporary folder so that
 * each test starts with fresh hives. Stores are opened with access-mode bits: 1 reads, and 3 adds
 * the write bit that creating keys and values needs. writeValue, reached by downcasting, plants
 * raw typed values that the typed setters never produce, such as unterminated texts, short DWORDs
 * and big-endian or multi-string values. These show which types and sizes each getter accepts and
 * how assignTo converts them when copying to and from the XML store.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CXmlValueStore.h"
#include "peru/IValueStoreManager.h"
#include "peru/win32/CRegistryValueStore.h"
#include "peru/win32/CRegistryValueStoreFactory.h"
#include "valueStoreTestSupport.h"

namespace peru::win32 {
namespace {

using valuestoretest::namesOf;
using valuestoretest::TemporaryFolder;
using valuestoretest::text;
using valuestoretest::utf8;

// Registry value types, as the registry stores them.
constexpr uint32_t TYPE_SZ = 1;
// Numeric codes passed to writeValue to choose how the raw bytes are typed.
constexpr uint32_t TYPE_EXPAND_SZ = 2;
constexpr uint32_t TYPE_BINARY = 3;
constexpr uint32_t TYPE_DWORD = 4;
constexpr uint32_t TYPE_DWORD_BIG_ENDIAN = 5;
constexpr uint32_t TYPE_MULTI_SZ = 7;

// Every test works on a hive folder of its own.
class RegistryValueStoreTest : public ::testing::Test {
protected:
    // The variable is overwritten (third argument 1), so the hives of one test never carry over
    // into the next.
    void SetUp() override {
        ::setenv("PERU_REGISTRY_DIR", m_hives.pathOf("hives").c_str(), 1);
    }
    // Removed again so that no later test inherits this test's folder.
    void TearDown() override { ::unsetenv("PERU_REGISTRY_DIR"); }

    static P<IURI> uriOf(const std::string& uriText) {
        return createObject<CURI>(__FILE__, __LINE__, text(uriText));
    }
    // The default mode 3 reads and writes, and tests pass 1 for a read-only store.
    static P<IValueStore> open(const std::string& uriText, int32_t mode = 3) {
        return openValueStore(uriOf(uriText), mode);
    }
    // writeValue is not on IValueStore, so the store is downcast to reach it.
    static CRegistryValueStore& registry(const P<IValueStore>& store) {
        return *dynamic_cast<CRegistryValueStore*>(store.get());
    }
    // The size passed is in bytes, 2 per UTF-16 unit: u"abc" gives 6 bytes with no terminator.
    // Tests that want terminators embed them in an explicit-length u16string.
    static void writeText(const P<IValueStore>& store, const char* name, uint32_t type,
                          const std::u16string& units) {
        registry(store).writeValue(String(name), type, units.data(),
                                   static_cast<uint32_t>(units.size() * sizeof(char16_t)));
    }

    // m_hives holds the registry hives, and m_files holds the XML files that the assignTo tests
    // write.
    TemporaryFolder m_hives;
    TemporaryFolder m_files;
};

// Shared key path. Every test starts with fresh hives, so the key exists only once a test writes
// to it.
const char* const SETTINGS = "registry:HKEY_CURRENT_USER/Software/Example/Settings";

// Writes every typed value, closes the store at the end of the block, then reopens read-only.
// -9007199254740993 is -(2^53 + 1), which a double cannot hold exactly, so the round trip shows
// that 64-bit integers keep all their bits.
TEST_F(RegistryValueStoreTest, ValuesReadBackWithTheirTypeInTheStoreAndAfterReopening) {
    const uint8_t bytes[] = {0, 1, 255};
    {
        P<IValueStore> store = open(SETTINGS);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getAccessMode(), 3);
        store->setString(String("name"), text("M\xC3\xBCller \xF0\x9F\x92\xBF"));
        store->setString(String("empty"), String(""));
        store->setInt(String("int"), -7);
        store->setInt64(String("big"), INT64_C(-9007199254740993));
        store->setBool(String("flag"), true);
        store->setDouble(String("ratio"), 0.1);
        store->setBinary(String("blob"), bytes, 3);
    }
    P<IValueStore> store = open(SETTINGS, 1);
    bool found = false;
    EXPECT_EQ(utf8(store->getString(String("name"), String(""), &found)),
              "M\xC3\xBCller \xF0\x9F\x92\xBF");
    EXPECT_TRUE(found);
    // A stored empty text is found and returned as empty, rather than being taken as missing and
    // replaced by the default "d".
    EXPECT_EQ(utf8(store->getString(String("empty"), String("d"), &found)), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(store->getInt(String("int"), 0), -7);
    EXPECT_EQ(store->getInt64(String("big"), 0), INT64_C(-9007199254740993));
    EXPECT_TRUE(store->getBool(String("flag"), false));
    EXPECT_EQ(store->getDouble(String("ratio"), 0), 0.1);
    P<IMemoryBlock> blob = store->loadBinary(String("blob"), nullptr, &found);
    ASSERT_TRUE(blob);
    EXPECT_TRUE(found);
    ASSERT_EQ(blob->getSize(), 3);
    EXPECT_EQ(std::memcmp(blob->getData(), bytes, 3), 0);
    // Names come back in the order the values were written.
    EXPECT_EQ(namesOf(store->getValueNames()),
              (std::vector<std::string>{"name", "empty", "int", "big", "flag", "ratio", "blob"}));
}

// A bare root key opens as a store. Key names are compared without case, but root names must be
// given exactly as written: lowercase, abbreviated and empty roots are all rejected.
TEST_F(RegistryValueStoreTest, RootKeysAndUnknownRoots) {
    P<IValueStore> root = open("registry:HKEY_CURRENT_USER");
    ASSERT_TRUE(root);
    root->getSubStore(String("Software"), 3)->setInt(String("v"), 1);
    EXPECT_TRUE(root->hasSubStore(String("Software")));
    EXPECT_TRUE(root->hasSubStore(String("SOFTWARE"))) << "registry names ignore case";

    const char* unknown[] = {"registry:hkey_current_user/Software", "registry:HKCU/Software",
                             "registry:", "registry:/Software"};
    for (const char* uriText : unknown) {
        try {
            open(uriText);
            FAIL() << uriText;
        } catch (const CError& error) {
            const std::string message = utf8(error.getMessage());
            // rfind(prefix, 0) == 0 tests that the message starts with the prefix.
            EXPECT_EQ(message.rfind("Unknown registry base key: ", 0), 0u) << message;
        }
    }
    try {
        open("registry:hkey_current_user/Software");
    } catch (const CError& error) {
        // The message ends with the first path component as it was given.
        EXPECT_EQ(utf8(error.getMessage()), "Unknown registry base key: hkey_current_user");
    }
    // The factory answers only for registry URIs and returns null for a file URI instead of
    // throwing.
    EXPECT_EQ(CRegistryValueStoreFactory().createValueStore(uriOf("file:///x.xml"), 3).get(),
              nullptr);
}

// A read-only open of a key that does not exist still gives a store, but one without a key. It
// reads defaults with found false, lists nothing, has no sub-stores, and creates nothing in its
// parent.
TEST_F(RegistryValueStoreTest, DeepKeysAreCreatedOnlyWithTheWriteBit) {
    const std::string deep = "registry:HKEY_CURRENT_USER/Software/Example/New/Deeper";
    P<IValueStore> reader = open(deep, 1);
    ASSERT_TRUE(reader);
    // found starts true, so the false afterwards proves the getter wrote it.
    bool found = true;
    EXPECT_EQ(utf8(reader->getString(String("a"), String("d"), &found)), "d");
    EXPECT_FALSE(found);
    EXPECT_TRUE(namesOf(reader->getValueNames()).empty());
    EXPECT_FALSE(reader->getSubStore(String("x"), 3));
    EXPECT_FALSE(reader->hasValue(String("a")));
    EXPECT_FALSE(open("registry:HKEY_CURRENT_USER/Software", 1)->hasSubStore(String("Example")));
    // Changes through a store without a key are refused with access denied.
    EXPECT_THROW(reader->setInt(String("a"), 1), CError);
    // Removing from a store without a key reports not-found, while setting reports access denied.
    EXPECT_THROW(reader->removeValue(String("a")), CFileNotFoundError);

    // Write mode creates the whole missing path, after which Example lists exactly one sub-key.
    open(deep, 3)->setString(String("a"), String("x"));
    EXPECT_EQ(utf8(open(deep, 1)->getString(String("a"), String("d"))), "x");
    EXPECT_EQ(namesOf(open("registry:HKEY_CURRENT_USER/Software/Example", 1)->getSubStoreNames()),
              std::vector<std::string>{"New"});
}

// Each getter accepts only its own registry type and size and otherwise returns the default with
// found false. The exception is an 8-byte value read by the 32-bit getters, which throws instead.
TEST_F(RegistryValueStoreTest, ValuesOfAnotherTypeOrSizeGiveTheDefault) {
    P<IValueStore> store = open(SETTINGS);
    store->setDouble(String("d"), 0.5);
    store->setInt(String("v"), 5);
    store->setInt64(String("q"), 6);
    const uint32_t two = 2;
    registry(store).writeValue(String("b"), TYPE_DWORD, &two, sizeof two);
    const uint8_t shortDword[] = {1, 2};
    // A REG_DWORD of only 2 bytes, too short for getInt.
    registry(store).writeValue(String("short"), TYPE_DWORD, shortDword, 2);

    EXPECT_EQ(store->getDouble(String("d"), 0), 0.5);
    // getBool accepts a REG_DWORD of 2 and reads any nonzero value as true.
    EXPECT_TRUE(store->getBool(String("b"), false));
    struct Case {
        const char* name;
        int64_t (*read)(IValueStore&, const char*, bool*);
        int64_t expected;
        bool found;
    };
    // Each row reads one name through one getter. "v" is the 4-byte int 5, so only getInt finds
    // it. getInt64 and getDouble give 9, and getString gives "d", whose length is 1.
    const Case cases[] = {
        {"v", [](IValueStore& s, const char* n, bool* f) { return s.getInt64(String(n), 9, f); }, 9,
         false},
        {"short",
         [](IValueStore& s, const char* n, bool* f) { return int64_t(s.getInt(String(n), 9, f)); }, 9,
         false},
        {"v",
         [](IValueStore& s, const char* n, bool* f) { return int64_t(s.getDouble(String(n), 9, f)); },
         9, false},
        {"v",
         [](IValueStore& s, const char* n, bool* f) {
             return int64_t(s.getString(String(n), String("d"), f)->getLength());
         },
         1, false},
        {"missing",
         [](IValueStore& s, const char* n, bool* f) { return int64_t(s.getInt(String(n), 9, f)); }, 9,
         false},
        {"v", [](IValueStore& s, const char* n, bool* f) { return int64_t(s.getInt(String(n), 9, f)); },
         5, true},
    };
    for (const Case& c : cases) {
        // found is preset to the opposite of the expected answer, so each check proves that the
        // getter set it.
        bool found = !c.found;
        EXPECT_EQ(c.read(*store, c.name, &found), c.expected) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
    // Eight bytes do not fit the buffer of a 32-bit read: "more data".
    for (const char* name : {"d", "q"}) {
        // The double "d" and the int64 "q" are 8 bytes each. A plain CError is expected, not
        // CFileNotFoundError, which is why that case fails the test separately.
        try {
            store->getInt(String(name), 7);
            FAIL() << name;
        } catch (const CFileNotFoundError&) {
            FAIL() << name;
        } catch (const CError& error) {
            EXPECT_EQ(utf8(error.getMessage()), "More data is available.") << name;
        }
    }
}

// getString accepts only REG_SZ with at least one full UTF-16 unit. The last unit is dropped as
// the terminator, so an unterminated "abc" reads back as "ab". REG_EXPAND_SZ, a 1-byte value and
// an empty value all give the default, with found false.
TEST_F(RegistryValueStoreTest, TextValuesAreReadOnlyAsTerminatedRegSz) {
    P<IValueStore> store = open(SETTINGS);
    writeText(store, "unterminated", TYPE_SZ, u"abc");
    writeText(store, "expand", TYPE_EXPAND_SZ, std::u16string(u"%HOME%\0", 7));
    registry(store).writeValue(String("tiny"), TYPE_SZ, "a", 1);
    registry(store).writeValue(String("none"), TYPE_SZ, nullptr, 0);
    bool found = false;
    EXPECT_EQ(utf8(store->getString(String("unterminated"), String("d"), &found)), "ab");
    EXPECT_TRUE(found);
    for (const char* name : {"expand", "tiny", "none"}) {
        found = true;
        EXPECT_EQ(utf8(store->getString(String(name), String("d"), &found)), "d") << name;
        EXPECT_FALSE(found) << name;
    }
}

// removeSubStore takes "s" together with its nested "t". Removing a value or sub-store that is
// already gone throws CFileNotFoundError.
TEST_F(RegistryValueStoreTest, RemovingValuesAndSubStores) {
    P<IValueStore> store = open(SETTINGS);
    store->setInt(String("a"), 1);
    store->getSubStore(String("s"), 3)->getSubStore(String("t"), 3)->setInt(String("c"), 2);
    EXPECT_TRUE(store->hasValue(String("a")));
    store->removeValue(String("a"));
    EXPECT_FALSE(store->hasValue(String("a")));
    EXPECT_THROW(store->removeValue(String("a")), CFileNotFoundError);

    store->removeSubStore(String("s"));
    EXPECT_FALSE(store->hasSubStore(String("s")));
    EXPECT_THROW(store->removeSubStore(String("s")), CFileNotFoundError);

    // An empty name would name the store's own key.
    store->setInt(String("keep"), 1);
    // The store's own value "keep" survives the refused empty-name removal.
    EXPECT_THROW(store->removeSubStore(String("")), CInvalidArgError);
    EXPECT_EQ(open(SETTINGS, 1)->getInt(String("keep"), 0), 1);
}

// Two stores on one key share the key itself. A write through one is visible through the other at
// once, with no flush, and flush or reload leave the value as it was.
TEST_F(RegistryValueStoreTest, TwoStoresOnOneKeySeeEachOthersChangesAtOnce) {
    P<IValueStore> first = open(SETTINGS);
    P<IValueStore> second = open(SETTINGS, 1);
    first->setInt(String("n"), 1);
    EXPECT_EQ(second->getInt(String("n"), 0), 1);
    first->flush();
    first->reload();
    EXPECT_EQ(second->getInt(String("n"), 0), 1);
}

// load and store are not implemented. The error names the method as "CRegistryValueStore::load".
TEST_F(RegistryValueStoreTest, OperationsOfOtherKindsAreNotImplemented) {
    P<IValueStore> store = open(SETTINGS);
    EXPECT_THROW(store->load(nullptr), CMethodNotImplementedError);
    EXPECT_THROW(store->store(nullptr), CMethodNotImplementedError);
    try {
        store->load(nullptr);
    } catch (const CMethodNotImplementedError& error) {
        EXPECT_EQ(utf8(error.getMethodName()), "CRegistryValueStore::load");
    }
}

// Copies to an XML file. REG_SZ and REG_EXPAND_SZ are copied as text, the latter unexpanded.
// REG_MULTI_SZ is left out. Integers keep their values, and the big-endian DWORD bytes 0,0,1,2
// become 0x0102 = 258. Sub-keys are copied at every depth.
TEST_F(RegistryValueStoreTest, AssignToXmlCopiesTextsNumbersAndSubKeys) {
    P<IValueStore> source = open(SETTINGS);
    source->setString(String("name"), String("x"));
    writeText(source, "path", TYPE_EXPAND_SZ, std::u16string(u"%HOME%/a\0", 9));
    writeText(source, "list", TYPE_MULTI_SZ, std::u16string(u"a\0b\0\0", 5));
    source->setInt(String("count"), 3);
    source->setInt64(String("big"), INT64_C(5000000000));
    const uint8_t bigEndian[] = {0, 0, 1, 2};
    registry(source).writeValue(String("be"), TYPE_DWORD_BIG_ENDIAN, bigEndian, 4);
    P<IValueStore> window = source->getSubStore(String("window"), 3);
    window->setInt(String("x"), 10);
    window->getSubStore(String("inner"), 3)->setBool(String("max"), true);

    P<IValueStore> target = openValueStore(m_files.uriOf("copy.xml"), 3);
    source->assignTo(target);

    P<IValueStore> copy = openValueStore(m_files.uriOf("copy.xml"), 1);
    EXPECT_EQ(utf8(copy->getString(String("name"), String(""))), "x");
    EXPECT_EQ(utf8(copy->getString(String("path"), String(""))), "%HOME%/a");
    EXPECT_FALSE(copy->hasValue(String("list")));
    EXPECT_EQ(copy->getInt(String("count"), 0), 3);
    EXPECT_EQ(copy->getInt64(String("big"), 0), INT64_C(5000000000));
    EXPECT_EQ(copy->getInt(String("be"), 0), 258);
    P<IValueStore> copiedWindow = copy->getSubStore(String("window"), 1);
    ASSERT_TRUE(copiedWindow);
    EXPECT_EQ(copiedWindow->getInt(String("x"), 0), 10);
    // A truth value is a REG_DWORD; the XML store reads its copy "1" as a number.
    EXPECT_EQ(copiedWindow->getSubStore(String("inner"), 1)->getInt(String("max"), 0), 1);
}

// setDouble stores a binary value, which assignTo cannot copy to XML. Values are enumerated in
// write order, so "before" is already in the file when the copy throws and "after" never is.
TEST_F(RegistryValueStoreTest, AssignToXmlStopsAtABinaryValueKeepingWhatWasCopied) {
    P<IValueStore> source = open(SETTINGS);
    source->setInt(String("before"), 1);
    source->setDouble(String("binary"), 0.5);
    source->setInt(String("after"), 2);
    P<IValueStore> target = openValueStore(m_files.uriOf("partial.xml"), 3);
    EXPECT_THROW(source->assignTo(target), CMethodNotImplementedError);
    P<IValueStore> copy = openValueStore(m_files.uriOf("partial.xml"), 1);
    EXPECT_EQ(copy->getInt(String("before"), 0), 1);
    EXPECT_FALSE(copy->hasValue(String("after")));
}

// XML values are texts, so in the registry count becomes the string "3". On the way back, the XML
// store parses that text again as the integer 3.
TEST_F(RegistryValueStoreTest, XmlStoreCopiedIntoTheRegistryAndBack) {
    P<IValueStore> xml = openValueStore(m_files.uriOf("original.xml"), 3);
    xml->setString(String("name"), text("caf\xC3\xA9"));
    xml->setInt(String("count"), 3);
    xml->getSubStore(String("sub"), 3)->setString(String("inner"), String("v"));

    P<IValueStore> registryStore = open(SETTINGS);
    xml->assignTo(registryStore);
    EXPECT_EQ(utf8(open(SETTINGS, 1)->getString(String("count"), String(""))), "3")
        << "XML values are texts and are copied as texts";

    P<IValueStore> back = openValueStore(m_files.uriOf("back.xml"), 3);
    registryStore->assignTo(back);
    P<IValueStore> reread = openValueStore(m_files.uriOf("back.xml"), 1);
    EXPECT_EQ(utf8(reread->getString(String("name"), String(""))), "caf\xC3\xA9");
    EXPECT_EQ(reread->getInt(String("count"), 0), 3);
    EXPECT_EQ(utf8(reread->getSubStore(String("sub"), 1)->getString(String("inner"), String(""))),
              "v");
}

// Between two registry stores, assignTo also copies binary values, which it refuses for XML, and
// nested keys.
TEST_F(RegistryValueStoreTest, AssignToARegistryTargetCopiesTheTree) {
    P<IValueStore> source = open(SETTINGS);
    source->setString(String("s"), String("t"));
    const uint8_t bytes[] = {9, 8};
    source->setBinary(String("bin"), bytes, 2);
    source->getSubStore(String("a"), 3)->getSubStore(String("b"), 3)->setInt(String("n"), 4);

    P<IValueStore> target = open("registry:HKEY_CURRENT_USER/Software/Copy");
    source->assignTo(target);
    P<IValueStore> copy = open("registry:HKEY_CURRENT_USER/Software/Copy", 1);
    EXPECT_EQ(utf8(copy->getString(String("s"), String(""))), "t");
    P<IMemoryBlock> bin = copy->loadBinary(String("bin"));
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->getSize(), 2);
    EXPECT_EQ(copy->getSubStore(String("a"), 1)->getSubStore(String("b"), 1)->getInt(String("n"), 0),
              4);
}

// HKEY_LOCAL_MACHINE refuses a read-write open, but a read-only open works and returns defaults.
TEST_F(RegistryValueStoreTest, ReadOnlyRootsRefuseWrites) {
    EXPECT_THROW(open("registry:HKEY_LOCAL_MACHINE/Software/Example", 3), CError);
    P<IValueStore> reader = open("registry:HKEY_LOCAL_MACHINE/Software/Example", 1);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getInt(String("missing"), 4), 4);
}

} // namespace
} // namespace peru::win32
