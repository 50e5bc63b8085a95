#pragma once
// A requested object does not exist ("No such object." by default).

#include "peru/CError.h"

namespace peru {

class CNoSuchObjectError : public CError {
public:
    explicit CNoSuchObjectError(const String& message = null);
};

} // namespace peru
