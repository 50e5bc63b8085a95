#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IProjectDirectory;
class IString;

// The file-system object of a data project: its root node, the names of the
// file systems to build ("Joliet", "ISO9660-Level 1", "ISO9660-Level 2",
// "Romeo", "UDF", "UDF 1.02" … "UDF 2.60", "DiscTypeAppropriate.Primary",
// "DiscTypeAppropriate.Secondary") and the volume label.
class IFilesystemObject : public IInterface {
public:
    static constexpr int32_t kId = 30006;

    virtual IProjectDirectory* getRoot() = 0;  // op1
    virtual int32_t getNameCount() = 0;  // op2
    // The name at that index with a reference, or null.
    virtual IString* getName(int32_t index) = 0;  // op3
    virtual void clearNames() = 0;  // op4
    // False for a name the engine does not know; a name already listed is
    // kept once.
    virtual bool addName(IString* name) = 0;  // op5
    virtual IString* getLabel() = 0;  // op6
    virtual bool setLabel(IString* label) = 0;  // op7

protected:
    virtual ~IFilesystemObject() = default;
};

}  // namespace vlmx
