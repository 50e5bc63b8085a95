/*
 * A URI with scheme winHandle whose path is a slash followed by the icon handle's numeric value,
 * such as /4660. The URI owns the handle and destroys it when the object goes, so the caller of
 * makeIconHandleURI hands the handle over.
 */
#include "peru/win32/CWin32IconHandleURI.h"

#include <cstdint>
#include <string>

#include "peru/createObject.h"
#include "peru/win32/iconHandles.h"

namespace peru::win32 {

namespace {

String handlePath(HICON handle) {
    std::string path = "/";
    path += std::to_string(reinterpret_cast<uintptr_t>(handle));
    return String(path.c_str());
}

} // namespace

CWin32IconHandleURI::CWin32IconHandleURI(HICON handle)
    : CURI(String("winHandle"), handlePath(handle), String(null), String(null), String(null), String(null),
           String(null)),
      m_handle(handle) {}

CWin32IconHandleURI::~CWin32IconHandleURI() {
    if (m_handle) destroyIconHandle(m_handle);
}

P<IURI> makeIconHandleURI(HICON handle) { return createObject<CWin32IconHandleURI>(__FILE__, __LINE__, handle); }

} // namespace peru::win32
