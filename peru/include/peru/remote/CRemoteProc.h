#pragma once
// The descriptor of one remote call: the procedure's name, its argument
// variables in order, its result variables (functions only), and the target
// object that execute works on in the serving process. The same descriptor
// class describes the call on the calling side (arguments filled, target
// empty) and runs it on the serving side (arguments read, target set).
//
//   class CAddFunction : public CRemoteFunction {
//   public:
//       explicit CAddFunction(int32_t a = 0)
//           : CRemoteFunction("add"), m_a(addParameter<CRemoteVarInteger>("a", a)) {}
//       void execute() override {
//           m_result->setValue(cast<ICalculator>(getTarget().get())->add(m_a->getValue()));
//       }
//       P<CRemoteVarInteger> m_a;
//       P<CRemoteVarInteger> m_result = addResult<CRemoteVarInteger>("Result");
//   };

#include <utility>
#include <vector>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/createObject.h"
#include "peru/remote/CRemoteVar.h"

namespace peru {

class CRemoteProc {
public:
    explicit CRemoteProc(const String& name);
    virtual ~CRemoteProc();
    CRemoteProc(const CRemoteProc&) = delete;
    CRemoteProc& operator=(const CRemoteProc&) = delete;

    const String& getName() const { return m_name; }
    const P<IBase>& getTarget() const { return m_target; }
    void setTarget(const P<IBase>& target) { m_target = target; }

    const std::vector<P<CRemoteVar>>& getParameters() const { return m_parameters; }
    const std::vector<P<CRemoteVar>>& getResults() const { return m_results; }

    // True when the caller waits for no answer.
    virtual bool isOneWay() const = 0;
    // Runs the call against the target on the serving side, taking the
    // arguments from the parameter variables and leaving the answer in the
    // result variables. A CException it throws is sent back to the caller.
    virtual void execute() = 0;

    // Appends a new variable of the kind to the arguments, in wire order.
    template <class Var, class... Args>
    P<Var> addParameter(Args&&... args) {
        return append<Var>(m_parameters, std::forward<Args>(args)...);
    }

protected:
    template <class Var, class... Args>
    P<Var> addResultVariable(Args&&... args) {
        return append<Var>(m_results, std::forward<Args>(args)...);
    }

private:
    const String m_name;
    P<IBase> m_target;
    std::vector<P<CRemoteVar>> m_parameters;
    std::vector<P<CRemoteVar>> m_results;

    template <class Var, class... Args>
    static P<Var> append(std::vector<P<CRemoteVar>>& variables, Args&&... args) {
        P<Var> variable = createObject<Var>(__FILE__, __LINE__, std::forward<Args>(args)...);
        variables.push_back(variable);
        return variable;
    }
};

} // namespace peru
