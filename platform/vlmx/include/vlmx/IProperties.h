#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// A named, ordered set of values: the parameters of events and the settings
// handed between the engine and its callers. Names compare without regard to
// ASCII case. Types 1 to 3 are plain 32-bit values; type 4 is an interface
// pointer on which the set holds one reference.
class IProperties : public IInterface {
public:
    static constexpr int32_t kId = 11;

    enum Type : int32_t { kType1 = 1, kType2 = 2, kType3 = 3, kInterface = 4 };

    // The getters succeed only when the entry exists with the type they name;
    // otherwise the output is left untouched.
    virtual bool getType2ValueByName(const char* name, int32_t* value) = 0;  // op1
    virtual bool getType2Value(IString* name, int32_t* value) = 0;  // op2
    virtual bool getType3ValueByName(const char* name, int32_t* value) = 0;  // op3
    virtual bool getType3Value(IString* name, int32_t* value) = 0;  // op4
    virtual bool getType1ValueByName(const char* name, int32_t* value) = 0;  // op5
    virtual bool getType1Value(IString* name, int32_t* value) = 0;  // op6
    // The interface with one reference added.
    virtual bool getInterfaceByName(const char* name, IInterface** value) = 0;  // op7
    virtual bool getInterface(IString* name, IInterface** value) = 0;  // op8
    virtual bool hasProperty(const char* name) = 0;  // op9
    virtual int32_t getCount() = 0;  // op10
    // 0 for an index out of range.
    virtual int32_t getTypeAt(int32_t index) = 0;  // op11
    // The value (an interface pointer for type 4); 0 for an index out of range.
    virtual intptr_t getValueAt(int32_t index) = 0;  // op12
    // The name with one reference added; null for an index out of range.
    virtual IString* getNameAt(int32_t index) = 0;  // op13
    // Replaces the value and type of an existing entry (releasing a type-4
    // value it held) or appends a new entry.
    virtual void setProperty(const char* name, intptr_t value, int32_t type) = 0;  // op14
    virtual void setType3Value(const char* name, int32_t value) = 0;  // op15

protected:
    virtual ~IProperties() = default;
};

}  // namespace vlmx
