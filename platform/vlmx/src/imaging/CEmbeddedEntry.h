#pragma once
#include "core/TEngineObject.h"
#include "imaging/embeddedName.h"
#include "vlmx/IEmbeddedEntry.h"

namespace vlmx {
class INode;
class IVolume;
}  // namespace vlmx

namespace vlmx::engine {

// A directory or file of an opened ISO 9660 or Joliet volume under its
// "embobj:" name. It keeps the volume, whose image its node reads.
class CEmbeddedEntry final : public TEngineObject<IEmbeddedEntry, IEmbeddedEntry::kId> {
public:
    // Takes a reference of volume and of node.
    CEmbeddedEntry(IVolume* volume, INode* node, EmbeddedName name);

    IString* getName() override;
    int32_t getMode() override;
    int64_t getSize() override;
    IEnum* openListing() override;
    IReadStream* openReadStream() override;

    // The child entry with the name step (one reference), or null.
    CEmbeddedEntry* findChild(const std::string& step);

private:
    ~CEmbeddedEntry() override;

    // The entries of the directory (one reference each), in the volume's order;
    // names that cannot be a path step are left out.
    std::vector<CEmbeddedEntry*> loadChildren();

    IVolume* m_volume;
    INode* m_node;
    EmbeddedName m_name;
};

}  // namespace vlmx::engine
