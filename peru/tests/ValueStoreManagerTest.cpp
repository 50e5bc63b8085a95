/*
 * Tests opening value stores by URI. It covers the XML factory's rule for which URIs it accepts,
 * the global manager reached through openValueStore, and separate CValueStoreManager instances
 * that ask their factories in the order they were added and return the first non-null store.
 * CCountingFactory records how often it was called and the last access mode, so a test can tell
 * which factories were asked. Other tests check that a factory's exception reaches the caller
 * while the manager stays usable from another thread, that the manager holds its own references to
 * factories, and that adding, creating and removing from four threads at once loses no store.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "peru/CError.h"
#include "peru/CURI.h"
#include "peru/CValueStoreManager.h"
#include "peru/CXmlValueStore.h"
#include "peru/CXmlValueStoreFactory.h"
#include "peru/IValueStoreManager.h"
#include "peru/createObject.h"

namespace peru {
namespace {

// Builds a CURI from a C string and records this file and line as the creation site.
P<IURI> uriOf(const char* text) { return createObject<CURI>(__FILE__, __LINE__, String(text)); }

// A factory that answers every URI of its scheme with a fresh empty XML store
// and counts the calls it gets.
class CCountingFactory : public CObject, public virtual IValueStoreFactory {
public:
    explicit CCountingFactory(const char* scheme, bool fail = false)
        : m_scheme(scheme), m_fail(fail) {}

    // Atomic because OpensStoresFromManyThreads calls createValueStore on one factory from four
    // threads at once.
    std::atomic<int> calls{0};
    int32_t lastMode = -1;

    P<IValueStore> createValueStore(const P<IURI>& uri, int32_t accessMode) override {
        // Counts every call, including ones for a different scheme, so the count shows whether the
        // factory was asked at all, not whether it answered.
        ++calls;
        lastMode = accessMode;
        // Returning nullptr for a foreign scheme lets the manager go on to the next factory; only
        // a non-null store ends the search.
        if (!uri->isScheme(m_scheme)) return nullptr;
        // The throw comes after the scheme check, so a failing factory throws only for URIs of its
        // own scheme and refuses the rest quietly.
        if (m_fail) throw CError(String("cannot open"));
        return createObject<CXmlValueStore>(__FILE__, __LINE__);
    }

private:
    String m_scheme;
    bool m_fail;
};

TEST(XmlValueStoreFactoryTest, AcceptsOnlyFileURIsWithTheXmlExtension) {
    struct Case {
        const char* uri;
        bool accepted;
    };
    // The cases show that the scheme and the extension are matched without regard to case, and
    // that ".xml" must be the final extension ("x.xml.bak" is refused). A last segment named just
    // "xml" with no dot is refused, and so is any other scheme, even with an .xml path.
    const Case cases[] = {
        {"file:///tmp/peru-vs-none/x.xml", true},
        {"file:///tmp/peru-vs-none/X.XML", true},
        {"FILE:///tmp/peru-vs-none/x.Xml", true},
        {"file:///tmp/peru-vs-none/x.xml.bak", false},
        {"file:///tmp/peru-vs-none/x.json", false},
        {"file:///tmp/peru-vs-none/xml", false},
        {"osfs:///tmp/peru-vs-none/x.xml", false},
        {"registry:HKEY_CURRENT_USER/x.xml", false},
    };
    CXmlValueStoreFactory factory;
    for (const Case& c : cases) {
        P<IValueStore> store = factory.createValueStore(uriOf(c.uri), 1);
        EXPECT_EQ(store.get() != nullptr, c.accepted) << c.uri;
    }
    // A null URI gets a null store instead of an exception.
    EXPECT_EQ(factory.createValueStore(nullptr, 1).get(), nullptr);
}

TEST(ValueStoreManagerTest, GlobalManagerOpensXmlAndRefusesUnknownURIs) {
    // Through the global manager an .xml file URI gives a store. A file URI without the extension,
    // the osfs scheme and the mem scheme (with mode 3) give null, because no factory registered at
    // that point answers them.
    EXPECT_NE(openValueStore(uriOf("file:///tmp/peru-vs-none/a.xml"), 1).get(), nullptr);
    EXPECT_EQ(openValueStore(uriOf("file:///tmp/peru-vs-none/noextension"), 1).get(), nullptr);
    EXPECT_EQ(openValueStore(uriOf("osfs:///tmp/peru-vs-none/a.xml"), 1).get(), nullptr);
    EXPECT_EQ(openValueStore(uriOf("mem:thing"), 3).get(), nullptr);
}

TEST(ValueStoreManagerTest, AddedFactoryIsAskedOnlyAfterTheBuiltInOnesAndNotAfterRemoval) {
    // This is the process-wide manager, so the test removes both factories before it ends to keep
    // them from affecting later tests.
    const P<IValueStoreManager>& manager = getGlobalObject<IValueStoreManager>();
    P<CCountingFactory> xmlShadow = createObject<CCountingFactory>(__FILE__, __LINE__, "file");
    P<CCountingFactory> memory = createObject<CCountingFactory>(__FILE__, __LINE__, "mem");
    manager->addFactory(xmlShadow);
    manager->addFactory(memory);

    // The built-in XML factory answers first: the shadow is never asked.
    EXPECT_NE(manager->createValueStore(uriOf("file:///tmp/peru-vs-none/a.xml"), 1).get(),
              nullptr);
    // Zero calls shows that the built-in XML factory is asked before added ones, and that its
    // store ends the search before the shadow factory is reached.
    EXPECT_EQ(xmlShadow->calls, 0);

    P<IValueStore> store = manager->createValueStore(uriOf("mem:a"), 3);
    EXPECT_NE(store.get(), nullptr);
    EXPECT_EQ(memory->calls, 1);
    // The access mode reaches the factory unchanged: 3 in, 3 recorded.
    EXPECT_EQ(memory->lastMode, 3);

    manager->removeFactory(memory);
    manager->removeFactory(xmlShadow);
    EXPECT_EQ(manager->createValueStore(uriOf("mem:a"), 3).get(), nullptr);
    // The count stays at 1, so the removed factory was not asked for the second "mem:a".
    EXPECT_EQ(memory->calls, 1);
}

TEST(ValueStoreManagerTest, AsksFactoriesInOrderAndStopsAtTheFirstStore) {
    P<CValueStoreManager> manager = createObject<CValueStoreManager>(__FILE__, __LINE__);
    P<CCountingFactory> other = createObject<CCountingFactory>(__FILE__, __LINE__, "other");
    P<CCountingFactory> first = createObject<CCountingFactory>(__FILE__, __LINE__, "mem");
    P<CCountingFactory> second = createObject<CCountingFactory>(__FILE__, __LINE__, "mem");
    manager->addFactory(other);
    manager->addFactory(first);
    manager->addFactory(second);

    EXPECT_NE(manager->createValueStore(uriOf("mem:x"), 1).get(), nullptr);
    // "other" is asked first and refuses because its scheme differs. "first" answers, so "second"
    // is never called: the counts are 1, 1 and 0.
    EXPECT_EQ(other->calls, 1);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 0);

    // Once "first" is removed, "second" is the first matching factory and gets its first call,
    // while "first" stays at 1.
    manager->removeFactory(first);
    EXPECT_NE(manager->createValueStore(uriOf("mem:x"), 1).get(), nullptr);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    // An unknown factory is ignored.
    manager->removeFactory(first);
    // Removing nullptr is also ignored.
    manager->removeFactory(nullptr);
}

TEST(ValueStoreManagerTest, FactoryErrorPassesOutAndReleasesTheLock) {
    P<CValueStoreManager> manager = createObject<CValueStoreManager>(__FILE__, __LINE__);
    P<CCountingFactory> failing =
        createObject<CCountingFactory>(__FILE__, __LINE__, "mem", true);
    manager->addFactory(failing);
    // The factory's CError reaches the caller of createValueStore unchanged.
    EXPECT_THROW(manager->createValueStore(uriOf("mem:x"), 1), CError);

    // Another thread can still take the manager's lock.
    std::thread other([&] {
        P<CCountingFactory> more = createObject<CCountingFactory>(__FILE__, __LINE__, "x");
        manager->addFactory(more);
        manager->removeFactory(more);
    });
    other.join();
    // The failing factory throws only for "mem", so a "none" URI gets a plain null because no
    // factory answers it.
    EXPECT_EQ(manager->createValueStore(uriOf("none:x"), 1).get(), nullptr);
}

TEST(ValueStoreManagerTest, FactoriesAreKeptAliveByTheManager) {
    P<CValueStoreManager> manager = createObject<CValueStoreManager>(__FILE__, __LINE__);
    P<CCountingFactory> factory = createObject<CCountingFactory>(__FILE__, __LINE__, "mem");
    // The raw pointer lets the test read the count after its own reference is dropped. This works
    // only because addFactory keeps a reference of its own.
    CCountingFactory* raw = factory.get();
    manager->addFactory(factory);
    factory = nullptr;
    EXPECT_NE(manager->createValueStore(uriOf("mem:x"), 1).get(), nullptr);
    EXPECT_EQ(raw->calls, 1);
}

TEST(ValueStoreManagerTest, OpensStoresFromManyThreads) {
    P<CValueStoreManager> manager = createObject<CValueStoreManager>(__FILE__, __LINE__);
    P<CCountingFactory> factory = createObject<CCountingFactory>(__FILE__, __LINE__, "mem");
    manager->addFactory(factory);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Each of 4 threads runs 50 iterations. An extra "none" factory is added after the counting
    // one, so the counting factory is always asked first and answers, and the extras are never
    // called.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                P<CCountingFactory> extra =
                    createObject<CCountingFactory>(__FILE__, __LINE__, "none");
                manager->addFactory(extra);
                if (!manager->createValueStore(uriOf("mem:x"), 1)) ++failures;
                manager->removeFactory(extra);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    // 4 threads × 50 iterations = 200 calls, exactly one per createValueStore, so no call was lost
    // or doubled under contention.
    EXPECT_EQ(factory->calls, 200);
}

} // namespace
} // namespace peru
