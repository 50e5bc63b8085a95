#pragma once
// The string localizer: a case-sensitive value list from key to text, an
// optional fallback localizer, and one mutex that serialises every operation.

#include "peru/CObject.h"
#include "peru/CValueList.h"
#include "peru/IMutex.h"
#include "peru/IStringLocalizer.h"

namespace peru {

class CStringLocalizer : public CObject, public virtual IStringLocalizer {
public:
    CStringLocalizer();
    ~CStringLocalizer() override;
    CStringLocalizer(const CStringLocalizer&) = delete;
    CStringLocalizer& operator=(const CStringLocalizer&) = delete;

    void clear() override;
    void setFallback(IStringLocalizer* fallback) override;
    void setText(const String& key, const String& text) override;
    // The fallback is asked after this localizer's lock is released, and a
    // chain of fallbacks that leads back to a localizer already asked on
    // this thread answers the default, so fallbacks that form a cycle
    // neither recurse without end nor deadlock.
    String localize(const String& key, const String& defaultText) override;

private:
    CValueList m_texts;
    P<IStringLocalizer> m_fallback;
    P<IMutex> m_lock;
};

} // namespace peru
