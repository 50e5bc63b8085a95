#pragma once
// An output data stream that can return to a remembered position.

#include "peru/IDataOutStream.h"
#include "peru/IResetableOutStream.h"

namespace peru {

class IResetableDataOutStream : public virtual IDataOutStream, public virtual IResetableOutStream {};

} // namespace peru
