#include "peru/remote/CRemoteProc.h"

#include "peru/stringConv.h"

namespace peru {

// Kept in the wire's encoding: written and compared without conversion.
CRemoteProc::CRemoteProc(const String& name) : m_name(toUTF8String(name)) {}

CRemoteProc::~CRemoteProc() = default;

} // namespace peru
