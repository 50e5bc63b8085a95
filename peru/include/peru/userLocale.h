#pragma once
// The user's default locale name in the system's form "de-DE", read from the
// environment the way the C library chooses the message locale (LC_ALL, then
// LC_MESSAGES, then LANG). "C" and "POSIX" (and no setting) give "en-US".

#include "peru/String.h"

namespace peru {

String getUserDefaultLocaleName();

} // namespace peru
