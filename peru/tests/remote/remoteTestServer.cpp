// The serving process of the remote-call tests: connects to the pipe named by
// its argument, serves the test procedures until "Quit" or the end of the
// connection, and writes the log's errors and "ended" on standard output.

#include <cstdio>

#include "peru/CLogBase.h"
#include "peru/ILogManager.h"
#include "peru/IPipeManager.h"
#include "peru/IMemoryManager.h"
#include "peru/stringConv.h"
#include "remoteTestProcedures.h"
#include "sanitizerAllocationLimit.h"

namespace {

class CStandardOutputLog : public peru::CObject, public peru::CLogBase {
public:
    void setFormat(const peru::String&, const peru::String&) override {}
    void setLogLevel(int32_t) override {}
    int32_t getLogLevel() override { return peru::LOG_LEVEL_ERROR; }
    void log(int32_t, const peru::String&, const peru::String& text, int64_t) override {
        const peru::String utf8 = peru::toUTF8String(text);
        std::printf("log: %s\n", static_cast<const char*>(utf8.getData()));
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    using namespace peru;
    if (argc != 2) return 2;
    P<IPipeClient> pipe = getGlobalObject<IPipeManager>()->createClient(String(argv[1]));
    if (!pipe->connect()) return 3;
    getLogManager()->addLog(String("peru.remote"), createObject<CStandardOutputLog>(__FILE__, __LINE__));
    P<CRemoteStreamClient> remote =
        createObject<CRemoteStreamClient>(__FILE__, __LINE__, pipe->getInStream(), pipe->getOutStream());
    remote->setMemoryManager(createMemoryManager(__FILE__, __LINE__));
    P<test::CTestTarget> target = createObject<test::CTestTarget>(__FILE__, __LINE__);
    target->remote = remote.get();
    test::addTestProcedures(*remote, target);
    while (remote->processCall()) {
    }
    std::puts("ended");
    std::fflush(stdout);
    return 0;
}
