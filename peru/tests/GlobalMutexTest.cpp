// Global mutexes: exclusion between objects of one name, threads and
// processes, recursion, time-outs, a dead owner, and names the system refuses.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "peru/CException.h"
#include "peru/IMutex.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CMutexFactory.h"
#include "environmentTestSupport.h"
#include "tempFolderTestSupport.h"

namespace peru::win32 {
namespace {

using Clock = std::chrono::steady_clock;

// Points the run-time folder at a fresh temporary folder for the test.
class GlobalMutexTest : public ::testing::Test {
protected:
    // Creates a named mutex from the fixture's factory.
    P<IMutex> global(const String& name) { return factory->createGlobalMutex(name); }

    // Whether another thread gets the mutex within the time-out.
    static bool otherThreadGets(IMutex* mutex, int32_t timeout = 0) {
        // The check runs on a separate thread because the mutexes are recursive, so the owner's
        // own tryLock would succeed. Joining before returning ensures the thread has written got;
        // a zero time-out only tries once.
        bool got = false;
        std::thread other([&] {
            got = mutex->tryLock(timeout);
            if (got) mutex->unlock();
        });
        other.join();
        return got;
    }

    // Members start in declaration order: the temporary folder, then the variable pointing at it,
    // then the factory, so the factory is created with the variable already set. They end in
    // reverse order.
    test::TempFolder runtime;
    test::ScopedEnvironmentVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.path().string()};
    P<CMutexFactory> factory = createObject<CMutexFactory>(__FILE__, __LINE__);
};

TEST_F(GlobalMutexTest, FreeMutexesOfBothKindsAreTakenAtOnce) {
    for (P<IMutex> mutex : {factory->createMutex(), global("free")}) {
        EXPECT_TRUE(mutex->tryLock(0));
        mutex->unlock();
    }
}

// Two locks by one thread need two unlocks before another thread can take the mutex.
TEST_F(GlobalMutexTest, OwnerLocksTwiceAndOthersWaitForBothUnlocks) {
    for (P<IMutex> mutex : {factory->createMutex(), global("twice")}) {
        mutex->lock();
        EXPECT_TRUE(mutex->tryLock(0));
        mutex->unlock();
        EXPECT_FALSE(otherThreadGets(mutex.get()));
        mutex->unlock();
        EXPECT_TRUE(otherThreadGets(mutex.get()));
    }
}

TEST_F(GlobalMutexTest, ProcessMutexNeverWaitsWhateverTheTimeOut) {
    P<IMutex> mutex = factory->createMutex();
    mutex->lock();
    const auto start = Clock::now();
    // The process mutex refuses another thread at once, even with a 60 s time-out; 30 s is the
    // bound the test allows.
    EXPECT_FALSE(otherThreadGets(mutex.get(), 60000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    mutex->unlock();
}

TEST_F(GlobalMutexTest, ObjectsOfOneNameExcludeEachOtherButOneThreadMayHoldBoth) {
    P<IMutex> first = global("shared name");
    P<IMutex> second = global("shared name");
    first->lock();
    // The same thread takes a second object of the same name while holding the first, but other
    // threads stay out until both are unlocked.
    EXPECT_TRUE(second->tryLock(0));
    EXPECT_FALSE(otherThreadGets(second.get(), 20));
    second->unlock();
    EXPECT_FALSE(otherThreadGets(second.get()));
    first->unlock();
    EXPECT_TRUE(otherThreadGets(second.get()));
}

TEST_F(GlobalMutexTest, DifferentNamesAreIndependent) {
    P<IMutex> a = global("Global\\a");
    // These two names are treated as different, so a prefix does not map them to one mutex.
    P<IMutex> b = global("Local\\a");
    a->lock();
    EXPECT_TRUE(otherThreadGets(b.get()));
    a->unlock();
}

TEST_F(GlobalMutexTest, TryLockWaitsForAReleaseWithinItsTimeOut) {
    P<IMutex> mutex = global("handover");
    mutex->lock();
    bool got = false;
    std::thread waiter([&] {
        got = mutex->tryLock(30000);
        if (got) mutex->unlock();
    });
    // The pause makes it likely the waiter is already waiting when the unlock comes; with a 30 s
    // time-out it gets the mutex either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    mutex->unlock();
    waiter.join();
    EXPECT_TRUE(got);
}

TEST_F(GlobalMutexTest, UnlockByAThreadThatDoesNotOwnItChangesNothing) {
    P<IMutex> mutex = global("owned");
    mutex->lock();
    // The other thread's unlock has no effect, so the owner still holds the mutex and must unlock
    // it itself.
    std::thread([&] { mutex->unlock(); }).join();
    EXPECT_FALSE(otherThreadGets(mutex.get()));
    mutex->unlock();
}

// A child process takes the mutex and reports it through a pipe, then holds
// it until it is killed or told to go.
class HoldingChild {
public:
    explicit HoldingChild(const char* name) {
        int ready[2];
        // The pipe reports to the parent that the child holds the lock.
        if (pipe(ready) != 0) throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            P<IMutex> mutex = createObject<CMutexFactory>(__FILE__, __LINE__)->createGlobalMutex(name);
            mutex->lock();
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            // The child never returns into test code; only SIGKILL ends it.
            for (;;) pause();
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent closed its write end just before, so read returns 0 if the child dies before
        // writing, and m_ready ends false instead of read blocking.
        m_ready = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~HoldingChild() { kill(); }

    bool ready() const { return m_ready; }
    void kill() {
        // m_pid is -1 after a failed fork or an earlier kill, so kill acts at most once per child.
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        // Waiting reaps the child, so it is gone, along with its hold on the mutex, before the
        // test goes on.
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

TEST_F(GlobalMutexTest, AnotherProcessHoldingTheMutexExcludesThisOne) {
    HoldingChild child("across processes");
    ASSERT_TRUE(child.ready());
    P<IMutex> mutex = global("across processes");
    const auto start = Clock::now();
    EXPECT_FALSE(mutex->tryLock(100));
    // The failed try waits out its whole 100 ms.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(GlobalMutexTest, AMutexWhoseOwnerDiedIsTakenByTheNextLock) {
    P<IMutex> mutex = global("abandoned");
    {
        HoldingChild child("abandoned");
        ASSERT_TRUE(child.ready());
        child.kill();
    }
    // The child was killed while holding the mutex. The next try takes it, and afterwards the
    // mutex locks and unlocks normally.
    EXPECT_TRUE(mutex->tryLock(5000));
    mutex->unlock();
    mutex->lock();
    mutex->unlock();
}

TEST_F(GlobalMutexTest, LockWaitsUntilTheOtherProcessEnds) {
    P<IMutex> mutex = global("waiting");
    HoldingChild child("waiting");
    ASSERT_TRUE(child.ready());
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        child.kill();
    });
    // Blocks until the killer thread ends the child after about 100 ms.
    mutex->lock();
    killer.join();
    mutex->unlock();
}

TEST_F(GlobalMutexTest, NamesAreKeptApartFromOtherFilesAndSafeAsFileNames) {
    // Names with path separators, parent references, spaces, a ".lock" ending, or nothing at all
    // must all give a usable mutex.
    const char* names[] = {"../escape", "a/b", "", "with space", "x.lock"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        P<IMutex> mutex = global(name);
        EXPECT_TRUE(mutex->tryLock(0));
        mutex->unlock();
    }
    // A name of 5000 non-ASCII characters still gives a usable mutex.
    P<IMutex> longName = global(String(std::u16string(5000, u'\u00E9').c_str()));
    EXPECT_TRUE(longName->tryLock(0));
    longName->unlock();
    // "../escape" must not have made a file beside the run-time folder.
    EXPECT_FALSE(std::filesystem::exists(runtime.path().parent_path() / "escape.lock"));
}

TEST_F(GlobalMutexTest, ANameTheSystemRefusesThrows) {
    P<IMutex> first = global("taken");  // makes the run-time folder
    // A directory placed where the lock file of "refused" would go makes that name fail.
    std::filesystem::create_directory(runtime.path() / "corvane-mutex" / "refused.lock");
    try {
        global("refused");
        FAIL() << "no exception";
    } catch (const CException& error) {
        // The message names the mutex, and the title is null.
        EXPECT_TRUE(error.getMessage() == String("Error createing global mutex refused"));
        EXPECT_TRUE(error.getTitle()->isNull());
    }
}

} // namespace
} // namespace peru::win32
