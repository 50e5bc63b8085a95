#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IEnum;
class IEmbeddedEntry;
class IReadStream;
class IString;

// The embedded objects of an opened image or medium (interface 91), named
// "embobj:" + object + "#fs@" + byte offset + ":/" + file system + "/" +
// path, e.g. "embobj:/discs/a.iso#fs@0:/joliet/docs/". The manager answers
// it through the file-system enumerators registered on its file access.
class IEmbeddedObjects : public IInterface {
public:
    static constexpr int32_t kId = 91;

    // The entries (IEmbeddedEntry) of the directory that a pattern
    // "<directory name>*.*" names, or null.
    virtual IEnum* openListing(IString* pattern) = 0;  // op1
    // The entry of a name (a directory name ends with "/"), or null.
    virtual IEmbeddedEntry* openEntry(IString* name) = 0;  // op2
    // The bytes of the file a name gives, or null.
    virtual IReadStream* openReadStream(IString* name) = 0;  // op3

protected:
    virtual ~IEmbeddedObjects() = default;
};

}  // namespace vlmx
