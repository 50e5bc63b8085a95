#pragma once
// A key trigger made from its text: key combinations separated by ",", such
// as "Control+k, c" (see CKeyCombination for one combination). The trigger
// starts enabled, with a time-out of 2500 ms between steps.

#include "peru/CArray.h"
#include "peru/CKeyTriggerCallbackList.h"
#include "peru/CObject.h"
#include "peru/IKeyTrigger.h"

namespace peru {

class CKeyTrigger : public CObject, public IKeyTrigger {
public:
    static constexpr int64_t DEFAULT_TIMEOUT = 2500;

    // An empty combinations text gives an empty sequence. A bad combination
    // throws CParseError. A function, when given, becomes the first callback.
    CKeyTrigger(const String& name, const String& combinations,
                CKeyTriggerCallbackList::Function function = nullptr, void* target = nullptr,
                IBase* keepAlive = nullptr, bool ownsKeepAlive = false);

    String getName() const override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    int getCombinationCount() const override;
    P<IKeyCombination> getCombination(int index) const override;
    int64_t getTimeout() const override;
    CKeyTriggerCallbackList& getCallbacks() override;

private:
    String m_name;
    bool m_enabled = true;
    int64_t m_timeout = DEFAULT_TIMEOUT;
    P<CArray> m_combinations;
    CKeyTriggerCallbackList m_callbacks;
};

} // namespace peru
