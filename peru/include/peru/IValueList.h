#pragma once
// A bag of named, typed values: a table from a name to a reference-counted
// value object, with names compared by case or not. Typed readers never throw
// for an absent name or a value of another type: they answer with the
// caller's default. Strings and value lists are never converted to numbers
// or the other way round.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IArray;
class IConstEnum;

class IValueList : public virtual IBase {
public:
    virtual bool isCaseSensitive() const = 0;
    // True when the name has an entry, also when its value is null.
    virtual bool hasValue(const String& name) const = 0;
    // The stored value object (shared), null when the name is absent.
    virtual P<IBase> getValue(const String& name) const = 0;
    // The stored value read through the boxed conversions: a bool only from
    // a boxed bool, the numbers from any boxed number.
    virtual bool getBool(const String& name, bool defaultValue) const = 0;
    virtual int32_t getInt(const String& name, int32_t defaultValue) const = 0;
    virtual int64_t getInt64(const String& name, int64_t defaultValue) const = 0;
    virtual float getFloat(const String& name, float defaultValue) const = 0;
    virtual double getDouble(const String& name, double defaultValue) const = 0;
    // The stored string when it is one and not the null string.
    virtual String getString(const String& name, const String& defaultValue) const = 0;
    virtual P<IValueList> getValueList(const String& name,
                                       const P<IValueList>& defaultValue) const = 0;
    // A new array of the value lists stored under the name as an array;
    // empty when there is none. Throws CCastError for an element that is not
    // a value list.
    virtual P<IArray> getValueListArray(const String& name) const = 0;

    // The setters answer true when the name had no entry before. An existing
    // entry keeps the name under which it was created.
    virtual bool setValue(const String& name, const P<IBase>& value) = 0;
    virtual bool setInt(const String& name, int32_t value) = 0;
    virtual bool setInt64(const String& name, int64_t value) = 0;
    virtual bool setBool(const String& name, bool value) = 0;
    virtual bool setDouble(const String& name, double value) = 0;
    virtual bool setFloat(const String& name, float value) = 0;
    virtual bool setString(const String& name, const String& value) = 0;
    virtual bool setValueList(const String& name, const P<IValueList>& value) = 0;
    // Stores a new array of the given array's elements that are value lists
    // (other elements become null).
    virtual bool setValueListArray(const String& name, const P<IArray>& value) = 0;

    virtual bool remove(const String& name) = 0;
    virtual void clear() = 0;
    // The names as first given, in hash order. The enumeration is meant to
    // be read before the list changes again.
    virtual P<IConstEnum> getNames() const = 0;
    // A new list with the same flag, names and (shared) value objects.
    virtual P<IValueList> clone() const = 0;
    // Replaces the content and the case-sensitivity flag with the other
    // list's; the value objects are shared.
    virtual void copyFrom(const IValueList& other) = 0;
};

} // namespace peru
