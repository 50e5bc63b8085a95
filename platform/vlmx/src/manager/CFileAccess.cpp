/*
 * Keeps the file-system enumerators the program registers and finds the one that answers an
 * interface id; folder listing only reports that it is not available.
 */
#include "manager/CFileAccess.h"

#include "core/engineLog.h"

namespace vlmx::engine {

IInterface* CFileAccess::listFolder(IString* pattern) {
    if (!pattern)
        return refuseArgument();
    reportNotAvailable("IFileAccess::listFolder");
    return nullptr;
}

int32_t CFileAccess::reserved2() {
    return 0;
}

bool CFileAccess::registerFilesystemEnumerator(IInterface* enumerator) {
    // A failed add goes on to refuseArgument.
    return m_enumerators.add(enumerator) || refuseArgument();
}

int32_t CFileAccess::enumeratorCount() {
    return m_enumerators.count();
}

IInterface* CFileAccess::enumeratorFor(int32_t id) {
    void* found = nullptr;
    // Stops asking once an enumerator has answered, so the first match wins.
    m_enumerators.forEach([&](IInterface* enumerator) {
        if (!found)
            enumerator->QueryInterface(id, &found);
    });
    return static_cast<IInterface*>(found);
}

void CFileAccess::releaseEnumerators() {
    m_enumerators.releaseAll(m_enumerators.takeAll());
}

}  // namespace vlmx::engine
