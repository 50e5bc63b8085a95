#pragma once
#include <vector>

#include "core/TEngineObject.h"
#include "vlmx/IFilesystemObject.h"

namespace vlmx::engine {

class CProjectNode;

// The file-system object of a data project. The names are those the
// creator knows; the label is kept as given (an empty label is allowed).
class CFilesystemObject final : public TEngineObject<IFilesystemObject, IFilesystemObject::kId> {
public:
    // Takes one reference of the root.
    explicit CFilesystemObject(CProjectNode* root);

    // Whether the engine knows the file-system name (exact spelling).
    static bool isKnownName(const char* name);

    IProjectDirectory* getRoot() override;
    int32_t getNameCount() override;
    IString* getName(int32_t index) override;
    void clearNames() override;
    bool addName(IString* name) override;
    IString* getLabel() override;
    bool setLabel(IString* label) override;

private:
    ~CFilesystemObject() override;

    CProjectNode* m_root;
    std::vector<IString*> m_names;
    IString* m_label = nullptr;
};

}  // namespace vlmx::engine
