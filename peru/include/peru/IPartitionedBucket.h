#pragma once
// A bag of framework objects divided into named partitions. Every operation
// names the partition it works on; except for add and addAll, the null
// string as the name means every partition. Element identity is pointer
// identity.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IEnum;
class IConstEnum;

class IPartitionedBucket : public virtual IBase {
public:
    // Creates the partition when needed.
    virtual void add(const String& name, const P<IBase>& element) = 0;
    virtual void addAll(const String& name, IEnum* elements) = 0;
    // Removes the element's first occurrence; true when it was there.
    virtual bool remove(const String& name, IBase* element) = 0;
    // Removes one occurrence of each element the enumerator yields.
    virtual void removeAll(const String& name, IEnum* elements) = 0;
    virtual void removePartition(const String& name) = 0;
    virtual int getSize(const String& name) = 0;
    virtual bool contains(const String& name, const IBase* element) = 0;
    virtual P<IEnum> createEnum(const String& name) = 0;
    virtual P<IConstEnum> createConstEnum(const String& name) = 0;
    virtual bool isEmpty(const String& name) = 0;
    // The same as removePartition.
    virtual void clear(const String& name) = 0;
    // Shrinks the partitions' capacities to their sizes.
    virtual void compact(const String& name) = 0;
};

} // namespace peru
