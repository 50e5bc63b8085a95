#pragma once
// The process-wide table of translated framework texts. Callers ask with a
// dotted key ("peru.dataSize.KB") and the English text as the default; the
// answer is the text registered for the key, else the fallback localizer's
// answer, else the default. Safe to use from any thread.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IStringLocalizer : public virtual IBase {
public:
    // Removes every text.
    virtual void clear() = 0;
    // The localizer to ask for keys without a text here; null for none.
    virtual void setFallback(IStringLocalizer* fallback) = 0;
    // Stores the text under the key, replacing an earlier one. Keys are
    // compared with letter case.
    virtual void setText(const String& key, const String& text) = 0;
    // The text of the key (an empty text counts), else the fallback's
    // answer, else the default itself.
    virtual String localize(const String& key, const String& defaultText) = 0;
};

// The process-wide localizer is a CStringLocalizer.
template <>
P<IStringLocalizer>& createGlobalObject<IStringLocalizer>(P<IStringLocalizer>& object);

// The process-wide localizer's text for the key, or the default.
String localize(const String& key, const String& defaultText);

} // namespace peru
