#pragma once
// Receives the changes of an observable value list, synchronously on the
// thread that changed it. The name is the one the caller passed.

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class IObservableValueList;

class IValueListListener : public virtual IBase {
public:
    virtual void onValueChanged(IObservableValueList* list, const String& name) = 0;
    virtual void onValueAdded(IObservableValueList* list, const String& name) = 0;
    virtual void onValueRemoved(IObservableValueList* list, const String& name) = 0;
    virtual void onValuesCleared(IObservableValueList* list) = 0;
};

} // namespace peru
