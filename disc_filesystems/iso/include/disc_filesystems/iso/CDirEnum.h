/*
 * Enumerates a CISODirectory's child slots in order, yielding only the children that answer
 * InterfaceId, while getCount reports the directory's own count for Kind; the enumerator holds a
 * reference on the directory for as long as it lives.
 */
#pragma once
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "vlmx/IEnum.h"

// Walks the children of a directory that answer InterfaceId (17 files, 15
// directories, 16 all nodes), skipping the slots removals left empty.
template <int32_t InterfaceId, int32_t Kind>
class CDirEnum : public vlmx::CInterface_Impl<vlmx::IEnum, 40, vlmx::IInterface> {
public:
    explicit CDirEnum(CISODirectory* directory, int32_t index = 0) : m_directory(directory), m_index(index)
    {
        // Balanced by the Release in the destructor; clone goes through this constructor and takes
        // its own reference.
        m_directory->AddRef();
    }

    int32_t getCount() override { return m_directory->getCount(static_cast<CISODirectory::ChildKind>(Kind)); }

    bool hasMore() override
    {
        const int32_t slots = m_directory->getSlotCount();
        // Leaves m_index on the next matching slot, so repeated hasMore calls do not advance past
        // it.
        while (m_index < slots && !answers(m_directory->getChildAt(m_index)))
            ++m_index;
        return m_index < slots;
    }

    bool reset() override
    {
        m_index = 0;
        return hasMore();
    }

    void* next(int32_t id, void** out) override
    {
        if (!out)
            return nullptr;
        *out = nullptr;
        if (!hasMore())
            return nullptr;
        // Post-increment consumes the matched slot; *out stays null if the child does not answer
        // id.
        m_directory->getChildAt(m_index++)->QueryInterface(id, out);
        return *out;
    }

    vlmx::IEnum* clone() override { return new CDirEnum(m_directory, m_index); }

    ~CDirEnum() override { m_directory->Release(); }

private:
    static bool answers(CISONode* child)
    {
        if (!child)
            return false;
        void* face = nullptr;
        if (!child->QueryInterface(InterfaceId, &face))
            return false;
        // Drops the probe's reference at once; only whether the query succeeded matters.
        static_cast<vlmx::IInterface*>(face)->Release();
        return true;
    }

    CISODirectory* m_directory;
    int32_t m_index;
};
