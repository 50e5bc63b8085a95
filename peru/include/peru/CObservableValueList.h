#pragma once
// A value list that tells its listeners of setValue, remove and clear after
// the change, last-added listener first. Every other operation goes to the
// embedded list without a notification, the typed setters included.

#include "peru/CObject.h"
#include "peru/CValueList.h"
#include "peru/IObservableValueList.h"
#include "peru/IValueListListener.h"
#include "peru/TFrailArray.h"

namespace peru {

class CObservableValueList : public CObject, public IObservableValueList {
public:
    explicit CObservableValueList(bool caseSensitive);
    ~CObservableValueList() override;
    CObservableValueList(const CObservableValueList&) = delete;
    CObservableValueList& operator=(const CObservableValueList&) = delete;

    bool isCaseSensitive() const override;
    bool hasValue(const String& name) const override;
    P<IBase> getValue(const String& name) const override;
    bool getBool(const String& name, bool defaultValue) const override;
    int32_t getInt(const String& name, int32_t defaultValue) const override;
    int64_t getInt64(const String& name, int64_t defaultValue) const override;
    float getFloat(const String& name, float defaultValue) const override;
    double getDouble(const String& name, double defaultValue) const override;
    String getString(const String& name, const String& defaultValue) const override;
    P<IValueList> getValueList(const String& name,
                               const P<IValueList>& defaultValue) const override;
    P<IArray> getValueListArray(const String& name) const override;

    // Notifies onValueAdded for a new name, else onValueChanged.
    bool setValue(const String& name, const P<IBase>& value) override;
    bool setInt(const String& name, int32_t value) override;
    bool setInt64(const String& name, int64_t value) override;
    bool setBool(const String& name, bool value) override;
    bool setDouble(const String& name, double value) override;
    bool setFloat(const String& name, float value) override;
    bool setString(const String& name, const String& value) override;
    bool setValueList(const String& name, const P<IValueList>& value) override;
    bool setValueListArray(const String& name, const P<IArray>& value) override;

    // Notifies onValueRemoved when an entry was removed.
    bool remove(const String& name) override;
    // Notifies onValuesCleared, also when the list was empty.
    void clear() override;
    P<IConstEnum> getNames() const override;
    // A new observable list with a copy of the values and no listeners.
    P<IValueList> clone() const override;
    void copyFrom(const IValueList& other) override;

    void addListener(IValueListListener* listener) override;
    void addFrailListener(IValueListListener* listener) override;
    bool removeListener(IValueListListener* listener) override;
    IObservableValueList& assign(const IObservableValueList& other) override;

private:
    template <class Call>
    void notifyListeners(Call&& call);

    CValueList m_values;
    TFrailArray<IValueListListener> m_listeners;
};

} // namespace peru
