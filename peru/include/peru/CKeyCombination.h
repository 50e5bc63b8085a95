#pragma once
// A key combination read from its text form: key names joined by "+", such
// as "Control+Shift+k". Blanks around a name are ignored; a "+" or "&" inside
// a name is written as the escape "&#43;" or "&#38;" (any character may be
// written as "&#" decimal code ";"). toString gives the text form back.

#include "peru/CObject.h"
#include "peru/IKeyCombination.h"
#include "peru/String.h"
#include "peru/TSimpleArray.h"

namespace peru {

class CKeyCombination : public CObject, public IKeyCombination {
public:
    // Throws CParseError for an empty key name, a bad escape or a name the
    // keyboard manager does not know.
    explicit CKeyCombination(const String& text);

    int getKeyCount() const override;
    // The key code at the position; 0 outside the combination.
    int getKey(int index) const override;
    String toString() const override;

private:
    TSimpleArray<int> m_keys{10};
};

} // namespace peru
