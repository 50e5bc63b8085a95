/*
 * Elements live as PC<IBase> handles in one TCleaningSimpleArray reached through m_storage, and
 * every IConstArray operation reads or edits that one storage; apart from the constructor and
 * destructor, only the static create and getCapacity are not overrides of the interface.
 */
#pragma once
// The reference-counted array of read-only PC<IBase> elements behind
// IConstArray. Like CArray, its storage is shared with its enumerators.

#include "peru/CObject.h"
#include "peru/IConstArray.h"
#include "peru/P.h"
#include "peru/TCleaningSimpleArray.h"

namespace peru {

class CConstArray : public CObject, public IConstArray {
public:
    using Storage = TCleaningSimpleArray<PC<IBase>>;

    // Takes the caller's source file and line, in the way the other files pass __FILE__ and
    // __LINE__ to createObject.
    static P<CConstArray> create(const char* sourceFile, int sourceLine);

    // The storage always grows by 10.
    CConstArray();
    ~CConstArray() override;

    void add(const IBase* element) override;
    void addAll(IConstEnum* elements) override;
    void insert(int position, const IBase* element) override;
    void insertAll(int position, IConstEnum* elements) override;
    void insertAll(int position, IConstArray* elements) override;
    void insertAll(int position, IArray* elements) override;
    void insertBefore(const IBase* reference, const IBase* element) override;
    void insertAllBefore(const IBase* reference, IConstEnum* elements) override;
    void insertAllBefore(const IBase* reference, IConstArray* elements) override;
    void insertAllBefore(const IBase* reference, IArray* elements) override;
    bool remove(const IBase* element) override;
    void removeAt(int position) override;
    void removeAll(IConstEnum* elements) override;
    void clear() override;
    void put(int position, const IBase* element) override;
    void move(int toPosition, int fromPosition) override;
    int indexOf(const IBase* element) const override;
    int indexOf(int start, const IBase* element) const override;
    int getSize() const override;
    void setSize(int size) override;
    int getLength() const override;
    const IBase* get(int position) const override;
    void set(int position, const IBase* element) override;
    P<IConstEnum> createConstEnum() const override;
    bool contains(const IBase* element) const override;
    bool isEmpty() const override;
    void removeAllElements() override;
    void compact() override;
    const IBase* getAt(int position) const override;
    void sort(CompareFunction compare, void* userData) override;
    void sort(bool ascending) override;

    // Not part of IConstArray, so it can be reached only through a CConstArray pointer and not
    // through the interface.
    int getCapacity() const;

private:
    // Held through P, so an enumerator that shares the storage keeps its own reference to it.
    P<Storage> m_storage;
};

} // namespace peru
