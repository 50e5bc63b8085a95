/*
 * Holds one mode page as a reference-counted IModePage: its page code, subpage and a zero-filled
 * byte buffer of the given length.
 */
#include "drive_commands/driver_layer/CModePage_Impl.h"

#include <algorithm>

#include "peru/atomic.h"

namespace drive_commands {

// A negative length is held to 0 for both the buffer and the stored length, so the two agree.
CModePage_Impl::CModePage_Impl(int32_t length, int32_t pageCode, int32_t subpage)
    : m_pageCode(pageCode),
      m_subpage(subpage),
      m_bytes(new uint8_t[static_cast<size_t>(std::max(length, 0))]()),
      m_length(std::max(length, 0)) {}

int32_t CModePage_Impl::AddRef() {
    peru::atomicIncrement(m_references);
    return m_references;
}

int32_t CModePage_Impl::Release() {
    if (peru::atomicDecrement(m_references))
        return 1;
    delete this;
    return 0;
}

bool CModePage_Impl::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    *out = nullptr;
    if (id != vlmx::IInterface::kId && id != vlmx::IModePage::kId)
        return false;
    AddRef();
    *out = static_cast<vlmx::IModePage*>(this);
    return true;
}

}  // namespace drive_commands
