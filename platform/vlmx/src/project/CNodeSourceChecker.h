#pragma once
#include "core/TEngineObject.h"
#include "vlmx/INodeSourceChecker.h"

namespace vlmx::engine {

// Looks up the source of every node of a data project on disk. A file's
// source is its URL; a directory made by the volume adapters has the source
// "null:" and stands for the folder its files came from (its source folder).
// Sources that are not local files cannot be looked up and count as present.
// Files inside a folder already reported missing are not reported again.
class CNodeSourceChecker final : public TEngineObject<INodeSourceChecker, INodeSourceChecker::kId> {
public:
    static CNodeSourceChecker* create();

    int32_t checkNodes(IProjectDirectory* directory, INodeSourceCheckerCallback* callback, uint32_t flags) override;

private:
    CNodeSourceChecker() = default;
    ~CNodeSourceChecker() override = default;
};

}  // namespace vlmx::engine
