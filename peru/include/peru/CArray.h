#pragma once
// The reference-counted array of P<IBase> elements behind IArray. Its storage
// is a separate counted object shared with the array's enumerators, so an
// enumeration keeps running after the array itself is released.

#include "peru/CObject.h"
#include "peru/IArray.h"
#include "peru/P.h"
#include "peru/TCleaningSimpleArray.h"

namespace peru {

class CArray : public CObject, public IArray {
public:
    using Storage = TCleaningSimpleArray<P<IBase>>;

    // A growth step of 0 or less grows by 10.
    static P<CArray> create(const char* sourceFile, int sourceLine, int growthStep = 10);

    explicit CArray(int growthStep = 10);
    ~CArray() override;

    void add(IBase* element) override;
    void addAll(IEnum* elements) override;
    void addAll(IArray* elements) override;
    void insert(int position, IBase* element) override;
    void insertAll(int position, IEnum* elements) override;
    void insertAll(int position, IArray* elements) override;
    void insertBefore(IBase* reference, IBase* element) override;
    void insertAllBefore(IBase* reference, IEnum* elements) override;
    void insertAllBefore(IBase* reference, IArray* elements) override;
    bool remove(IBase* element) override;
    void removeAt(int position) override;
    void removeAll(IEnum* elements) override;
    void removeAll(IArray* elements) override;
    void clear() override;
    void put(int position, IBase* element) override;
    void move(int toPosition, int fromPosition) override;
    int indexOf(const IBase* element) const override;
    int indexOf(int start, const IBase* element) const override;
    void setSize(int size) override;
    int getSize() const override;
    IBase* get(int position) const override;
    void set(int position, IBase* element) override;
    int getLength() const override;
    P<IEnum> createEnum() override;
    P<IConstEnum> createConstEnum() const override;
    P<IEnum> createReverseEnum() override;
    P<IConstEnum> createReverseConstEnum() const override;
    bool contains(const IBase* element) const override;
    bool isEmpty() const override;
    void removeAllElements() override;
    void compact() override;
    IBase* getAt(int position) const override;
    void sort(CompareFunction compare, void* userData) override;
    void sort(bool ascending) override;

    // The number of slots allocated.
    int getCapacity() const;

private:
    P<Storage> m_storage;
};

} // namespace peru
