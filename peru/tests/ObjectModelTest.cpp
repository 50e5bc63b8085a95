/*
 * Tests the reference-counted object model: strong P pointers, const PC pointers, PFrail pointers
 * that hold a count only when built as strong, cast/tryCast interface lookup through
 * supportsInterface with its delegate and delegate list, toString, and the atomic counter helpers.
 * The probe classes bump a caller-owned int when destroyed, so each test checks reference counts
 * and that counter at fixed points. The last test shares probes across threads, released together
 * by an atomic flag, to check that concurrent copies and releases destroy each object exactly
 * once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "peru/CCastError.h"
#include "peru/CObject.h"
#include "peru/IComparable.h"
#include "peru/P.h"
#include "peru/PFrail.h"
#include "peru/atomic.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru {
namespace {

// Counts destructions so tests can see an object die exactly once.
class CProbe : public CObject {
public:
    // The int must outlive the probe, because the destructor writes through this pointer.
    explicit CProbe(int* destroyed) : m_destroyed(destroyed) {}
    ~CProbe() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Wraps itself in a P during its own destruction.
class CSelfReferencingProbe : public CObject {
public:
    explicit CSelfReferencingProbe(int* destroyed) : m_destroyed(destroyed) {}
    // The count is expected to read DESTROYING_COUNT + 1 inside the destructor, so taking a P to a
    // dying object adds one to the destroying marker. Releasing it at the inner brace must not
    // start a second destruction, which the destroyed counter reaching exactly 1 confirms.
    ~CSelfReferencingProbe() override {
        {
            P<CSelfReferencingProbe> self(this);
            EXPECT_EQ(CReferencable::DESTROYING_COUNT + 1, self->getRefCount());
        }
        ++*m_destroyed;
    }

private:
    int* m_destroyed;
};

// Virtual inheritance keeps IBase a single shared base, so the conversion of a CBoth to IBase is
// unambiguous and cast<IBase> can be compared against it.
class IFirst : public virtual IBase {
public:
    virtual int first() const = 0;
};
class ISecond : public virtual IBase {
public:
    virtual int second() const = 0;
};

class CBoth : public CObject, public IFirst, public ISecond {
public:
    int first() const override { return 1; }
    int second() const override { return 2; }
};

class COnlyFirst : public CObject, public IFirst {
public:
    int first() const override { return 10; }
};

// Answers casts with a delegate and/or a list of further objects to try.
class CDelegating : public CObject, public IFirst {
public:
    // Values handed back by supportsInterface: a delegate, the head of a linked DelegateEntry
    // chain, and whether any cast is allowed at all.
    IBase* delegate = nullptr;
    DelegateEntry* list = nullptr;
    bool allow = true;

    int first() const override { return 100; }
    // Ignores the requested type and answers every query the same way; with allow false even casts
    // to interfaces the object implements fail.
    bool supportsInterface(const std::type_info&, IBase** outDelegate,
                           DelegateEntry** outList) const override {
        *outDelegate = delegate;
        *outList = list;
        return allow;
    }
};

// createObject returns a count of 1 and the copy raises it to 2; both references end at the brace,
// and the object is destroyed once, not twice.
TEST(ObjectModel, NewObjectIsHeldOnceAndDestroyedOnce) {
    int destroyed = 0;
    {
        P<CProbe> first = createObject<CProbe>(__FILE__, __LINE__, &destroyed);
        EXPECT_EQ(1, first->getRefCount());
        P<CProbe> second = first;
        EXPECT_EQ(2, first->getRefCount());
    }
    EXPECT_EQ(1, destroyed);
}

TEST(ObjectModel, SelfAssignmentKeepsObjectAlive) {
    int destroyed = 0;
    P<CProbe> probe = createObject<CProbe>(__FILE__, __LINE__, &destroyed);
    P<CProbe>& alias = probe;
    // Assigning a pointer to itself through a reference must leave the count at 1 and must not
    // destroy the object.
    probe = alias;
    EXPECT_EQ(1, probe->getRefCount());
    EXPECT_EQ(0, destroyed);
}

TEST(ObjectModel, MoveLeavesSourceNullWithoutCountChange) {
    int destroyed = 0;
    P<CProbe> source = createObject<CProbe>(__FILE__, __LINE__, &destroyed);
    CProbe* object = source.get();
    // Moving into a P of a base interface hands over the reference: the source becomes null and
    // the count stays 1.
    P<IBase> target = std::move(source);
    EXPECT_TRUE(source.isNull());
    EXPECT_EQ(object, tryCast<CProbe>(target.get()));
    EXPECT_EQ(1, object->getRefCount());
    // Dropping the only reference destroys the object right away.
    target = nullptr;
    EXPECT_EQ(1, destroyed);
}

TEST(ObjectModel, ConvertingAssignmentReleasesOldObject) {
    int destroyed = 0;
    P<IBase> holder = createObject<CProbe>(__FILE__, __LINE__, &destroyed);
    P<CProbe> other = createObject<CProbe>(__FILE__, __LINE__, &destroyed);
    // The holder releases its first probe, which dies (destroyed 1), and takes a second reference
    // to other's probe, giving a count of 2.
    holder = other;
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(2, other->getRefCount());
}

TEST(ObjectModel, ConstPointerSharesTheCount) {
    int destroyed = 0;
    P<CProbe> probe = createObject<CProbe>(__FILE__, __LINE__, &destroyed);
    {
        // A const pointer adds to the same count as P and gives its reference back at the end of
        // scope.
        PC<IBase> constant(probe);
        EXPECT_EQ(2, probe->getRefCount());
    }
    EXPECT_EQ(1, probe->getRefCount());
}

TEST(ObjectModel, DestructorMayReferenceTheDyingObject) {
    int destroyed = 0;
    // The returned P is a temporary that dies at the end of this statement, so the object is
    // destroyed before the check.
    createObject<CSelfReferencingProbe>(__FILE__, __LINE__, &destroyed);
    EXPECT_EQ(1, destroyed);
}

TEST(ObjectModel, FrailPointerOwnsOnlyWhenStrong) {
    int destroyed = 0;
    P<CProbe> probe = createObject<CProbe>(__FILE__, __LINE__, &destroyed);
    {
        // A PFrail built without the strong flag only observes, so neither it nor its copy changes
        // the count of 1.
        PFrail<IBase> observing(probe.get());
        EXPECT_FALSE(observing.isStrong());
        PFrail<IBase> copy = observing;
        EXPECT_EQ(1, probe->getRefCount());
    }
    {
        // A strong PFrail and its copy each hold a reference: 1 + 2 = 3.
        PFrail<IBase> owning(probe.get(), true);
        PFrail<IBase> copy = owning;
        EXPECT_EQ(3, probe->getRefCount());
    }
    EXPECT_EQ(1, probe->getRefCount());
    // A default PFrail holds null yet reports itself as strong.
    PFrail<IBase> empty;
    EXPECT_TRUE(empty.isStrong());
    EXPECT_EQ(nullptr, empty.get());
}

TEST(ObjectModel, CastsOfNullYieldNull) {
    EXPECT_EQ(nullptr, tryCast<IFirst>(static_cast<IBase*>(nullptr)));
    // cast, unlike a refused cast, does not throw for a null source.
    EXPECT_NO_THROW(EXPECT_EQ(nullptr, cast<IFirst>(static_cast<IBase*>(nullptr))));
}

TEST(ObjectModel, CastsBetweenInterfacesOfOneObject) {
    P<CBoth> both = createObject<CBoth>(__FILE__, __LINE__);
    IFirst* first = both.get();
    // Cross-cast between two sibling interfaces of one object; none of these casts changes the
    // count.
    ISecond* second = cast<ISecond>(first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, second->second());
    EXPECT_EQ(static_cast<IBase*>(both.get()), cast<IBase>(first));
    EXPECT_EQ(1, both->getRefCount());
}

TEST(ObjectModel, RefusedCastYieldsNullOrThrowsCastError) {
    P<COnlyFirst> only = createObject<COnlyFirst>(__FILE__, __LINE__);
    EXPECT_EQ(nullptr, tryCast<ISecond>(only.get()));
    try {
        cast<ISecond>(only.get());
        FAIL() << "cast must throw";
    } catch (const CCastError& error) {
        // The message names the dynamic class of the source and the requested type, in the form
        // shown here.
        EXPECT_TRUE(error.getMessage() ==
                    String("Error casting a 'class peru::(anonymous namespace)::COnlyFirst' "
                           "object to 'class peru::(anonymous namespace)::ISecond'."));
        EXPECT_TRUE(error.getTitle() == String("Cast error"));
    }
}

TEST(ObjectModel, DelegateReplacesObjectOnlyWhenFollowed) {
    P<COnlyFirst> delegate = createObject<COnlyFirst>(__FILE__, __LINE__);
    P<CDelegating> object = createObject<CDelegating>(__FILE__, __LINE__);
    object->delegate = delegate.get();
    // Following the delegate returns COnlyFirst's answer (10); without it the object answers for
    // itself (100).
    EXPECT_EQ(10, tryCast<IFirst>(object.get(), true)->first());
    EXPECT_EQ(100, tryCast<IFirst>(object.get(), false)->first());
}

TEST(ObjectModel, DelegateListIsTriedInOrderWithoutFollowingTheirDelegates) {
    P<COnlyFirst> onlyFirst = createObject<COnlyFirst>(__FILE__, __LINE__);
    P<CBoth> both = createObject<CBoth>(__FILE__, __LINE__);
    P<CDelegating> inner = createObject<CDelegating>(__FILE__, __LINE__);
    inner->delegate = both.get();  // must not be followed from a list entry
    // Chain firstEntry -> middle -> last. For ISecond: onlyFirst lacks it, inner lacks it and its
    // delegate both is not followed, so the match is last, i.e. both.
    DelegateEntry last{both.get(), nullptr};
    DelegateEntry middle{inner.get(), &last};
    DelegateEntry firstEntry{onlyFirst.get(), &middle};
    P<CDelegating> object = createObject<CDelegating>(__FILE__, __LINE__);
    object->list = &firstEntry;
    EXPECT_EQ(static_cast<ISecond*>(both.get()), tryCast<ISecond>(object.get()));
    // The object implements IFirst itself, so it wins before the list is consulted, even though
    // onlyFirst also offers IFirst.
    EXPECT_EQ(static_cast<IFirst*>(object.get()), tryCast<IFirst>(object.get()));
}

TEST(ObjectModel, RefusingObjectCannotBeCastEvenToItsOwnInterface) {
    P<CDelegating> object = createObject<CDelegating>(__FILE__, __LINE__);
    object->allow = false;
    EXPECT_EQ(nullptr, tryCast<IFirst>(object.get()));
    // A refusal also blocks the cast to IBase.
    EXPECT_THROW(cast<IBase>(object.get()), CCastError);
}

TEST(ObjectModel, ToStringNamesTheDynamicClass) {
    P<IFirst> object = createObject<COnlyFirst>(__FILE__, __LINE__);
    // toString gives the dynamic class name followed by " object".
    EXPECT_TRUE(object->toString() ==
                String("class peru::(anonymous namespace)::COnlyFirst object"));
}

TEST(ObjectModel, AtomicCounterOperations) {
    int32_t value = 1;
    // atomicDecrement reports whether the value is still nonzero: 1 -> 0 gives false.
    EXPECT_FALSE(atomicDecrement(value));
    EXPECT_EQ(0, value);
    value = 2;
    EXPECT_TRUE(atomicDecrement(value));
    // Trace: 2 is decremented to 1; exchangeAdd returns the old 1 and leaves 5, so 1 + 4 = 5;
    // subtracting 5 gives 0; incrementing gives 1.
    EXPECT_EQ(5, atomicExchangeAdd(value, 4) + 4);
    atomicSubtract(value, 5);
    EXPECT_EQ(0, value);
    atomicIncrement(value);
    EXPECT_EQ(1, value);
}

// Many threads copy and drop references to shared objects; each object must
// die exactly once, after the last reference (checked under ASan).
TEST(ObjectModel, ReferencesSharedBetweenThreadsDestroyOnce) {
    constexpr int objectCount = 64;
    constexpr int threadCount = 8;
    int destroyed = 0;
    std::vector<P<CProbe>> shared;
    for (int i = 0; i < objectCount; ++i) {
        shared.push_back(createObject<CProbe>(__FILE__, __LINE__, &destroyed));
    }
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread gets its own copy of the vector before the main thread clears it, so only
        // worker threads hold references once go is set.
        std::vector<P<CProbe>> mine = shared;
        threads.emplace_back([mine = std::move(mine), &go]() mutable {
            while (!go) std::this_thread::yield();
            for (int round = 0; round < 2000; ++round) {
                // 2000 rounds over 64 objects touches each object about 31 times per thread. Each
                // round adds three references and drops them at the brace.
                P<CProbe> copy = mine[static_cast<size_t>(round) % mine.size()];
                P<IBase> asBase = copy;
                PFrail<IBase> frail(asBase.get(), true);
            }
            mine.clear();
        });
    }
    // Clearing before go means the last release of each object happens on whichever worker drops
    // it last. destroyed is read only after every join.
    shared.clear();
    go = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(objectCount, destroyed);
}

} // namespace
} // namespace peru
