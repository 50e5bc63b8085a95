#pragma once
// Engine strings made through the application's engine manager. The GUI run
// registers the manager once it is created and clears it before the manager
// is released; without a manager no string can be made.

#include <mfc/CString.h>

namespace vlmx {
class IManager;
class IString;
} // namespace vlmx

// The manager that CreateEngineString uses (not referenced: the caller keeps
// it alive while it is registered); null clears it.
void SetEngineStringManager(vlmx::IManager* manager);

// An engine string with the text, one reference for the caller; null without
// a registered manager or when the manager makes none.
vlmx::IString* CreateEngineString(const CString& text);
