/*
 * A value list that wraps an embedded list and reports changes to registered listeners. Reads are
 * forwarded unchanged. setValue, remove and clear notify listeners only after the embedded list
 * has changed. The typed setters, copyFrom and assign change the embedded list without notifying
 * anyone.
 */
#include "peru/CObservableValueList.h"

#include "peru/IArray.h"
#include "peru/IConstEnum.h"
#include "peru/createObject.h"

namespace peru {

// caseSensitive is handed to the embedded list, which decides how names are matched.
CObservableValueList::CObservableValueList(bool caseSensitive) : m_values(caseSensitive) {}

CObservableValueList::~CObservableValueList() = default;

// A listener may drop the last reference to this list: it stays alive until
// every listener has been called.
template <class Call>
void CObservableValueList::notifyListeners(Call&& call) {
    P<IObservableValueList> keepAlive(this);
    m_listeners.notify(call);
}

bool CObservableValueList::isCaseSensitive() const {
    return m_values.isCaseSensitive();
}

bool CObservableValueList::hasValue(const String& name) const {
    return m_values.hasValue(name);
}

P<IBase> CObservableValueList::getValue(const String& name) const {
    return m_values.getValue(name);
}

bool CObservableValueList::getBool(const String& name, bool defaultValue) const {
    return m_values.getBool(name, defaultValue);
}

int32_t CObservableValueList::getInt(const String& name, int32_t defaultValue) const {
    return m_values.getInt(name, defaultValue);
}

int64_t CObservableValueList::getInt64(const String& name, int64_t defaultValue) const {
    return m_values.getInt64(name, defaultValue);
}

float CObservableValueList::getFloat(const String& name, float defaultValue) const {
    return m_values.getFloat(name, defaultValue);
}

double CObservableValueList::getDouble(const String& name, double defaultValue) const {
    return m_values.getDouble(name, defaultValue);
}

String CObservableValueList::getString(const String& name, const String& defaultValue) const {
    return m_values.getString(name, defaultValue);
}

P<IValueList> CObservableValueList::getValueList(const String& name,
                                                 const P<IValueList>& defaultValue) const {
    return m_values.getValueList(name, defaultValue);
}

P<IArray> CObservableValueList::getValueListArray(const String& name) const {
    return m_values.getValueListArray(name);
}

bool CObservableValueList::setValue(const String& name, const P<IBase>& value) {
    bool added = m_values.setValue(name, value);
    // The name is captured by reference, which holds because every listener is called before
    // setValue returns. A true result from the embedded list leads to onValueAdded, false to
    // onValueChanged.
    notifyListeners([this, added, &name](IValueListListener* listener) {
        if (added) {
            listener->onValueAdded(this, name);
        } else {
            listener->onValueChanged(this, name);
        }
    });
    return added;
}

// These setters go straight to the embedded list, so a listener watching for changes does not see
// values set through them.
bool CObservableValueList::setInt(const String& name, int32_t value) {
    return m_values.setInt(name, value);
}

bool CObservableValueList::setInt64(const String& name, int64_t value) {
    return m_values.setInt64(name, value);
}

bool CObservableValueList::setBool(const String& name, bool value) {
    return m_values.setBool(name, value);
}

bool CObservableValueList::setDouble(const String& name, double value) {
    return m_values.setDouble(name, value);
}

bool CObservableValueList::setFloat(const String& name, float value) {
    return m_values.setFloat(name, value);
}

bool CObservableValueList::setString(const String& name, const String& value) {
    return m_values.setString(name, value);
}

bool CObservableValueList::setValueList(const String& name, const P<IValueList>& value) {
    return m_values.setValueList(name, value);
}

bool CObservableValueList::setValueListArray(const String& name, const P<IArray>& value) {
    return m_values.setValueListArray(name, value);
}

bool CObservableValueList::remove(const String& name) {
    // Removing a name that is not present changes nothing and calls no listener.
    if (!m_values.remove(name)) return false;
    notifyListeners([this, &name](IValueListListener* listener) { listener->onValueRemoved(this, name); });
    return true;
}

void CObservableValueList::clear() {
    // Listeners are told even when the list was already empty.
    m_values.clear();
    notifyListeners([this](IValueListListener* listener) { listener->onValuesCleared(this); });
}

P<IConstEnum> CObservableValueList::getNames() const {
    return m_values.getNames();
}

// The copy gets the values and the case sensitivity but none of the listeners.
P<IValueList> CObservableValueList::clone() const {
    P<CObservableValueList> copy =
        createObject<CObservableValueList>(__FILE__, __LINE__, m_values.isCaseSensitive());
    copy->m_values.copyFrom(m_values);
    return copy;
}

void CObservableValueList::copyFrom(const IValueList& other) {
    // The embedded list would not recognise this list as itself.
    if (&other == static_cast<const IValueList*>(this)) return;
    m_values.copyFrom(other);
}

// Both add methods use the same listener set, passing true here and false in addFrailListener, and
// removeListener removes from that set whichever way the listener was added.
void CObservableValueList::addListener(IValueListListener* listener) {
    m_listeners.add(listener, true);
}

void CObservableValueList::addFrailListener(IValueListListener* listener) {
    m_listeners.add(listener, false);
}

bool CObservableValueList::removeListener(IValueListListener* listener) {
    return m_listeners.remove(listener);
}

// Only values are copied: this list keeps its own listeners, and they are not called.
IObservableValueList& CObservableValueList::assign(const IObservableValueList& other) {
    copyFrom(other);
    return *this;
}

} // namespace peru
