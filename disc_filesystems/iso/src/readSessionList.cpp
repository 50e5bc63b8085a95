#include "disc_filesystems/iso/readSessionList.h"

#include "disc_filesystems/iso/readRecord.h"
#include "vlmx/IPreviousSessionSource.h"
#include "vlmx/IReadStream.h"

std::vector<DiscSessionEntry> readSessionList(vlmx::IPreviousSessionSource* source) {
    std::vector<DiscSessionEntry> entries;
    if (!source)
        return entries;
    bool fromRecord = false;
    if (vlmx::IReadStream* record = source->createDiscInfoStream()) {
        fromRecord = readRecord(record, entries);
        record->Release();
    }
    if (fromRecord && !entries.empty()) {
        if (entries.back().discInfoLocation <= 0)
            entries.back().discInfoLocation = source->getDiscInfoLocation();
        return entries;
    }
    // A record that lists no session tells nothing: the source's own
    // locations describe the previous session instead.
    entries.assign(1, DiscSessionEntry{0, source->getUdfLocation(), source->getDiscInfoLocation()});
    return entries;
}
