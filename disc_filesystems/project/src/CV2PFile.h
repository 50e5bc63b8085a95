#pragma once
#include "TV2PNode.h"
#include "vlmx/IFile.h"

// A file of a project volume over a file node of the project (kinds 1, 2).
class CV2PFile final : public TV2PNode<vlmx::IFile> {
public:
    // The id under which the adapter answers itself.
    static constexpr int32_t kSelfId = -1;
    // The copy mark a project node of a copied file answers.
    static constexpr int32_t kCopyMarkId = 63;

    CV2PFile(vlmx::IProjectNode* projectNode, CV2PDirectory* parent) : TV2PNode(projectNode, parent) {}

    // A stream over the source through the manager's stream creator (47), or
    // null.
    vlmx::IReadStream* openReadStream() override;
    bool getCopyFlag() override;

private:
    ~CV2PFile() override = default;
    void* answerOwnQuery(int32_t id) override { return id == kSelfId ? this : nullptr; }
};
