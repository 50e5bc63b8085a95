/*
 * Builds the streams that fill the gaps in a composed XA image. makeFiller splits a gap, given by
 * byte offset and length, into at most three pieces. First come plain zeros that finish a partly
 * written sector. Then come whole sectors, made by wrapping Form 1 sized zero data in a
 * CXAReadStream. Last come plain zeros for any tail. A CStreamList holds a reference to each piece
 * and releases whatever it still holds when it is destroyed. createXAFiller is the factory entry
 * point: it takes the manager from the user pointer or from getBuilderManager, and releases only
 * the latter.
 */
#include "disc_filesystems/iso/xaFiller.h"

#include <algorithm>
#include <vector>

#include "disc_filesystems/engine/builderManager.h"
#include "disc_filesystems/iso/CXAReadStream.h"
#include "vlmx/IManager.h"

namespace {

constexpr int32_t kFillerMode = CXABaseReadStream::kModeData | CXABaseReadStream::kModeNoEndOfFile;

// The XA sector size is fixed, whatever block size the map was given.
constexpr int64_t kSector = CXABaseReadStream::kSectorSize;

// Owns one reference per stream added. takeSingle passes the first reference to the caller and
// empties the list, so the destructor does not release that stream.
class CStreamList {
public:
    ~CStreamList() {
        for (vlmx::IReadStream* stream : m_streams)
            stream->Release();
    }
    // A null stream is not stored; false tells makeFiller to give up. Pieces already added are
    // released by the destructor.
    bool add(vlmx::IReadStream* stream) {
        if (!stream)
            return false;
        m_streams.push_back(stream);
        return true;
    }
    // Needs a non-empty list, because front() on an empty vector is undefined; makeFiller calls
    // this only when the list holds exactly one stream.
    vlmx::IReadStream* takeSingle() {
        vlmx::IReadStream* stream = m_streams.front();
        m_streams.clear();
        return stream;
    }
    const std::vector<vlmx::IReadStream*>& streams() const { return m_streams; }

private:
    std::vector<vlmx::IReadStream*> m_streams;
};

vlmx::IReadStream* makeFiller(vlmx::IManager* manager, int64_t offset, int64_t length,
                              vlmx::IMessageSink* context) {
    CStreamList pieces;
    int64_t remaining = length;
    // With S as the sector size, an offset of S + 100 gives inSector 100. The first piece is then
    // S - 100 zero bytes, or fewer if the gap is shorter, which brings the position to a sector
    // boundary.
    const int64_t inSector = offset % kSector;
    if (inSector != 0 && remaining > 0) {
        const int64_t completion = std::min(remaining, kSector - inSector);
        if (!pieces.add(manager->createZeroStream(completion, context)))
            return nullptr;
        remaining -= completion;
    }
    // Counts whole sectors only after any partial first sector has been used up.
    const int64_t sectors = remaining / kSector;
    if (sectors > 0) {
        // The zero data is Form 1 size per sector, and the wrapper turns it into whole sectors;
        // the code counts each one as kSector bytes of the gap.
        vlmx::IReadStream* zeros = manager->createZeroStream(sectors * CXABaseReadStream::kForm1DataSize, context);
        if (!zeros)
            return nullptr;
        // Only the wrapper goes into the list; the local reference to zeros is dropped on the next
        // line.
        pieces.add(new CXAReadStream(zeros, kFillerMode, 0));
        zeros->Release();
        remaining -= sectors * kSector;
    }
    // compose asks only for gaps that end on a sector boundary; should one
    // not, the filler still has the length asked for.
    if (remaining > 0 && !pieces.add(manager->createZeroStream(remaining, context)))
        return nullptr;
    // A zero-length gap gets an empty zero stream rather than null, so null from makeFiller always
    // means failure.
    if (pieces.streams().empty())
        return manager->createZeroStream(0, context);
    if (pieces.streams().size() == 1)
        return pieces.takeSingle();
    // The list still releases its own references when it leaves scope after this call.
    return manager->createConcatStream(pieces.streams().data(), static_cast<int32_t>(pieces.streams().size()),
                                       context);
}

}  // namespace

// Rejects negative offsets and lengths and ignores blockSize. A non-null user is used as an
// IManager without changing its reference count.
vlmx::IReadStream* createXAFiller(void* user, int64_t offset, int64_t length, int32_t /*blockSize*/,
                                  vlmx::IMessageSink* context) {
    if (offset < 0 || length < 0)
        return nullptr;
    if (user)
        return makeFiller(static_cast<vlmx::IManager*>(user), offset, length, context);
    vlmx::IManager* manager = vlmx::getBuilderManager();
    if (!manager)
        return nullptr;
    // The manager from getBuilderManager is released once the filler is made, whether or not that
    // succeeded.
    vlmx::IReadStream* filler = makeFiller(manager, offset, length, context);
    manager->Release();
    return filler;
}
