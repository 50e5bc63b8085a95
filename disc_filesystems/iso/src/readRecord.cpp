/*
 * Parses a disc information record, stored as a chunk file, into a list of session entries.
 * readRecord wraps the stream in a chunk-file adapter and checks the file identifier. readChunks
 * then reads the VERS chunk and walks the SESN chunks inside SESS; readSession fills one entry per
 * SESN chunk from its location chunks. Exceptions from the chunk library become a false result,
 * and entries changes only on success.
 */
#include "disc_filesystems/iso/readRecord.h"

#include <cstring>
#include <exception>
#include <utility>

#include "disc_filesystems/iso/CChunkCursor.h"
#include "disc_filesystems/iso/writeRecord.h"
#include "peru/chf/CChunkFile.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/CReadStream2ChfStream.h"
#include "peru/chf/chunkId.h"
#include "vlmx/IReadStream.h"

namespace {

// Reads bytes little-endian. A 4-byte value is sign-extended, so FF FF FF FF gives -1.
int64_t readLe(CChunkCursor& cursor, int bytes) {
    uint8_t data[8] = {};
    cursor.read(data, bytes);
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | data[i];
    return bytes == 4 ? static_cast<int32_t>(value) : static_cast<int64_t>(value);
}

void readSession(CChunkCursor& cursor, DiscSessionEntry& entry) {
    while (cursor.enterNext()) {
        const uint32_t id = cursor.currentId();
        if (id == chf::makeChunkId("UDFL"))
            entry.udfLocation = readLe(cursor, 8);
        else if (id == chf::makeChunkId("ISOL"))
            entry.isoLocation = readLe(cursor, 8);
        else if (id == chf::makeChunkId("DIFL"))
            entry.discInfoLocation = readLe(cursor, 8);
        // Every child is closed whether or not its id is known, so unknown chunks are skipped.
        cursor.close();
    }
}

// Reads the chunks behind the file identifier; false for a version this
// reader does not know.
bool readChunks(chf::CChunkFile* file, std::vector<DiscSessionEntry>& entries) {
    CChunkCursor cursor(file);
    if (!cursor.expect(chf::makeChunkId("VERS")))
        chf::fail();
    int32_t version = static_cast<int32_t>(readLe(cursor, 4));
    version = static_cast<int32_t>(readLe(cursor, 4));
    // Versions 2 and above are refused.
    if (version >= 2)
        return false;
    cursor.close();
    if (cursor.enterNext() && cursor.checkCurrent(chf::makeChunkId("SESS"), 1)) {
        while (cursor.enterNext()) {
            if (cursor.currentId() == chf::makeChunkId("SESN")) {
                entries.emplace_back();
                readSession(cursor, entries.back());
            }
            cursor.close();
        }
    }
    return true;
}

}  // namespace

bool readRecord(vlmx::IReadStream* stream, std::vector<DiscSessionEntry>& entries) {
    if (!stream)
        return false;
    chf::IStream* adapter = nullptr;
    chf::CChunkFile* file = nullptr;
    std::vector<DiscSessionEntry> read;
    bool ok = false;
    try {
        if (!stream->Rewind())
            return false;
        adapter = new CReadStream2ChfStream(stream);
        file = chf::openChunkFile(adapter);
        ok = std::strncmp(file->getId(), kDiscInfoRecordId, sizeof kDiscInfoRecordId) == 0 && readChunks(file, read);
    } catch (const std::exception&) {
        ok = false;
    }
    // Both handles are released on every path, including after an exception.
    if (file)
        file->release();
    if (adapter)
        adapter->release();
    if (ok)
        entries = std::move(read);
    return ok;
}
