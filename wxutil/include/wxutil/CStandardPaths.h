#pragma once
// Standard paths the application traits can own (the toolkit's constructor
// is not public).

#include <wx/stdpaths.h>

namespace wxutil {

class CStandardPaths : public wxStandardPaths {
public:
    CStandardPaths() = default;
};

} // namespace wxutil
