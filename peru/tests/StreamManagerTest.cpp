/*
 * Tests CStreamManager, which keeps a list of registered stream factories and answers each stream
 * request by asking them in registration order. CFakeFactory hands out memory streams and records
 * the URI, modes and call counts it receives, so a test can see which factory answered and with
 * which arguments. kindCases pairs the try and create operation of each of the nine stream kinds
 * so a test can loop over them. The tests cover the empty list (null from try, CFileNotFoundError
 * from create), ordering, refusal, growth in steps of ten, duplicate and unknown unregistration,
 * reference ownership, exceptions from a factory, and factories that change the list while
 * answering.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "peru/CError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CStreamManager.h"
#include "peru/CURI.h"
#include "peru/IStreamManager.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "streamContractTests.h"

namespace peru {
namespace {

using test::contractText;

// A factory that serves every URI with a memory stream, except the kinds it
// is told to refuse. It records what it was asked and never expects its
// create operations to be called by the manager.
class CFakeFactory : public CObject, public virtual IStreamFactory {
public:
    // The optional flag is set by the destructor, so a test can see when the last reference to the
    // factory went away.
    explicit CFakeFactory(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CFakeFactory() override {
        if (m_destroyed) *m_destroyed = true;
    }

    // When true, tryCreateSeekableInStream counts the call but returns null, so the manager has to
    // move on to the next factory.
    bool refuseSeekableIn = false;
    // Makes serve throw a CError after recording the call.
    bool throwOnTry = false;
    // Runs inside each served try call, before any stream is made.
    std::function<void()> onTry;
    // Counts try calls, refused ones included; createCalls counts the create operations, which the
    // tests expect the manager never to reach.
    int tryCalls = 0;
    int createCalls = 0;
    // Raw pointer to the last URI received; the tests only compare it.
    IURI* lastURI = nullptr;
    // Stays -1 for input requests, which pass no open mode.
    int32_t lastShareMode = -1;
    int32_t lastOpenMode = -1;
    bool lastDeleteOnClose = false;
    // The last stream handed out, kept so a test can compare it with what the manager returned.
    P<CMemoryIOStream> lastStream;

    // The memory stream from serve converts to each requested interface, so one stream type serves
    // all nine kinds.
    P<IInStream> tryCreateInStream(IURI* uri, int32_t share) override { return serve(uri, share); }
    // Create operations only count and return a fresh stream.
    P<IInStream> createInStream(IURI*, int32_t) override { return created(); }
    P<IResetableInStream> tryCreateResetableInStream(IURI* uri, int32_t share) override {
        return serve(uri, share);
    }
    P<IResetableInStream> createResetableInStream(IURI*, int32_t) override { return created(); }
    P<ISeekableInStream> tryCreateSeekableInStream(IURI* uri, int32_t share) override {
        if (refuseSeekableIn) {
            ++tryCalls;
            return nullptr;
        }
        return serve(uri, share);
    }
    P<ISeekableInStream> createSeekableInStream(IURI*, int32_t) override { return created(); }

    P<IOutStream> tryCreateOutStream(IURI* uri, int32_t share, int32_t open, bool del) override {
        return serve(uri, share, open, del);
    }
    P<IOutStream> createOutStream(IURI*, int32_t, int32_t, bool) override { return created(); }
    P<IResetableOutStream> tryCreateResetableOutStream(IURI* uri, int32_t share, int32_t open,
                                                       bool del) override {
        return serve(uri, share, open, del);
    }
    P<IResetableOutStream> createResetableOutStream(IURI*, int32_t, int32_t, bool) override {
        return created();
    }
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI* uri, int32_t share, int32_t open,
                                                     bool del) override {
        return serve(uri, share, open, del);
    }
    P<ISeekableOutStream> createSeekableOutStream(IURI*, int32_t, int32_t, bool) override {
        return created();
    }
    P<IIOStream> tryCreateIOStream(IURI* uri, int32_t share, int32_t open, bool del) override {
        return serve(uri, share, open, del);
    }
    P<IIOStream> createIOStream(IURI*, int32_t, int32_t, bool) override { return created(); }
    P<IResetableIOStream> tryCreateResetableIOStream(IURI* uri, int32_t share, int32_t open,
                                                     bool del) override {
        return serve(uri, share, open, del);
    }
    P<IResetableIOStream> createResetableIOStream(IURI*, int32_t, int32_t, bool) override {
        return created();
    }
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI* uri, int32_t share, int32_t open,
                                                   bool del) override {
        return serve(uri, share, open, del);
    }
    P<ISeekableIOStream> createSeekableIOStream(IURI*, int32_t, int32_t, bool) override {
        return created();
    }

private:
    // The call is recorded before onTry and throwOnTry act, so counts and arguments are set even
    // when the call throws; input kinds leave open at -1 and del at false.
    P<CMemoryIOStream> serve(IURI* uri, int32_t share, int32_t open = -1, bool del = false) {
        ++tryCalls;
        lastURI = uri;
        lastShareMode = share;
        lastOpenMode = open;
        lastDeleteOnClose = del;
        if (onTry) onTry();
        if (throwOnTry) throw CError(String("factory failed"));
        // A new stream per call, so comparing pointers tells which call produced a result.
        lastStream = createMemoryIOStream(nullptr);
        return lastStream;
    }
    P<CMemoryIOStream> created() {
        ++createCalls;
        return createMemoryIOStream(nullptr);
    }

    bool* m_destroyed;
};

P<CFakeFactory> makeFake() { return createObject<CFakeFactory>(__FILE__, __LINE__); }

P<CStreamManager> makeManager() { return createObject<CStreamManager>(__FILE__, __LINE__); }

// The file name item.bin is what the not-found message is checked for.
P<IURI> testURI() { return createObject<CURI>(__FILE__, __LINE__, String("mem:/data/item.bin")); }

// One request of every stream kind, by its try or create operation.
struct KindCase {
    const char* name;
    // Both take the factory interface, so the same case runs against a manager or a plain factory.
    std::function<P<IBase>(IStreamFactory*, IURI*)> tryCreate;
    std::function<P<IBase>(IStreamFactory*, IURI*)> create;
};

const std::vector<KindCase>& kindCases() {
    // Built once; input kinds pass share 1, while output and io kinds pass share 0, open 2 and
    // delete on close true.
    static const std::vector<KindCase> cases = {
        {"in", [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateInStream(u, 1); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createInStream(u, 1); }},
        {"resetable in",
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateResetableInStream(u, 1); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createResetableInStream(u, 1); }},
        {"seekable in",
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateSeekableInStream(u, 1); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createSeekableInStream(u, 1); }},
        {"out",
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateOutStream(u, 0, 2, true); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createOutStream(u, 0, 2, true); }},
        {"resetable out",
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->tryCreateResetableOutStream(u, 0, 2, true);
         },
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->createResetableOutStream(u, 0, 2, true);
         }},
        {"seekable out",
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->tryCreateSeekableOutStream(u, 0, 2, true);
         },
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->createSeekableOutStream(u, 0, 2, true);
         }},
        {"io",
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateIOStream(u, 0, 2, true); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createIOStream(u, 0, 2, true); }},
        {"resetable io",
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->tryCreateResetableIOStream(u, 0, 2, true);
         },
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->createResetableIOStream(u, 0, 2, true);
         }},
        {"seekable io",
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->tryCreateSeekableIOStream(u, 0, 2, true);
         },
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->createSeekableIOStream(u, 0, 2, true);
         }},
    };
    return cases;
}

TEST(StreamManagerTest, WithoutFactoriesTryGivesNullAndCreateThrowsFileNotFound) {
    P<CStreamManager> manager = makeManager();
    P<IURI> uri = testURI();
    // The expected text comes from building the same error, so the message is not written out
    // here; it must at least name the file.
    const std::string expected = contractText(CFileNotFoundError(uri).getMessage());
    EXPECT_NE(std::string::npos, expected.find("item.bin"));
    for (const KindCase& kind : kindCases()) {
        SCOPED_TRACE(kind.name);
        // The manager is passed where a factory is expected, since it offers the same try and
        // create operations.
        EXPECT_FALSE(kind.tryCreate(manager, uri));
        try {
            kind.create(manager, uri);
            ADD_FAILURE() << "create did not throw";
        } catch (const CFileNotFoundError& error) {
            EXPECT_EQ(expected, contractText(error.getMessage()));
            EXPECT_EQ("FileNotFoundError", contractText(error.getTitle()));
        }
    }
}

TEST(StreamManagerTest, EveryKindComesFromTheFactoryWithTheCallersArguments) {
    P<CStreamManager> manager = makeManager();
    P<CFakeFactory> factory = makeFake();
    manager->registerFactory(factory);
    P<IURI> uri = testURI();
    for (const KindCase& kind : kindCases()) {
        SCOPED_TRACE(kind.name);
        // Cleared first so the pointer comparison cannot match a stream left over from the
        // previous kind.
        factory->lastStream = nullptr;
        P<IBase> stream = kind.tryCreate(manager, uri);
        ASSERT_TRUE(stream);
        EXPECT_EQ(static_cast<IBase*>(factory->lastStream.get()), stream.get());
        EXPECT_EQ(uri.get(), factory->lastURI);
        // A create on the manager is also served by the factory's try operation, so lastStream is
        // updated again.
        P<IBase> created = kind.create(manager, uri);
        EXPECT_EQ(static_cast<IBase*>(factory->lastStream.get()), created.get());
    }
    // The manager only ever uses the factories' try operations.
    EXPECT_EQ(0, factory->createCalls);
    // Nine kinds with one try and one create request each make 9 × 2 = 18 try calls.
    EXPECT_EQ(18, factory->tryCalls);
}

TEST(StreamManagerTest, ModesArePassedUnchanged) {
    P<CStreamManager> manager = makeManager();
    P<CFakeFactory> factory = makeFake();
    manager->registerFactory(factory);
    P<IURI> uri = testURI();
    // Share 2, open 3 and false must reach the factory exactly as given.
    manager->createOutStream(uri, 2, 3, false);
    EXPECT_EQ(2, factory->lastShareMode);
    EXPECT_EQ(3, factory->lastOpenMode);
    EXPECT_FALSE(factory->lastDeleteOnClose);
    manager->tryCreateSeekableIOStream(uri, 1, 1, true);
    EXPECT_EQ(1, factory->lastShareMode);
    EXPECT_EQ(1, factory->lastOpenMode);
    EXPECT_TRUE(factory->lastDeleteOnClose);
    // An input request carries only the share mode.
    manager->tryCreateInStream(uri, 0);
    EXPECT_EQ(0, factory->lastShareMode);
}

TEST(StreamManagerTest, FirstRegisteredFactoryAnswersUntilItIsUnregistered) {
    P<CStreamManager> manager = makeManager();
    P<CFakeFactory> first = makeFake();
    P<CFakeFactory> second = makeFake();
    manager->registerFactory(first);
    manager->registerFactory(second);
    P<IURI> uri = testURI();

    P<IInStream> stream = manager->createInStream(uri, 1);
    EXPECT_EQ(static_cast<IInStream*>(first->lastStream.get()), stream.get());
    // The first factory answered, so the second was never asked.
    EXPECT_EQ(0, second->tryCalls);

    manager->unregisterFactory(first);
    // With the first one gone, the next in order answers.
    stream = manager->createInStream(uri, 1);
    EXPECT_EQ(static_cast<IInStream*>(second->lastStream.get()), stream.get());
}

TEST(StreamManagerTest, FactoryRefusingSeekableInputIsSkippedForThatKindOnly) {
    P<CStreamManager> manager = makeManager();
    P<CFakeFactory> partial = makeFake();
    partial->refuseSeekableIn = true;
    P<CFakeFactory> full = makeFake();
    manager->registerFactory(partial);
    manager->registerFactory(full);
    P<IURI> uri = testURI();

    P<ISeekableInStream> seekable = manager->createSeekableInStream(uri, 1);
    EXPECT_EQ(static_cast<ISeekableInStream*>(full->lastStream.get()), seekable.get());
    // The refusing factory was asked once, then the next one answered.
    EXPECT_EQ(1, partial->tryCalls);

    // The refusal holds only for the seekable input kind; plain and resetable input still come
    // from the first factory.
    P<IInStream> plain = manager->createInStream(uri, 1);
    EXPECT_EQ(static_cast<IInStream*>(partial->lastStream.get()), plain.get());
    P<IResetableInStream> resetable = manager->createResetableInStream(uri, 1);
    EXPECT_EQ(static_cast<IResetableInStream*>(partial->lastStream.get()), resetable.get());
}

TEST(StreamManagerTest, ListGrowsByTenAndKeepsTheRegistrationOrder) {
    P<CStreamManager> manager = makeManager();
    // A new manager starts with capacity 0 and grows in steps of ten: 10 for the first ten
    // registrations, 20 from the eleventh.
    EXPECT_EQ(0, manager->getFactoryCapacity());
    std::vector<P<CFakeFactory>> factories;
    const int expectedCapacity[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20, 20};
    for (int i = 0; i < 12; ++i) {
        factories.push_back(makeFake());
        manager->registerFactory(factories.back());
        EXPECT_EQ(i + 1, manager->getFactoryCount());
        EXPECT_EQ(expectedCapacity[i], manager->getFactoryCapacity()) << "after " << i + 1;
    }
    P<IURI> uri = testURI();
    // Each round the earliest factory still registered answers and is then removed, so factory i
    // answers round i.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        P<IInStream> stream = manager->tryCreateInStream(uri, 1);
        EXPECT_EQ(static_cast<IInStream*>(factories[i]->lastStream.get()), stream.get());
        manager->unregisterFactory(factories[i]);
    }
    EXPECT_EQ(0, manager->getFactoryCount());
    EXPECT_FALSE(manager->tryCreateInStream(uri, 1));
}

TEST(StreamManagerTest, UnregisteringATwiceRegisteredFactoryRemovesTheFirstEntryOnly) {
    P<CStreamManager> manager = makeManager();
    P<CFakeFactory> twice = makeFake();
    P<CFakeFactory> other = makeFake();
    manager->registerFactory(twice);
    manager->registerFactory(other);
    manager->registerFactory(twice);
    EXPECT_EQ(3, manager->getFactoryCount());
    P<IURI> uri = testURI();

    // Only the first entry of the doubly registered factory goes, so the other one now comes
    // first; once it is removed, the remaining second entry answers.
    manager->unregisterFactory(twice);
    EXPECT_EQ(2, manager->getFactoryCount());
    P<IInStream> stream = manager->tryCreateInStream(uri, 1);
    EXPECT_EQ(static_cast<IInStream*>(other->lastStream.get()), stream.get());

    manager->unregisterFactory(other);
    stream = manager->tryCreateInStream(uri, 1);
    EXPECT_EQ(static_cast<IInStream*>(twice->lastStream.get()), stream.get());

    manager->unregisterFactory(twice);
    EXPECT_EQ(0, manager->getFactoryCount());
    EXPECT_FALSE(manager->tryCreateInStream(uri, 1));
}

TEST(StreamManagerTest, UnregisteringAnUnknownFactoryIsIgnored) {
    P<CStreamManager> manager = makeManager();
    P<CFakeFactory> registered = makeFake();
    P<CFakeFactory> stranger = makeFake();
    // Unregistering a factory that is not in the list, or null, changes nothing, whether the list
    // is empty or not.
    manager->unregisterFactory(stranger);
    manager->unregisterFactory(nullptr);
    manager->registerFactory(registered);
    manager->unregisterFactory(stranger);
    EXPECT_EQ(1, manager->getFactoryCount());
    EXPECT_TRUE(manager->tryCreateInStream(testURI(), 1));
}

TEST(StreamManagerTest, ManagerKeepsItsFactoriesAliveWhileItLives) {
    P<CStreamManager> manager = makeManager();
    bool destroyed = false;
    {
        // The test's reference ends with the block, so only the manager's reference keeps the
        // factory alive.
        P<CFakeFactory> factory = createObject<CFakeFactory>(__FILE__, __LINE__, &destroyed);
        manager->registerFactory(factory);
    }
    EXPECT_FALSE(destroyed);
    ASSERT_TRUE(manager->tryCreateInStream(testURI(), 1));
    EXPECT_EQ(1, manager->getFactoryCount());
    // Releasing the manager releases its factories with it.
    manager = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST(StreamManagerTest, UnregisterReleasesTheManagersReference) {
    P<CStreamManager> manager = makeManager();
    bool destroyed = false;
    CFakeFactory* raw = nullptr;
    {
        P<CFakeFactory> factory = createObject<CFakeFactory>(__FILE__, __LINE__, &destroyed);
        raw = factory.get();
        manager->registerFactory(factory);
    }
    // A raw pointer is enough to unregister; the manager held the last reference, so the factory
    // is destroyed at once.
    manager->unregisterFactory(raw);
    EXPECT_TRUE(destroyed);
}

TEST(StreamManagerTest, FactoryThatThrowsEndsTheSearch) {
    P<CStreamManager> manager = makeManager();
    P<CFakeFactory> failing = makeFake();
    failing->throwOnTry = true;
    P<CFakeFactory> later = makeFake();
    manager->registerFactory(failing);
    manager->registerFactory(later);
    P<IURI> uri = testURI();
    // A factory's exception passes through tryCreate to the caller instead of becoming null.
    try {
        manager->tryCreateInStream(uri, 1);
        FAIL() << "the factory's error did not reach the caller";
    } catch (const CError& error) {
        EXPECT_EQ("factory failed", contractText(error.getMessage()));
    }
    // Create requests behave the same, and the later factory is never asked.
    EXPECT_THROW(manager->createIOStream(uri, 0, 2, false), CError);
    EXPECT_EQ(0, later->tryCalls);
}

TEST(StreamManagerTest, FactoryMayCallBackIntoTheManager) {
    P<CStreamManager> manager = makeManager();
    P<CFakeFactory> outer = makeFake();
    P<CFakeFactory> inner = makeFake();
    P<IURI> uri = testURI();
    bool nested = false;
    // Runs during the first try call only: it registers inner and removes outer while outer is
    // answering.
    outer->onTry = [&] {
        if (nested) return;
        nested = true;
        // Same thread: the recursive lock lets the factory change the list.
        manager->registerFactory(inner);
        manager->unregisterFactory(outer);
    };
    manager->registerFactory(outer);
    P<IInStream> stream = manager->tryCreateInStream(uri, 1);
    // The call in progress still returns outer's stream; the changed list, now holding inner
    // alone, serves the next call.
    EXPECT_EQ(static_cast<IInStream*>(outer->lastStream.get()), stream.get());
    EXPECT_EQ(1, manager->getFactoryCount());
    stream = manager->tryCreateInStream(uri, 1);
    EXPECT_EQ(static_cast<IInStream*>(inner->lastStream.get()), stream.get());
}

TEST(StreamManagerTest, ProcessWideManagerIsOneObjectAndServesNoOtherSchemes) {
    // Every call returns the same process-wide manager.
    const P<IStreamManager>& first = getStreamManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), getStreamManager().get());
    P<IURI> web = createObject<CURI>(__FILE__, __LINE__, String("http://example.invalid/a.txt"));
    // The http URI is not served: try gives null and openStream throws CFileNotFoundError.
    EXPECT_FALSE(first->tryCreateInStream(web, 1));
    EXPECT_THROW(openStream(web, 1), CFileNotFoundError);
}

} // namespace
} // namespace peru
