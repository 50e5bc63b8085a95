#pragma once
// A tree of named, typed values: each store holds values under names and
// further stores of the same kind (sub-stores) under names. Settings,
// configurations and small documents live in stores opened by URI through
// the value-store manager (openValueStore).
//
// Access mode: bit 1 = read, bit 2 = write; callers pass 1 or 3. Names are
// single keys and never split. "found", when not null, receives whether the
// value was present; a missing value gives the caller's default.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IConstEnum.h"
#include "peru/IInStream.h"
#include "peru/IMemoryBlock.h"
#include "peru/IOutStream.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IValueStore : public virtual IBase {
public:
    // Replaces the content with what the stream holds.
    virtual void load(const P<IInStream>& stream) = 0;
    // Writes the whole content to the stream.
    virtual void store(const P<IOutStream>& stream) = 0;
    virtual int32_t getAccessMode() = 0;

    virtual void setString(const String& name, const String& value) = 0;
    virtual void setInt(const String& name, int32_t value) = 0;
    virtual void setInt64(const String& name, int64_t value) = 0;
    virtual void setBool(const String& name, bool value) = 0;
    virtual void setDouble(const String& name, double value) = 0;
    virtual void setBinary(const String& name, const P<IMemoryBlock>& value) = 0;
    virtual void setBinary(const String& name, const void* data, int32_t size) = 0;

    virtual String getString(const String& name, const String& defaultValue,
                             bool* found = nullptr) = 0;
    virtual int32_t getInt(const String& name, int32_t defaultValue, bool* found = nullptr) = 0;
    virtual int64_t getInt64(const String& name, int64_t defaultValue, bool* found = nullptr) = 0;
    virtual bool getBool(const String& name, bool defaultValue, bool* found = nullptr) = 0;
    virtual double getDouble(const String& name, double defaultValue, bool* found = nullptr) = 0;
    virtual P<IMemoryBlock> loadBinary(const String& name,
                                       const P<IMemoryBlock>& defaultValue = nullptr,
                                       bool* found = nullptr) = 0;

    // The sub-store opened with the given mode; a missing one is created when
    // the mode has the write bit, otherwise the result is null.
    virtual P<IValueStore> getSubStore(const String& name, int32_t accessMode) = 0;
    virtual bool hasValue(const String& name) = 0;
    virtual bool hasSubStore(const String& name) = 0;
    // Enumerations of IString elements.
    virtual P<IConstEnum> getValueNames() = 0;
    virtual P<IConstEnum> getSubStoreNames() = 0;
    virtual void removeValue(const String& name) = 0;
    // Removes the sub-store with everything below it.
    virtual void removeSubStore(const String& name) = 0;

    // Makes the changes durable in the medium named by the store's URI.
    virtual void flush() = 0;
    // Replaces the content by what the medium now holds.
    virtual void reload() = 0;
    // Copies this store's values and sub-stores, recursively, into the target.
    virtual void assignTo(const P<IValueStore>& target) = 0;
};

} // namespace peru
