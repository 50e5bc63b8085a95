// Remote calls between two processes over the framework's named pipe, the
// way the boxed media framework talks to its slaves: small "function" calls
// (one integer in, one out) and a 64 MiB object crossing each way. The
// serving process is this program started again with "--serve". The same
// bytes also cross the bare pipe in the same run (a second process started
// with "--raw" answers them), and the ratio of the two rates is printed.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "peru/CException.h"
#include "peru/CObject.h"
#include "peru/CStreamError.h"
#include "peru/IMemoryManager.h"
#include "peru/IPipeManager.h"
#include "peru/ISerializable.h"
#include "peru/createObject.h"
#include "peru/remote/CRemoteFunction.h"
#include "peru/remote/CRemoteStreamClient.h"
#include "peru/remote/CRemoteVarObject.h"
#include "peru/remote/TRemoteVar.h"

extern char** environ;

namespace {

using namespace peru;

constexpr int32_t OBJECT_BYTES = 64 * 1024 * 1024;

// A block of bytes as a picture envelope carries it: its size, then the
// bytes, read into the buffer the object already has.
class CBenchBlock : public CObject, public virtual ISerializable {
public:
    explicit CBenchBlock(int32_t size = 0) : m_bytes(size_t(size), 0x5A) {}
    void serialize(IDataOutStream* out) override {
        out->writeInt32(int32_t(m_bytes.size()));
        out->write(m_bytes.data(), int32_t(m_bytes.size()));
    }
    bool deserialize(IDataInStream* in) override {
        const int32_t size = in->readInt32();
        if (size < 0 || uint32_t(size) > CRemoteStreamClient::MAX_STRING_BYTES)
            throw CStreamError(String("block size out of range"));
        m_bytes.resize(size_t(size));
        in->read(m_bytes.data(), size);
        return true;
    }
    std::vector<uint8_t> m_bytes;
};

// value + 1
class CAddFunction : public CRemoteFunction {
public:
    explicit CAddFunction(int32_t value = 0)
        : CRemoteFunction(String("add")), m_value(addParameter<CRemoteVarInteger>(String("value"), value)) {}
    void execute() override { m_result->setValue(m_value->getValue() + 1); }
    P<CRemoteVarInteger> m_value;
    P<CRemoteVarInteger> m_result = addResult<CRemoteVarInteger>(String("Result"));
};

// Takes a block, answers its size.
class CTakeFunction : public CRemoteFunction {
public:
    explicit CTakeFunction(const P<ISerializable>& block)
        : CRemoteFunction(String("take")), m_block(addParameter<CRemoteVarObject>(String("block"), block)) {}
    void execute() override {
        auto* block = dynamic_cast<CBenchBlock*>(m_block->getValue().get());
        m_result->setValue(block ? int32_t(block->m_bytes.size()) : -1);
    }
    P<CRemoteVarObject> m_block;
    P<CRemoteVarInteger> m_result = addResult<CRemoteVarInteger>(String("Result"));
};

// Answers a block; the caller presets the one to fill.
class CGiveFunction : public CRemoteFunction {
public:
    explicit CGiveFunction(const P<ISerializable>& block)
        : CRemoteFunction(String("give")), m_result(addResult<CRemoteVarObject>(String("Result"), block)) {}
    void execute() override { m_result->setValue(m_result->getTarget()); }
    P<CRemoteVarObject> m_result;
};

int serveRemote(const P<IPipeClient>& pipe) {
    P<CRemoteStreamClient> remote =
        createObject<CRemoteStreamClient>(__FILE__, __LINE__, pipe->getInStream(), pipe->getOutStream());
    remote->setMemoryManager(createMemoryManager(__FILE__, __LINE__));
    P<ISerializable> received = createObject<CBenchBlock>(__FILE__, __LINE__);
    P<ISerializable> sent = createObject<CBenchBlock>(__FILE__, __LINE__, OBJECT_BYTES);
    remote->addProcedure([]() { return std::make_unique<CAddFunction>(); }, nullptr);
    remote->addProcedure([received]() { return std::make_unique<CTakeFunction>(received); }, nullptr);
    remote->addProcedure([sent]() { return std::make_unique<CGiveFunction>(sent); }, nullptr);
    while (remote->processCall()) {
    }
    return 0;
}

// The bare pipe: each request is its size, the size of the wanted answer
// and its bytes; the answer is that many bytes.
int serveRaw(const P<IPipeClient>& pipe) {
    std::vector<uint8_t> buffer(OBJECT_BYTES);
    try {
        for (;;) {
            uint32_t sizes[2];
            pipe->read(sizes, sizeof sizes);
            if (sizes[0] > buffer.size() || sizes[1] > buffer.size()) return 1;
            pipe->read(buffer.data(), int32_t(sizes[0]));
            pipe->write(buffer.data(), int32_t(sizes[1]));
        }
    } catch (const CException&) {
        return 0;
    }
}

int serve(const char* mode, const char* name) {
    P<IPipeClient> pipe = getGlobalObject<IPipeManager>()->createClient(String(name));
    if (!pipe->connect()) return 2;
    return std::strcmp(mode, "--raw") == 0 ? serveRaw(pipe) : serveRemote(pipe);
}

class CStartingListener : public CObject, public IPipeServer::IPipeCreatedListener {
public:
    CStartingListener(const char* mode, std::string name) : m_mode(mode), m_name(std::move(name)) {}
    bool onPipeCreated() override {
        std::string program = "/proc/self/exe";
        std::vector<char*> argv{program.data(), m_mode.data(), m_name.data(), nullptr};
        return posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    }
    pid_t m_pid = -1;

private:
    std::string m_mode;
    std::string m_name;
};

// The other process and the connection to it.
struct Peer {
    explicit Peer(const char* mode) {
        const std::string name = "bench-remote-" + std::to_string(getpid()) + mode;
        P<IPipeServer> server = getGlobalObject<IPipeManager>()->createServer(String(name.c_str()));
        P<CStartingListener> listener = createObject<CStartingListener>(__FILE__, __LINE__, mode, name);
        pipe = server->waitForClient(listener.get());
        pid = listener->m_pid;
    }
    ~Peer() {
        pipe->close();
        waitpid(pid, nullptr, 0);
    }
    P<IPipeClient> pipe;
    pid_t pid;
};

Peer& remotePeer() {
    static Peer peer("--serve");
    return peer;
}

// Made on first use, told to quit at the end.
P<CRemoteStreamClient> client;

CRemoteStreamClient& remoteClient() {
    if (!client) {
        client = createObject<CRemoteStreamClient>(__FILE__, __LINE__, remotePeer().pipe->getInStream(),
                                                   remotePeer().pipe->getOutStream());
        client->setMemoryManager(createMemoryManager(__FILE__, __LINE__));
    }
    return *client;
}

// Seconds for the bare pipe to carry the same requests and answers.
double rawSeconds(int64_t iterations, uint32_t requestBytes, uint32_t answerBytes) {
    static Peer peer("--raw");
    std::vector<uint8_t> request(sizeof(uint32_t) * 2 + requestBytes, 0x5A);
    const uint32_t sizes[2] = {requestBytes, answerBytes};
    std::memcpy(request.data(), sizes, sizeof sizes);
    std::vector<uint8_t> answer(answerBytes);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < iterations; ++i) {
        peer.pipe->write(request.data(), int32_t(request.size()));
        peer.pipe->read(answer.data(), int32_t(answer.size()));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportAgainstRaw(benchmark::State& state, double seconds, uint32_t requestBytes, uint32_t answerBytes) {
    const double raw = rawSeconds(state.iterations(), requestBytes, answerBytes);
    state.counters["raw_per_s"] = double(state.iterations()) / raw;
    state.counters["remote_vs_raw"] = raw / seconds;
}

void remoteSmallCalls(benchmark::State& state) {
    CRemoteStreamClient& remote = remoteClient();
    int32_t value = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CAddFunction add(value);
        remote.call(add);
        value = add.m_result->getValue();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (value != int32_t(state.iterations())) state.SkipWithError("wrong answers");
    state.SetItemsProcessed(state.iterations());
    // The same call and answer as bytes: "function", "add", "value", int32;
    // "return", "Result", int32.
    reportAgainstRaw(state, seconds, 32, 24);
}
BENCHMARK(remoteSmallCalls)->UseRealTime()->MinTime(1.0);

void remoteObjectToServer(benchmark::State& state) {
    CRemoteStreamClient& remote = remoteClient();
    P<ISerializable> block = createObject<CBenchBlock>(__FILE__, __LINE__, OBJECT_BYTES);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CTakeFunction take(block);
        remote.call(take);
        if (take.m_result->getValue() != OBJECT_BYTES) state.SkipWithError("wrong size");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(state.iterations() * OBJECT_BYTES);
    reportAgainstRaw(state, seconds, OBJECT_BYTES, 24);
}
BENCHMARK(remoteObjectToServer)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void remoteObjectFromServer(benchmark::State& state) {
    CRemoteStreamClient& remote = remoteClient();
    P<CBenchBlock> block = createObject<CBenchBlock>(__FILE__, __LINE__);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        CGiveFunction give(block);
        remote.call(give);
        if (block->m_bytes.size() != size_t(OBJECT_BYTES)) state.SkipWithError("wrong size");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(state.iterations() * OBJECT_BYTES);
    reportAgainstRaw(state, seconds, 32, OBJECT_BYTES);
}
BENCHMARK(remoteObjectFromServer)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::strcmp(argv[1], "--serve") == 0 || std::strcmp(argv[1], "--raw") == 0))
        return serve(argv[1], argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (client) client->quit();
    client = nullptr;
    benchmark::Shutdown();
    return 0;
}
