#pragma once
// Pipe tests run in a run-time folder of their own, so parallel test
// processes never share pipe names.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "peru/CException.h"
#include "peru/IPipeManager.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "environmentTestSupport.h"
#include "tempFolderTestSupport.h"

namespace peru::test {

class PipeTest : public ::testing::Test {
protected:
    static P<IPipeManager> manager() { return getGlobalObject<IPipeManager>(); }

    // The accepted end and the connecting end of one connection.
    struct Pair {
        P<IPipeServer> server;
        P<IPipeClient> accepted;
        P<IPipeClient> client;
    };

    Pair connectedPair(const String& name = "kvf2_slave-00000001-00000002-00000003") {
        Pair pair;
        pair.server = manager()->createServer(name);
        std::thread acceptor([&]() { pair.accepted = pair.server->waitForClient(nullptr); });
        pair.client = manager()->createClient(name);
        EXPECT_TRUE(pair.server->getListeningSignal()->wait(10000));
        EXPECT_TRUE(pair.client->connect());
        acceptor.join();
        EXPECT_TRUE(pair.accepted);
        return pair;
    }

    std::string pipeFolder() const { return (runtime.path() / "corvane-pipes").string(); }

    // Waits generously for a condition another thread brings about.
    static bool eventually(const std::function<bool()>& condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    static std::string messageOf(const CException& error) {
        return static_cast<const char*>(toUTF8String(error.getMessage()).getData());
    }

    TempFolder runtime;
    ScopedEnvironmentVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.path().string()};
};

} // namespace peru::test
