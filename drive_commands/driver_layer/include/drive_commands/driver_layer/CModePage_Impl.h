#pragma once
// One mode page handed to the engine behind vlmx::IModePage, and back from it
// to SetModePage.

#include <memory>

#include "vlmx/IModePage.h"

namespace drive_commands {

class CModePage_Impl final : public vlmx::IModePage {
public:
    // Allocates length bytes (zero-filled); count 1.
    CModePage_Impl(int32_t length, int32_t pageCode, int32_t subpage);

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(int32_t id, void** out) override;
    uint8_t* getBytes() override { return m_bytes.get(); }
    int32_t getLength() override { return m_length; }
    int32_t getPageCode() override { return m_pageCode; }
    int32_t getSubpage() override { return m_subpage; }

private:
    ~CModePage_Impl() override = default;

    volatile int32_t m_references = 1;
    int32_t m_pageCode;
    int32_t m_subpage;
    std::unique_ptr<uint8_t[]> m_bytes;
    int32_t m_length;
};

}  // namespace drive_commands
