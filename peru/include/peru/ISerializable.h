#pragma once
// Objects that can write themselves to a data stream and read themselves back.

#include "peru/IBase.h"

namespace peru {

class IDataOutStream;
class IDataInStream;

class ISerializable : public virtual IBase {
public:
    virtual void serialize(IDataOutStream* out) = 0;
    // Replaces this object's content with what the stream holds; true on success.
    virtual bool deserialize(IDataInStream* in) = 0;
};

} // namespace peru
