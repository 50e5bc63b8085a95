#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IProjectDirectory;
class IString;
struct EngineTime;

// A node of a data project's tree (60). Kinds: 0 directory, 1 file, 2 file
// copied from another disc (such a node also answers the copy mark 63).
// Every node has two names: which 0 is the name on the disc, which 1 the
// name the user gave; a rename sets both. Time kinds: 0 modification,
// 1 creation, 2 last access.
class IProjectNode : public IInterface {
public:
    static constexpr int32_t kId = 60;

    virtual int32_t getKind() = 0;  // op1
    // The name with a reference; null for another `which`.
    virtual IString* getName(int32_t which) = 0;  // op2
    // Sets one name (which 0 or 1) or both (which -1); false for a null or
    // empty name or one holding '/' or NUL.
    virtual bool setName(int32_t which, IString* name) = 0;  // op3
    // The source URL (the locator's text) with a reference.
    virtual IString* getSource() = 0;  // op4
    virtual bool setSource(IString* source) = 0;  // op5
    virtual int64_t getDataSize() = 0;  // op6
    virtual bool setDataSize(int64_t size) = 0;  // op7
    // Copies the time of that kind (0, 1, 2; any other reads 1) into out;
    // answers out.
    virtual EngineTime* getTime(EngineTime* out, int32_t kind) = 0;  // op8
    virtual bool setTime(int32_t kind, const EngineTime* time) = 0;  // op9
    virtual uint8_t getFlag() = 0;  // op10
    virtual void setFlag(uint8_t flag) = 0;  // op11
    // The parent directory with a reference; null for the root and for a
    // node that was removed.
    virtual IProjectDirectory* getParent() = 0;  // op12

protected:
    ~IProjectNode() = default;
};

}  // namespace vlmx
