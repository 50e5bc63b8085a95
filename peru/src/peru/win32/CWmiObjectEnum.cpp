/*
 * Hands out a fixed list of WMI objects, one per next call, in order; once past the end, each call
 * clears the output and returns WMI_S_FALSE.
 */
#include "peru/win32/CWmiObjectEnum.h"

#include "peru/win32/wmiResults.h"

namespace peru::win32 {

CWmiObjectEnum::CWmiObjectEnum(std::vector<P<IWmiObject>> objects) : m_objects(std::move(objects)) {}

HRESULT CWmiObjectEnum::next(P<IWmiObject> &object) {
    if (m_next >= m_objects.size()) {
        object = nullptr;
        return WMI_S_FALSE;
    }
    object = m_objects[m_next++];
    return WMI_S_OK;
}

} // namespace peru::win32
