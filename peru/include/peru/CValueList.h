#pragma once
// The value list: a chained hash table from a key (the name, or its
// lower-case copy when the list ignores case) to the entry {name as first
// given, value}. The table is a counted object of its own shared with the
// name enumerators, so an enumerator never reads freed memory, even when it
// outlives its list.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IConstEnum.h"
#include "peru/IValueList.h"
#include "peru/TSimpleHashTable.h"

namespace peru {

class CValueList : public CObject, public IValueList {
    class CTable;

public:
    // One named value; the entry owns a reference to each.
    struct Entry {
        String name;
        P<IBase> value;
    };
    using Table = TSimpleHashTable<String, Entry>;

    // Yields the names of a list in bucket (hash) order, each once. After a
    // change of the list it goes on from the entry it was about to yield
    // when that still exists and ends otherwise; names may then be skipped
    // or repeated, but only names of entries that exist are yielded.
    class CNameEnum : public CObject, public IConstEnum {
    public:
        explicit CNameEnum(const P<CTable>& table);
        ~CNameEnum() override;

        bool hasMoreElements() override;
        // Always -1: the count is not known.
        int getCount() override;
        PC<IBase> nextConst() override;
        void reset() override;

    private:
        void advance();
        void followChanges();

        P<CTable> m_table;
        uint64_t m_changeCount = 0;
        unsigned int m_bucketCount = 0;
        int64_t m_bucket = -1;
        const Table::Entry* m_current = nullptr;
        String m_currentKey;
    };

    explicit CValueList(bool caseSensitive);
    // An empty list that then copies the other list (flag, names, values).
    explicit CValueList(const IValueList& other);
    CValueList(const CValueList& other);
    CValueList& operator=(const CValueList& other);
    ~CValueList() override;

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

    bool setValue(const String& name, const P<IBase>& value) override;
    bool setInt(const String& name, int32_t value) override;
    bool setInt64(const String& name, int64_t value) override;
    bool setBool(const String& name, bool value) override;
    bool setDouble(const String& name, double value) override;
    bool setFloat(const String& name, float value) override;
    bool setString(const String& name, const String& value) override;
    bool setValueList(const String& name, const P<IValueList>& value) override;
    bool setValueListArray(const String& name, const P<IArray>& value) override;

    bool remove(const String& name) override;
    void clear() override;
    P<IConstEnum> getNames() const override;
    P<IValueList> clone() const override;
    // Copying a list from itself leaves it unchanged.
    void copyFrom(const IValueList& other) override;

    // The number of entries.
    int getCount() const;

private:
    String keyOf(const String& name) const;
    const Entry* findEntry(const String& name) const;
    // The stored value, null when the name is absent.
    IBase* findValue(const String& name) const;

    bool m_caseSensitive;
    P<CTable> m_table;
};

} // namespace peru
