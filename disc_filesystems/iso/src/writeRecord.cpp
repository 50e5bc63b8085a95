/*
 * Turns a list of disc session entries into a chunk file in memory and returns its bytes as a read
 * stream made by an engine manager. writeChunks writes a VERS chunk of two little-endian 32-bit
 * words, then a SESS chunk with one SESN child per entry; each SESN holds only those of its three
 * 64-bit locations that are positive. writeRecord builds the file over a CMemStream and releases
 * the file before reading the size. It then copies the bytes into a malloc block and gives that
 * block to createMemoryStream with free as its release function. A std::exception at any step
 * releases what was built and returns null.
 */
#include "disc_filesystems/iso/writeRecord.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include "disc_filesystems/engine/builderManager.h"
#include "disc_filesystems/iso/CChunkCursor.h"
#include "peru/chf/CChunkFile.h"
#include "peru/chf/CMemStream.h"
#include "peru/chf/chunkId.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"

namespace {

// Writes the lowest byte first, so the bytes on disc do not depend on the host's byte order; 1
// becomes 01 00 00 00.
void writeLe32(CChunkCursor& cursor, int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    cursor.write(bytes, 4);
}

// A location of zero or below counts as absent and opens no child chunk, so a SESN chunk holds
// between none and three location chunks, each an 8-byte little-endian value.
void writeLocation(CChunkCursor& cursor, uint32_t id, int64_t value) {
    if (value <= 0)
        return;
    cursor.openChild(id);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    cursor.write(bytes, 8);
    cursor.close();
}

void writeChunks(chf::CChunkFile* file, const std::vector<DiscSessionEntry>& entries) {
    CChunkCursor cursor(file);
    cursor.openChild(chf::makeChunkId("VERS"));
    writeLe32(cursor, 1);
    writeLe32(cursor, 1);
    cursor.close();
    cursor.openChild(chf::makeChunkId("SESS"));
    // An empty entries list still writes the VERS chunk and an empty SESS chunk.
    for (const DiscSessionEntry& entry : entries) {
        cursor.openChild(chf::makeChunkId("SESN"));
        writeLocation(cursor, chf::makeChunkId("UDFL"), entry.udfLocation);
        writeLocation(cursor, chf::makeChunkId("ISOL"), entry.isoLocation);
        writeLocation(cursor, chf::makeChunkId("DIFL"), entry.discInfoLocation);
        cursor.close();
    }
    cursor.close();
}

// Keeps one manager reference for the scope of writeRecord. A given manager gets an AddRef here,
// while the result of getBuilderManager is not AddRef'd, so the single Release in the destructor
// covers both. A null manager stays null and is not released.
struct ManagerHold {
    vlmx::IManager* manager;
    explicit ManagerHold(vlmx::IManager* given) : manager(given ? given : vlmx::getBuilderManager()) {
        if (given)
            given->AddRef();
    }
    // Copying is deleted so the reference is released exactly once.
    ManagerHold(const ManagerHold&) = delete;
    ManagerHold& operator=(const ManagerHold&) = delete;
    ~ManagerHold() {
        if (manager)
            manager->Release();
    }
};

}  // namespace

// Returns null if no manager is available, if writing throws a std::exception, or if the manager
// cannot make the stream. On success the returned stream owns the block.
vlmx::IReadStream* writeRecord(const std::vector<DiscSessionEntry>& entries, vlmx::IManager* manager) {
    ManagerHold hold(manager);
    if (!hold.manager)
        return nullptr;
    chf::CMemStream* memory = nullptr;
    void* block = nullptr;
    int64_t size = 0;
    try {
        memory = new chf::CMemStream();
        chf::CChunkFile* file = chf::createChunkFile(memory, kDiscInfoRecordId);
        // The inner handler releases the chunk file before rethrowing, because the outer handler
        // only knows memory and block.
        try {
            writeChunks(file, entries);
        } catch (...) {
            file->release();
            throw;
        }
        // The file's last release writes its content size into its header.
        file->release();
        size = memory->getSize();
        // The block comes from malloc because std::free is what the stream is later given to
        // release it.
        block = std::malloc(static_cast<size_t>(size));
        if (!block)
            throw std::bad_alloc();
        std::memcpy(block, memory->getData(), static_cast<size_t>(size));
    } catch (const std::exception&) {
        if (memory)
            memory->release();
        std::free(block);
        return nullptr;
    }
    // The bytes are already copied into block, so the memory stream is no longer needed.
    memory->release();
    vlmx::IReadStream* stream = hold.manager->createMemoryStream(block, size, &std::free, nullptr);
    // If no stream was made, the block was never handed over, so it is freed here.
    if (!stream)
        std::free(block);
    return stream;
}
