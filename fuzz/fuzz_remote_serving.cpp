// Feeds arbitrary bytes to the serving side of the remote calls as the other
// process would send them: calls of every variable kind, objects, errors,
// one-way calls and a call that calls back and reads its answer from the
// same bytes. Failures must end the serving loop with the connection closed,
// never crash, hang or allocate ahead of the bytes that came.

#include <cstddef>
#include <cstdint>

#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/createObject.h"
#include "remoteTestProcedures.h"

using namespace peru;
using namespace peru::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1024 * 1024) return 0;
    P<IMemoryBlock> input = createObject<CMemoryBlock>(__FILE__, __LINE__, int32_t(size), size ? data : nullptr);
    P<CMemoryIOStream> in = createMemoryIOStream(input);
    P<CMemoryIOStream> out = createMemoryIOStream(nullptr);
    P<CRemoteStreamClient> server = createObject<CRemoteStreamClient>(__FILE__, __LINE__, in, out);
    P<CTestTarget> target = createObject<CTestTarget>(__FILE__, __LINE__);
    target->remote = server.get();
    server->addProcedure(factoryOf<CEchoFunction<CRemoteVarBool>>("echoBool"), target);
    server->addProcedure(factoryOf<CEchoFunction<CRemoteVarInteger>>("echoInt"), target);
    server->addProcedure(factoryOf<CEchoFunction<CRemoteVarInteger64>>("echoInt64"), target);
    server->addProcedure(factoryOf<CEchoFunction<CRemoteVarDouble>>("echoDouble"), target);
    server->addProcedure(factoryOf<CEchoFunction<CRemoteVarString>>("echoString"), target);
    server->addProcedure(factoryOf<CEchoFunction<CRemoteVarURI>>("echoURI"), target);
    server->addProcedure(
        []() {
            return std::make_unique<CEchoRecordFunction>(createObject<CTestRecord>(__FILE__, __LINE__), nullptr);
        },
        target);
    server->addProcedure(factoryOf<CFailProc<CRemoteFunction>>("fail"), target);
    server->addProcedure(factoryOf<CFailProc<CRemoteVoid>>("failVoid"), target);
    server->addProcedure(factoryOf<CNotifyProc>(), target);
    server->addProcedure(factoryOf<CNotifiedFunction>(), target);
    server->addProcedure(factoryOf<CPingMeProc>(), target);
    // Every served call takes at least its call word and the count of its
    // name, twelve bytes, so a loop that makes progress ends before this.
    for (size_t round = 0; server->processCall(); ++round) {
        if (round > size / 8) __builtin_trap();
    }
    return 0;
}
