#pragma once
#include "core/TEngineObject.h"
#include "imaging/embeddedName.h"
#include "vlmx/IEmbeddedObjects.h"

namespace vlmx {
class IManager;
}

namespace vlmx::engine {

class CEmbeddedEntry;

// The ISO 9660 and Joliet trees of opened image files under "embobj:" names
// (91), read by the builder's file system. The object of a name is an image
// file's path (ISO, CUE/BIN or CRVDISC); the offset is the byte at which the
// session's area starts, a whole 2048-byte block inside the image. Each call
// opens the image afresh; the entries it hands out keep what they read.
// Failures: -201 for a malformed name or an offset off a block or outside
// the image, -200 for "udf/", the image readers' codes, -230 when no ISO 9660
// volume starts at the offset, -202 for a missing Joliet tree or path step.
class CIsoFilesystemEnumerator final : public TEngineObject<IEmbeddedObjects, IEmbeddedObjects::kId> {
public:
    // Holds a reference on manager.
    explicit CIsoFilesystemEnumerator(IManager* manager);

    IEnum* openListing(IString* pattern) override;
    IEmbeddedEntry* openEntry(IString* name) override;
    IReadStream* openReadStream(IString* name) override;

private:
    ~CIsoFilesystemEnumerator() override;

    // The entry a parsed name gives (one reference), or null with the last
    // result set.
    CEmbeddedEntry* openNamed(const EmbeddedName& name);
    CEmbeddedEntry* openRoot(const EmbeddedName& name);

    IManager* m_manager;
};

}  // namespace vlmx::engine
