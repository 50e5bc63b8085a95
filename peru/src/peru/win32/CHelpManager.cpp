/*
 * Registers the global help manager, which opens a help file only when its extension compares
 * equal to ".chm", as a CChmHelp object. Any other file or a null URI gives null.
 */
#include "peru/win32/CHelpManager.h"

#include "pathText.h"
#include "peru/createObject.h"
#include "peru/win32/CChmHelp.h"

namespace peru {

template <>
P<IHelpManager>& createGlobalObject<IHelpManager>(P<IHelpManager>& object) {
    object = createObject<win32::CHelpManager>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru

namespace peru::win32 {

P<IHelp> CHelpManager::createHelp(const P<IURI>& helpFile) {
    if (!helpFile || toUtf8(helpFile->getExtension()) != ".chm") return nullptr;
    return createObject<CChmHelp>(__FILE__, __LINE__, helpFile);
}

} // namespace peru::win32
