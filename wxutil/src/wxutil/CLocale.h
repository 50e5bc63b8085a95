#pragma once
// A toolkit locale that is reference-counted like every framework object.

#include <wx/intl.h>

#include "peru/CObject.h"

namespace wxutil {

class CLocale : public wxLocale, public peru::CObject {};

} // namespace wxutil
