#pragma once
// A cursor over the entries of a folder that is itself the current entry:
// the first next moves to the first entry, and next answers false when no
// entry is left.

#include "peru/IFileObject.h"
#include "peru/P.h"

namespace peru {

class IFileObjectCursor : public virtual IFileObject {
public:
    virtual bool next() = 0;
    // A cursor over the current entry's children.
    virtual P<IFileObjectCursor> createSubCursor() = 0;
};

} // namespace peru
