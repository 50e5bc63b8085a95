/*
 * Creates pipe servers and clients by name. It also supplies the global IPipeManager by filling
 * the caller's slot with a new CPipeManager and returning that slot.
 */
#include "peru/win32/CPipeManager.h"

#include "peru/createObject.h"
#include "peru/win32/CPipeClient.h"
#include "peru/win32/CPipeServer.h"

namespace peru::win32 {

P<IPipeServer> CPipeManager::createServer(const String& name) {
    return createObject<CPipeServer>(__FILE__, __LINE__, name);
}

P<IPipeClient> CPipeManager::createClient(const String& name) {
    return createObject<CPipeClient>(__FILE__, __LINE__, name);
}

} // namespace peru::win32

namespace peru {

template <>
P<IPipeManager>& createGlobalObject<IPipeManager>(P<IPipeManager>& object) {
    object = createObject<win32::CPipeManager>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru
