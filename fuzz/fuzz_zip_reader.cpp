// Feeds arbitrary bytes to the zip reader as an archive, lists it and reads
// every entry. Failures must be archive or stream errors, never a crash, and
// no entry may deliver more than its declared size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "peru/CException.h"
#include "peru/CMemoryIOStream.h"
#include "peru/archive/IArchiveFileObject.h"
#include "peru/archive/zip/CZipReader.h"
#include "peru/cast.h"
#include "peru/createObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 262144) return 0;
    try {
        P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
        if (size) stream->write(data, static_cast<int32_t>(size));
        stream->seekFromBegin(0);
        P<archive::zip::CZipReader> reader = createObject<archive::zip::CZipReader>(__FILE__, __LINE__);
        archive::zip::CZipReader::Limits limits;
        limits.maxEntrySize = 1 << 20;
        limits.maxTotalSize = 4 << 20;
        reader->setLimits(limits);
        reader->open(P<ISeekableInStream>(stream.get()));
        while (reader->hasMoreElements()) {
            archive::IArchiveFileObject* entry = cast<archive::IArchiveFileObject>(reader->next().get());
            try {
                P<archive::IArchiveInStream> entryStream = reader->openEntry(entry->getURI());
                if (!entryStream) continue;
                char buffer[4096];
                int64_t total = 0;
                for (int32_t count; (count = entryStream->readSome(buffer, sizeof buffer)) > 0;) total += count;
                if (total > entry->getSize()) std::abort();
                entryStream->close();
            } catch (const CException&) {
            }
        }
    } catch (const CException&) {
    }
    return 0;
}
