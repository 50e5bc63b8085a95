#pragma once
#include <vector>

#include "TV2PNode.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IProjectDirectory.h"

// A directory of a project volume over a directory of the project. It lists
// its children in the project's order, each adapter held with one reference.
class CV2PDirectory final : public TV2PNode<vlmx::IDirectory> {
public:
    // Enumerate kinds.
    static constexpr int32_t kDirectories = 1;
    static constexpr int32_t kFiles = 2;
    static constexpr int32_t kAll = 3;

    // The root of a volume: the whole project tree below `projectDirectory`
    // is mirrored at once. The read-stream creator (may be null) is kept by
    // every directory of the tree.
    static CV2PDirectory* createRoot(vlmx::IProjectDirectory* projectDirectory, vlmx::IInterface* streamCreator);

    CV2PDirectory* directory() override { return this; }
    vlmx::IProjectDirectory* projectDirectory() const { return m_projectDirectory; }
    const std::vector<CV2PNode*>& children() const { return m_children; }
    static bool takes(int32_t kind, CV2PNode& child);

    bool beginUpdate(int32_t mode) override;
    void endUpdate() override;
    vlmx::IEnum* enumerate(int32_t kind) override;
    vlmx::IFile* addCopy(vlmx::INode* node) override;
    vlmx::IFile* createFile(vlmx::IString* name, vlmx::IReadStream* stream) override;
    vlmx::IDirectory* createDirectory(vlmx::IString* name) override;
    bool remove(vlmx::INode* node) override;

private:
    CV2PDirectory(vlmx::IProjectDirectory* projectDirectory, CV2PDirectory* parent, vlmx::IInterface* streamCreator);
    ~CV2PDirectory() override;

    // Appends adapters over the project directory's children; answers the
    // new directories, which the caller mirrors in turn.
    std::vector<CV2PDirectory*> mirrorChildren();
    vlmx::IFile* appendFile(vlmx::IProjectNode* file);
    // A new file of the project directory with its adapter, or null.
    vlmx::IFile* createProjectFile(vlmx::IString* name, vlmx::IString* source, int64_t size);
    // The first file of a directory names the folder its files come from.
    void noteSourceFolder(vlmx::IString* fileSource);
    bool hasFiles() const;

    vlmx::IProjectDirectory* m_projectDirectory;
    vlmx::IInterface* m_streamCreator;
    std::vector<CV2PNode*> m_children;
};
