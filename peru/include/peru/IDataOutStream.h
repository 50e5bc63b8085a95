#pragma once
// Writes typed values in the data streams' wire form (see IDataInStream):
// no alignment, no padding and no type tags between values.

#include <cstdint>

#include "peru/IOutStream.h"
#include "peru/String.h"

namespace peru {

class ISerializable;
class IURI;

class IDataOutStream : public virtual IOutStream {
public:
    virtual void writeInt8(int8_t value) = 0;
    virtual void writeInt16(int16_t value) = 0;
    virtual void writeInt32(int32_t value) = 0;
    virtual void writeInt64(int64_t value) = 0;
    virtual void writeUInt8(uint8_t value) = 0;
    virtual void writeUInt16(uint16_t value) = 0;
    virtual void writeUInt32(uint32_t value) = 0;
    virtual void writeUInt64(uint64_t value) = 0;
    // The same as writeInt32 and writeUInt32.
    virtual void writeInt(int32_t value) = 0;
    virtual void writeUInt(uint32_t value) = 0;
    // A byte count, then the UTF-8 form; the null string is written as empty.
    virtual void writeString(const String& text) = 0;
    // A count of UTF-16 code units, then the UTF-16LE form.
    virtual void writeWString(const String& text) = 0;
    virtual void writeFloat(float value) = 0;
    virtual void writeDouble(double value) = 0;
    // 0 for false, 1 for true.
    virtual void writeBool(bool value) = 0;
    // A null flag; for an object its own fields, then the trailer 123456.
    virtual void writeSerializable(ISerializable* object) = 0;
    // A null flag; for a URI its full text as a string.
    virtual void writeURI(IURI* uri) = 0;
};

} // namespace peru
