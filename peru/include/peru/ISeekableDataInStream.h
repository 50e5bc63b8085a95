#pragma once
// An input data stream that can move to any position.

#include "peru/IResetableDataInStream.h"
#include "peru/ISeekableInStream.h"

namespace peru {

class ISeekableDataInStream : public virtual IResetableDataInStream, public virtual ISeekableInStream {};

} // namespace peru
