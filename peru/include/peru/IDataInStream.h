#pragma once
// Reads typed values in the data streams' wire form: integers and floats
// little-endian at their fixed width, bools as one byte (any non-zero byte is
// true), strings as a 32-bit count then the text, and whole objects framed by
// a null flag and a trailer. The reader must know the sequence of types the
// writer used; a read that meets the end fails with CEndOfStreamError.

#include <cstdint>

#include "peru/IInStream.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class ISerializable;
class IURI;

class IDataInStream : public virtual IInStream {
public:
    virtual int8_t readInt8() = 0;
    virtual int16_t readInt16() = 0;
    virtual int32_t readInt32() = 0;
    virtual int64_t readInt64() = 0;
    virtual uint8_t readUInt8() = 0;
    virtual uint16_t readUInt16() = 0;
    virtual uint32_t readUInt32() = 0;
    virtual uint64_t readUInt64() = 0;
    virtual double readDouble() = 0;
    virtual float readFloat() = 0;
    virtual bool readBool() = 0;
    // The same as readInt32 and readUInt32.
    virtual int32_t readInt() = 0;
    virtual uint32_t readUInt() = 0;
    // A byte count, then UTF-8 text.
    virtual String readString() = 0;
    // A count of UTF-16 code units, then UTF-16LE text.
    virtual String readWString() = 0;
    // Like readString, but the null string when fewer than 4 bytes can be
    // had for the count (those bytes stay consumed).
    virtual String readStringOrNull() = 0;
    // Null when the stream holds a null object (the target is untouched);
    // otherwise fills the target, checks the trailer and returns it.
    virtual P<ISerializable> readSerializable(ISerializable* target) = 0;
    virtual P<IURI> readURI() = 0;
};

} // namespace peru
