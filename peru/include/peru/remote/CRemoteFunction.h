#pragma once
// A remote call whose caller waits for the answer: "return" with the result
// variables, or the error the serving side met.

#include <utility>

#include "peru/remote/CRemoteProc.h"

namespace peru {

class CRemoteFunction : public CRemoteProc {
public:
    using CRemoteProc::CRemoteProc;

    bool isOneWay() const override { return false; }

    // Appends a new variable of the kind to the results, in wire order.
    template <class Var, class... Args>
    P<Var> addResult(Args&&... args) {
        return addResultVariable<Var>(std::forward<Args>(args)...);
    }
};

} // namespace peru
