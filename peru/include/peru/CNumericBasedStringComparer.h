#pragma once
// Natural order of strings: runs of the digits 0-9 compare by their numeric
// value, so "file2" sorts before "file10", and a number sorts before text at
// the same place. File and folder lists sort names with the process-wide
// instance, which ignores case.

#include "peru/CObject.h"
#include "peru/IStringComparer.h"

namespace peru {

class CNumericBasedStringComparer : public CObject, public IStringComparer {
public:
    // ignoreCase: how text runs, and the first whole-string test, compare.
    explicit CNumericBasedStringComparer(bool ignoreCase);

    int compare(String a, String b) const override;

    // The process-wide comparer that ignores case, created on the first call
    // and kept until the end of the process. Borrowed: callers do not release it.
    static IStringComparer* getInstance();

private:
    bool m_ignoreCase;
};

} // namespace peru
