#pragma once
#include <memory>

#include "core/TEngineObject.h"
#include "project/CProjectNode.h"
#include "vlmx/IDataProject.h"

namespace vlmx::engine {

class CDataComponent;
class CElToritoComponent;
class CFilesystemObject;

// A data project (53 and 89): the root of its tree (an unnamed directory
// "\" under the file-system object), the writing options, the sub-type and
// the "Data" and "ElTorito" components.
class CDataProject final : public TEngineObject<IDataProject, IProject::kId, IDataProject::kId> {
public:
    static constexpr int32_t kScratchProtection = 3;

    // Null without memory. dataKind: 0 plain, 3 scratch protection.
    static CDataProject* create(int32_t dataKind);

    int32_t getKind() override;
    IString* getSubType() override;
    bool setSubType(IString* subType) override;
    bool requiresFinalizing() override;
    IInterface* getComponent(IString* name) override;
    int32_t reserved6() override;
    int32_t reserved7() override;
    int32_t reserved8() override;
    int32_t reserved9() override;
    IOptions* getOptions() override;
    IFilesystemObject* getFilesystemObject() override;
    int32_t getDataKind() override;

    // The boot settings, without a reference.
    CElToritoComponent* elTorito() const { return m_elTorito; }

private:
    CDataProject(int32_t dataKind, IOptions* options, CFilesystemObject* filesystem, CDataComponent* component,
                 IString* subType);
    ~CDataProject() override;

    const int32_t m_dataKind;
    IOptions* m_options;
    CFilesystemObject* m_filesystem;
    CDataComponent* m_component;
    IString* m_subType;
    CElToritoComponent* const m_elTorito;
};

}  // namespace vlmx::engine
