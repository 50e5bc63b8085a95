#pragma once
#include <string>

#include "core/TEngineObject.h"
#include "vlmx/IFolderPopulator.h"

namespace vlmx {
class INameConverter;
}

namespace vlmx::engine {

// Imports framework file-system entries into a data project. Entries keep
// their names; the converter given at creation (one reference, may be null)
// only names an entry whose own name the project refuses.
class CFolderPopulator final : public TEngineObject<IFolderPopulator, IFolderPopulator::kId> {
public:
    static CFolderPopulator* create(INameConverter* converter);

    int32_t populate(peru::IFileObjectCursor* cursor, IProjectDirectory* directory,
                     IFolderPopulatorCallback* callback, uint32_t flags) override;
    IProjectNode* addEntry(peru::IFileObject* entry, IProjectDirectory* directory, IString* name, int32_t reserved,
                           uint32_t flags) override;

private:
    explicit CFolderPopulator(INameConverter* converter);
    ~CFolderPopulator() override;

    int32_t walk(peru::IFileObjectCursor* cursor, IProjectDirectory* directory, IFolderPopulatorCallback* callback,
                 uint32_t flags);
    // The folder of the entry's name in the directory (an existing one is
    // merged into), with a reference, or null.
    IProjectDirectory* folderFor(peru::IFileObject* entry, IProjectDirectory* directory, uint32_t flags);
    // A new file node for the entry, asking the callback before it replaces a
    // node of the same name.
    IProjectNode* fileFor(peru::IFileObject* entry, IProjectDirectory* directory, IString* name,
                          IFolderPopulatorCallback* callback, uint32_t flags, bool& refused);
    // The entry's own name, or the converter's form of it when the project
    // refuses that one.
    IString* nameFor(peru::IFileObject* entry, IString* given, int32_t kind);

    INameConverter* m_converter;
};

}  // namespace vlmx::engine
