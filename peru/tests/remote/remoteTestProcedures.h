#pragma once
// The procedures the remote-call tests call and the test server serves: one
// echo per variable kind, errors, one-way calls, a call that never returns,
// and a call back to the caller. Both processes build the same descriptors.

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <utility>

#include "peru/CException.h"
#include "peru/CObject.h"
#include "peru/ISerializable.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/remote/CRemoteFunction.h"
#include "peru/remote/CRemoteStreamClient.h"
#include "peru/remote/CRemoteVarObject.h"
#include "peru/remote/CRemoteVoid.h"
#include "peru/remote/TRemoteVar.h"

namespace peru::test {

// A small serialisable object: a number and a text.
class CTestRecord : public CObject, public virtual ISerializable {
public:
    CTestRecord(int32_t number = 0, const String& text = String("")) : m_number(number), m_text(text) {}
    void serialize(IDataOutStream* out) override {
        out->writeInt32(m_number);
        out->writeString(m_text);
    }
    bool deserialize(IDataInStream* in) override {
        m_number = in->readInt32();
        m_text = in->readString();
        return true;
    }
    int32_t m_number;
    String m_text;
};

// What the procedures work on in either process.
class CTestTarget : public CObject {
public:
    std::atomic<int> notified{0};
    std::atomic<int> pinged{0};
    // The connection a call back goes over (the serving process only).
    CRemoteStreamClient* remote = nullptr;
};

inline CTestTarget& targetOf(const CRemoteProc& procedure) { return *cast<CTestTarget>(procedure.getTarget().get()); }

// Answers its one argument. The variable names can be changed to make the
// two sides disagree.
template <class Var>
class CEchoFunction : public CRemoteFunction {
public:
    using Value = std::decay_t<decltype(std::declval<Var>().getValue())>;
    explicit CEchoFunction(const char* name, Value value = Value(), const char* parameterName = "value",
                           const char* resultName = "Result")
        : CRemoteFunction(String(name)),
          m_parameter(addParameter<Var>(String(parameterName), value)),
          m_result(addResult<Var>(String(resultName))) {}
    void execute() override { m_result->setValue(m_parameter->getValue()); }

    P<Var> m_parameter;
    P<Var> m_result;
};

// Answers the object it is given; the caller presets the result to fill.
class CEchoRecordFunction : public CRemoteFunction {
public:
    CEchoRecordFunction(const P<ISerializable>& value, const P<ISerializable>& preset)
        : CRemoteFunction(String("echoRecord")),
          m_parameter(addParameter<CRemoteVarObject>(String("value"), value)),
          m_result(addResult<CRemoteVarObject>(String("Result"), preset)) {}
    void execute() override { m_result->setValue(m_parameter->getValue()); }

    P<CRemoteVarObject> m_parameter;
    P<CRemoteVarObject> m_result;
};

// Fails with the message; as a function the caller gets it back.
template <class Base>
class CFailProc : public Base {
public:
    explicit CFailProc(const char* name, const String& message = String(""))
        : Base(String(name)), m_message(this->template addParameter<CRemoteVarString>(String("message"), message)) {}
    void execute() override { throw CException(m_message->getValue(), String("Test")); }

    P<CRemoteVarString> m_message;
};

class CNotifyProc : public CRemoteVoid {
public:
    CNotifyProc() : CRemoteVoid(String("notify")) {}
    void execute() override { ++targetOf(*this).notified; }
};

class CNotifiedFunction : public CRemoteFunction {
public:
    CNotifiedFunction() : CRemoteFunction(String("notified")) {}
    void execute() override { m_result->setValue(targetOf(*this).notified); }

    P<CRemoteVarInteger> m_result = addResult<CRemoteVarInteger>(String("Result"));
};

// Says so on standard output, then never answers.
class CHangFunction : public CRemoteFunction {
public:
    CHangFunction() : CRemoteFunction(String("hang")) {}
    void execute() override {
        std::puts("hanging");
        std::fflush(stdout);
        sleep(60);
    }
};

// Served by the calling process: doubles the value and counts.
class CPingFunction : public CRemoteFunction {
public:
    explicit CPingFunction(int32_t value = 0)
        : CRemoteFunction(String("ping")), m_value(addParameter<CRemoteVarInteger>(String("value"), value)) {}
    void execute() override {
        ++targetOf(*this).pinged;
        m_result->setValue(m_value->getValue() * 2);
    }

    P<CRemoteVarInteger> m_value;
    P<CRemoteVarInteger> m_result = addResult<CRemoteVarInteger>(String("Result"));
};

// Makes the serving process call "ping" back count times.
class CPingMeProc : public CRemoteVoid {
public:
    explicit CPingMeProc(int32_t count = 0)
        : CRemoteVoid(String("pingMe")), m_count(addParameter<CRemoteVarInteger>(String("count"), count)) {}
    void execute() override {
        for (int32_t i = 0; i < m_count->getValue(); ++i) {
            CPingFunction ping(i);
            targetOf(*this).remote->call(ping);
            if (ping.m_result->getValue() != i * 2) throw CException(String("wrong ping answer"), String("Test"));
        }
    }

    P<CRemoteVarInteger> m_count;
};

template <class Procedure, class... Args>
CRemoteStreamClient::ProcFactory factoryOf(Args... args) {
    return [=]() { return std::unique_ptr<CRemoteProc>(new Procedure(args...)); };
}

// Everything the test server serves.
inline void addTestProcedures(CRemoteStreamClient& remote, const P<CTestTarget>& target) {
    remote.addProcedure(factoryOf<CEchoFunction<CRemoteVarBool>>("echoBool"), target);
    remote.addProcedure(factoryOf<CEchoFunction<CRemoteVarInteger>>("echoInt"), target);
    remote.addProcedure(factoryOf<CEchoFunction<CRemoteVarInteger64>>("echoInt64"), target);
    remote.addProcedure(factoryOf<CEchoFunction<CRemoteVarDouble>>("echoDouble"), target);
    remote.addProcedure(factoryOf<CEchoFunction<CRemoteVarString>>("echoString"), target);
    remote.addProcedure(factoryOf<CEchoFunction<CRemoteVarURI>>("echoURI"), target);
    remote.addProcedure(
        []() {
            return std::make_unique<CEchoRecordFunction>(createObject<CTestRecord>(__FILE__, __LINE__), nullptr);
        },
        target);
    remote.addProcedure(factoryOf<CFailProc<CRemoteFunction>>("fail"), target);
    remote.addProcedure(factoryOf<CFailProc<CRemoteVoid>>("failVoid"), target);
    remote.addProcedure(factoryOf<CNotifyProc>(), target);
    remote.addProcedure(factoryOf<CNotifiedFunction>(), target);
    remote.addProcedure(factoryOf<CHangFunction>(), target);
    remote.addProcedure(factoryOf<CPingMeProc>(), target);
}

} // namespace peru::test
