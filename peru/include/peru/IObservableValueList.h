#pragma once
// A value list that tells its listeners when setValue, remove or clear
// change it. The typed setters and copyFrom change it silently.

#include "peru/IValueList.h"

namespace peru {

class IValueListListener;

class IObservableValueList : public IValueList {
public:
    // Appends the listener and keeps it alive until it is removed.
    virtual void addListener(IValueListListener* listener) = 0;
    // Appends the listener without a reference: it must remove itself
    // before it goes away.
    virtual void addFrailListener(IValueListListener* listener) = 0;
    // Removes the first entry of the listener; false when there is none.
    virtual bool removeListener(IValueListListener* listener) = 0;
    // copyFrom of the other list; answers this list.
    virtual IObservableValueList& assign(const IObservableValueList& other) = 0;
};

} // namespace peru
