#pragma once
// The non-template part of a listener list (TFrailArray): the entry storage.
// An entry is a PFrail<IBase> that holds a reference only when its listener
// was added as owned; ordinary entries do not keep their listeners alive.

#include "peru/CObject.h"
#include "peru/IFrailEnum.h"
#include "peru/PFrail.h"
#include "peru/TCleaningSimpleArray.h"

namespace peru {

class CFrailArrayTemplateBase : public CObject {
public:
    using Storage = TCleaningSimpleArray<PFrail<IBase>>;

    // Enumerates a list's entries in the order they were added. It holds the
    // storage, not the list, and sees entries added or removed while it runs.
    class CFrailEnum : public CObject, public IFrailEnum {
    public:
        explicit CFrailEnum(const P<Storage>& storage);

        bool hasMoreElements() override;
        int getCount() override;
        PFrail<IBase> next() override;
        void reset() override;

    private:
        P<Storage> m_storage;
        int m_position = 0;
    };

    CFrailArrayTemplateBase();
    ~CFrailArrayTemplateBase() override;
    // A list belongs to its owner: copies would share one storage.
    CFrailArrayTemplateBase(const CFrailArrayTemplateBase&) = delete;
    CFrailArrayTemplateBase& operator=(const CFrailArrayTemplateBase&) = delete;

    P<IFrailEnum> createEnum() const;

    int getCount() const;
    bool isEmpty() const { return getCount() == 0; }
    // The listener at the position (null outside the list), without a reference.
    IBase* getEntry(int position) const;
    // Whether the entry at the position holds its listener with a reference.
    bool isEntryStrong(int position) const;

protected:
    // A null listener is not added.
    void addEntry(IBase* listener, bool strong);
    // Removes the first entry of the listener; false when there is none.
    bool removeEntry(const IBase* listener);
    const P<Storage>& getStorage() const { return m_storage; }

private:
    P<Storage> m_storage;
};

} // namespace peru
