#pragma once
// An input data stream that can return to a remembered position.

#include "peru/IDataInStream.h"
#include "peru/IResetableInStream.h"

namespace peru {

class IResetableDataInStream : public virtual IDataInStream, public virtual IResetableInStream {};

} // namespace peru
