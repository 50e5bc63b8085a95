#pragma once
// The service through which windows get their native side: a registry of
// core-window factories by type name, and a worker manager run from the GUI
// work loop. The process-wide one is getGlobalObject<IWindowSystem>().

#include "peru/IWorkerManager.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"
#include "peru/gui/CPoint.h"

namespace peru {
class IEnum;
}

namespace peru::gui {

class IWindowSystem : public IWorkerManager {
public:
    // Adds the factory after any already registered under the type name.
    virtual void registerFactory(const String& type, const P<IBase>& factory) = 0;
    // False when the factory is not registered under the name.
    virtual bool unregisterFactory(const String& type, IBase* factory) = 0;
    // The first factory under the name; CNoSuchObjectError when there is none.
    virtual P<IBase> getFactory(const String& type) = 0;
    // The first factory under the name, or null.
    virtual P<IBase> findFactory(const String& type) = 0;
    // Every factory under the name in registration order.
    virtual P<IEnum> getFactories(const String& type) = 0;

    // The mouse pointer in screen coordinates.
    virtual CPoint getCursorPosition() = 0;
};

}  // namespace peru::gui

namespace peru {

// Until the platform's window system is built, the process-wide window system
// has no factories and reports the pointer at 0, 0.
template <>
P<gui::IWindowSystem>& createGlobalObject<gui::IWindowSystem>(P<gui::IWindowSystem>& object);

}  // namespace peru
