// Name resolution through the process-wide resolver manager: literal
// addresses at once, names on the DNS resolver's threads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "peru/CURI.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/ILogManager.h"
#include "peru/CLogBase.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/net/CIPAddress.h"
#include "peru/net/INetNameResolverManager.h"
#include "peru/net/win32/CMXNameResolver.h"
#include "peru/win32/pathText.h"

namespace peru::net {
namespace {

// Composes a dns URI from its parts: the scheme, the host in second place and the other five parts
// null. An empty host is passed through as given.
P<CURI> dnsURI(const char* host) {
    return createObject<CURI>(__FILE__, __LINE__, String("dns"), String(host), null, null, null, null, null);
}

// Polls every 2 ms and returns false if the resolution has not finished within ten seconds.
bool waitFinished(const P<INetNameResolution>& resolution) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!resolution->isFinished()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// One row: the URI text, whether the resolution must already be finished when startResolve
// returns, and the one or two texts the address may print as.
struct ResolveCase {
    const char* uri;
    bool atOnce;
    const char* first;  // the texts the address may have
    const char* second;
};

TEST(NameResolution, Rows) {
    // Literal addresses, bare or inside a tcp or udp URI, must be finished at once. localhost may
    // come back as IPv4 or IPv6 loopback.
    const ResolveCase cases[] = {
        {"dns:127.0.0.1", true, "127.0.0.1", "127.0.0.1"},
        {"dns:::1", true, "::1", "::1"},
        {"tcp://[::1]:80", true, "::1", "::1"},
        {"udp://192.0.2.7:53", true, "192.0.2.7", "192.0.2.7"},
        {"dns:localhost", false, "127.0.0.1", "::1"},
    };
    const P<INetNameResolverManager>& manager = getGlobalObject<INetNameResolverManager>();
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.uri);
        P<INetNameResolution> resolution = manager->startResolve(CURI(String(c.uri)));
        // Checked before any waiting, since waitFinished would hide a resolution that took time.
        if (c.atOnce) {
            EXPECT_TRUE(resolution->isFinished());
        }
        ASSERT_TRUE(waitFinished(resolution));
        P<INetAddress> address = resolution->getAddress();
        ASSERT_TRUE(address);
        const std::string text = peru::win32::toUtf8(address->toString());
        EXPECT_TRUE(text == c.first || text == c.second) << text;
    }
}

TEST(NameResolution, TheHostAsAComposedURIsPath) {
    // The address is read without waiting, which works only because a literal host finishes within
    // startResolve.
    P<INetNameResolution> resolution = getGlobalObject<INetNameResolverManager>()->startResolve(*dnsURI("::1"));
    ASSERT_TRUE(resolution->getAddress());
    EXPECT_EQ("::1", peru::win32::toUtf8(resolution->getAddress()->toString()));
}

TEST(NameResolution, CancelledResolutionReleasedAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    // Twenty resolutions are cancelled right after starting, and each must be finished with no
    // address. Twenty more are dropped without cancelling. All forty must take under a second, so
    // neither cancel nor release waits for the lookup.
    for (int i = 0; i < 20; ++i) {
        P<INetNameResolution> resolution = getGlobalObject<INetNameResolverManager>()->startResolve(*dnsURI("localhost"));
        resolution->cancel();
        EXPECT_TRUE(resolution->isFinished());
        EXPECT_FALSE(resolution->getAddress());
    }
    for (int i = 0; i < 20; ++i) getGlobalObject<INetNameResolverManager>()->startResolve(*dnsURI("localhost"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(NameResolution, InvalidNameFinishesWithoutAnAddress) {
    // Read by the C library when a resolver thread first looks a name up.
    setenv("RES_OPTIONS", "timeout:1 attempts:1", 1);
    // A manager of its own, made after RES_OPTIONS is set. The reserved .invalid domain never
    // resolves, and the options limit the DNS wait to one try of one second.
    P<INetNameResolverManager> manager;
    createGlobalObject<INetNameResolverManager>(manager);
    P<INetNameResolution> resolution = manager->startResolve(*dnsURI("no-such-host.invalid"));
    ASSERT_TRUE(waitFinished(resolution));
    EXPECT_FALSE(resolution->getAddress());
}

TEST(NameResolution, EmptyHostFinishesWithoutAnAddress) {
    P<INetNameResolution> resolution = getGlobalObject<INetNameResolverManager>()->startResolve(*dnsURI(""));
    EXPECT_TRUE(resolution->isFinished());
    EXPECT_FALSE(resolution->getAddress());
}

TEST(NameResolution, UnknownSchemeIsNotSupported) {
    // mx is a scheme this manager has no resolver for, so startResolve throws instead of returning
    // a resolution.
    EXPECT_THROW(getGlobalObject<INetNameResolverManager>()->startResolve(CURI(String("mx:example.org"))),
                 CURITypeNotSupportedError);
}

// A log sink keeping each line as "component: text"; format, level and timestamp are ignored.
class CLines : public CObject, public CLogBase {
public:
    void setFormat(const String&, const String&) override {}
    void setLogLevel(int32_t) override {}
    int32_t getLogLevel() override { return 0; }
    void log(int32_t, const String& component, const String& text, int64_t) override {
        lines.push_back(peru::win32::toUtf8(component) + ": " + peru::win32::toUtf8(text));
    }
    std::vector<std::string> lines;
};

TEST(NameResolution, MailExchangerResolverResolvesNothingAndSaysSoOnce) {
    P<CLines> sink = createObject<CLines>(__FILE__, __LINE__);
    getLogManager()->addLog(String(), sink);
    P<win32::CMXNameResolver> resolver = createObject<win32::CMXNameResolver>(__FILE__, __LINE__);
    const CURI uri(String("dns:example.org"));
    EXPECT_FALSE(resolver->canResolve(uri));
    // Three resolutions, each finished at once without an address, yet the sink must hold a single
    // line: the resolver reports being unimplemented once, not per call.
    for (int i = 0; i < 3; ++i) {
        P<INetNameResolution> resolution = resolver->startResolve(uri);
        EXPECT_TRUE(resolution->isFinished());
        EXPECT_FALSE(resolution->getAddress());
    }
    getLogManager()->removeLog(String(), sink.get());
    ASSERT_EQ(1u, sink->lines.size());
    EXPECT_EQ("peru.net.win32.CMXNameResolver: not implemented", sink->lines[0]);
}

} // namespace
} // namespace peru::net
