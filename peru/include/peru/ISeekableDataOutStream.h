#pragma once
// An output data stream that can move to any position.

#include "peru/IResetableDataOutStream.h"
#include "peru/ISeekableOutStream.h"

namespace peru {

class ISeekableDataOutStream : public virtual IResetableDataOutStream, public virtual ISeekableOutStream {};

} // namespace peru
