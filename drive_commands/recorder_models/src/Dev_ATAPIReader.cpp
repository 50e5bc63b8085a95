/*
 * Gives ATAPI drives their reading commands, with page 2Ah of MODE SENSE(10) as the common source
 * of speeds and settings. GetModePage fetches into the shared data buffer and returns a pointer
 * into it, so every result is valid only until the next command. Speed lists, speed codes and
 * GetConfig all turn page 2Ah's kB/s into a factor by dividing by 176. SetConfig turns a speed
 * code back into a factor and stores the block length. ReadSectors sends 2048-byte reads to the
 * base class and builds READ CD for other sizes, packing Form 2 records afterwards. ProbeLoad
 * records in m_loadCapability whether a load command was refused, and CanLoad answers from that.
 */
#include "drive_commands/recorder_models/Dev_ATAPIReader.h"

#include <algorithm>
#include <cstring>

#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/senseData.h"

namespace drive_commands {
namespace {

// The page search stops at this offset; a page found before it is read for
// at most this many bytes more, so that many are cleared before the reply.
constexpr size_t kPageSearchEnd = 500;
// The search works over bytes [0, 564). This range is cleared so a page near the end is never read
// from an earlier reply.
constexpr size_t kLongestPageRead = 64;
// The full TOC read asks for 400 bytes: a 4-byte header, then 11-byte descriptors. At most 36
// whole descriptors fit.
constexpr uint16_t kFullTocAllocation = 400;
constexpr size_t kFullTocDescriptor = 11;
constexpr uint32_t kForm2UserData = 2324;
// Drives that send the four bytes after the user data of a Form 2 sector.
constexpr uint32_t kForm2Record = 2328;

// Byte 9 of READ CD selects which sector fields are returned for each block size. Any other size
// gets 0.
uint8_t readCdFields(int32_t size) {
    switch (size) {
    case 2352: return 0xF8;
    case 2336: return 0x58;
    case 2324: return 0x10;
    default: return 0x00;
    }
}

}  // namespace

uint8_t* Dev_ATAPIReader::GetModePage(uint8_t page) {
    uint8_t* data = GetDataBuffer();
    if (!data)
        return nullptr;
    // Pages 2Ah and 05h get fixed allocations of 30 and 60 bytes. Any other page asks for 0x1C00.
    const uint32_t allocation = page == 0x2A ? 30 : page == 0x05 ? 60 : 0x1C00;
    // What the reply leaves out reads as zeros, never as an older answer.
    std::memset(data, 0, std::min<size_t>(GetDataBufferSize(), std::max<size_t>(allocation, kPageSearchEnd + kLongestPageRead)));
    uint8_t cdb[10] = {0x5A, 0, page};
    WriteBigEndian16(cdb + 7, allocation);
    // A unit attention (sense key 6) is not treated as a failure: the status is cleared and the
    // reply is searched anyway.
    if (ExecCommand(10, cdb, allocation, kDataIn) != 0) {
        if (GetSenseData()[2] != 0x06)
            return nullptr;
        SetStatus(0);
    }
    // The page is looked for at offsets 4, 8 and 12 in turn. Each walk steps by the page length
    // plus 2 and stops at a zero byte or at offset 500.
    for (const size_t start : {4, 8, 12}) {
        for (size_t at = start; at < kPageSearchEnd && data[at] != 0; at += data[at + 1] + 2u) {
            if (data[at] == page)
                return data + at;
        }
    }
    return nullptr;
}

// The list always starts as {1, 0, ...}, but a missing page answers null rather than this list.
const int32_t* Dev_ATAPIReader::speedListFromPage(size_t offset) {
    m_speedList.fill(0);
    m_speedList[0] = 1;
    const uint8_t* page = GetModePage(0x2A);
    if (!page)
        return nullptr;
    // For example, 706 kB/s / 176 = 4 gives the list ending in 4. 1000 / 176 = 5 is neither 1, 2
    // nor 4, so the list ends in 6.
    const auto factor = static_cast<int32_t>(ReadBigEndian16(page + offset) / kKilobytesPerFactor);
    const int32_t last = factor == 1 || factor == 2 || factor == 4 ? factor : 6;
    const int32_t* list = FixedSpeedList(last);
    // The copy stops at the list's 0 end and never fills the final slot, so the result stays
    // 0-terminated.
    for (size_t i = 0; list[i] != 0 && i + 1 < m_speedList.size(); ++i)
        m_speedList[i] = list[i];
    return m_speedList.data();
}

const int32_t* Dev_ATAPIReader::GetWriteSpeeds() {
    return speedListFromPage(8);
}

int32_t Dev_ATAPIReader::readerSpeedCode(int32_t factor) {
    switch (factor) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return 6;
    }
}

// The kB/s at the offset becomes a factor, and the passed function maps that factor to a code.
int32_t Dev_ATAPIReader::speedCodeFromPage(size_t offset, int32_t (*toCode)(int32_t)) {
    const uint8_t* page = GetModePage(0x2A);
    if (!page)
        return 0;
    return toCode(static_cast<int32_t>(ReadBigEndian16(page + offset) / kKilobytesPerFactor));
}

int32_t Dev_ATAPIReader::GetMaxSpeed() {
    return speedCodeFromPage(8, readerSpeedCode);
}

bool Dev_ATAPIReader::SetSpeed(int32_t factor) {
    uint8_t cdb[12] = {0xBB};
    // The read speed is factor × 176, and the write speed is capped at factor 4. For factor 6
    // these are 1056 and 704 kB/s.
    WriteBigEndian16(cdb + 2, static_cast<uint32_t>(factor) * kKilobytesPerFactor);
    WriteBigEndian16(cdb + 4, static_cast<uint32_t>(std::min(factor, 4)) * kKilobytesPerFactor);
    return ExecCommand(12, cdb, 0, kNoData) == 0;
}

bool Dev_ATAPIReader::ReadSessions(DiscLayout& layout) {
    const int16_t sessions = GetSessionCount();
    uint8_t* data = GetDataBuffer();
    if (!data)
        return false;
    // If this form of READ TOC fails, it is retried with byte 2 set to 02h, with the buffer
    // cleared again first.
    uint8_t cdb[10] = {0x43, 0, 0xC0};
    WriteBigEndian16(cdb + 7, kFullTocAllocation);
    std::memset(data, 0, kFullTocAllocation);
    if (ExecCommand(10, cdb, kFullTocAllocation, kDataIn) != 0) {
        std::memset(data, 0, kFullTocAllocation);
        cdb[2] = 0x02;
        if (ExecCommand(10, cdb, kFullTocAllocation, kDataIn) != 0)
            return false;
    }
    // Only the descriptors that lie whole within the reply are read.
    const uint32_t length = ReadBigEndian16(data);
    // Descriptors beyond this count are ignored, however large a length the drive reports.
    const size_t fitting = (kFullTocAllocation - 4) / kFullTocDescriptor;
    const size_t descriptors = length == 0 ? 0 : std::min<size_t>((length - 1) / kFullTocDescriptor + 1, fitting);
    int32_t first = 0;
    int32_t last = 0;
    for (int32_t session = 1; session <= sessions; ++session) {
        for (size_t i = 0; i < descriptors; ++i) {
            const uint8_t* descriptor = data + 4 + i * kFullTocDescriptor;
            // Only descriptors of this session with ADR 1 and TNO 0 count. Point A0h gives the
            // first track and A1h gives the last, both in byte 8.
            if (descriptor[0] != session || (descriptor[1] >> 4) != 1 || descriptor[2] != 0)
                continue;
            if (descriptor[3] == 0xA0)
                first = descriptor[8];
            else if (descriptor[3] == 0xA1)
                last = descriptor[8];
        }
        // Tracks first..last are stored at entry track - 1 with this session's number.
        for (int32_t track = first; track <= last; ++track)
            GetTrackEntry(layout, track - 1).session = static_cast<int16_t>(session);
    }
    return true;
}

int16_t Dev_ATAPIReader::ReadSectors(int32_t lba, int32_t count, int32_t size) {
    if (size == 2048)
        return ScsiDevice::ReadSectors(lba, count, size);
    // Byte 1 is 10h only for 2352-byte blocks and 0 for all other sizes.
    uint8_t cdb[12] = {0xBE, static_cast<uint8_t>(size == 2352 ? 0x10 : 0x00)};
    WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
    WriteBigEndian24(cdb + 6, static_cast<uint32_t>(count));
    cdb[9] = readCdFields(size);
    // Room for the longer Form 2 records some drives send.
    const bool form2 = size == static_cast<int32_t>(kForm2UserData);
    // Form 2 reads allocate 2328 bytes a block, so drives that send the longer record still fit.
    const uint32_t bytes = writeTransferLength(count, form2 ? static_cast<int32_t>(kForm2Record) : size);
    ExecCommand(12, cdb, bytes, kDataIn);
    acceptSenseKey(1);
    // Packing happens only after a successful Form 2 read with residual 0, which means full
    // 2328-byte records arrived. Any other case is returned as is.
    if (GetStatus() != 0 || !form2 || GetResidual() != 0)
        return GetStatus();
    uint8_t* data = GetDataBuffer();
    // Block k moves from k × 2328 to k × 2324, for example 2328 to 2324 for block 1. Going forward
    // never overwrites an unmoved record, and block 0 is already in place.
    for (int32_t block = 1; block < count; ++block)
        MoveBytes(data + block * kForm2UserData, data + block * kForm2Record, kForm2UserData);
    return GetStatus();
}

int16_t Dev_ATAPIReader::ReadCDDA(int32_t lba, int32_t count, int32_t) {
    uint8_t cdb[12] = {0xBE, 0x04};
    WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
    WriteBigEndian24(cdb + 6, static_cast<uint32_t>(count));
    cdb[9] = 0x10;
    ExecCommand(12, cdb, writeTransferLength(count, 2352), kDataIn);
    acceptSenseKey(1);
    return GetStatus();
}

int16_t Dev_ATAPIReader::Eject() {
    const uint8_t cdb[12] = {0x1B, 0, 0, 0, 0x02};
    return ExecCommand(12, cdb, 0, kNoData);
}

int16_t Dev_ATAPIReader::Load() {
    const uint8_t cdb[12] = {0x1B, 0, 0, 0, 0x03};
    return ExecCommand(12, cdb, 0, kNoData);
}

bool Dev_ATAPIReader::ProbeLoad() {
    Load();
    const uint8_t* sense = GetSenseData();
    // The load counts as unsupported only for sense key 5 with ASC 24h. Any other outcome,
    // including success, sets capability 1.
    m_loadCapability = sense[2] == 0x05 && sense[12] == 0x24 ? 0 : 1;
    return m_loadCapability != 0;
}

bool Dev_ATAPIReader::CanLoad() {
    ProbeLoad();
    return m_loadCapability != 0;
}

void Dev_ATAPIReader::fillFromMediumType(int32_t medium, WriteConfig& config) const {
    config.blockLength = m_blockLength;
    // For example, medium 6 gives flags {1, 1, 0, 1} and data mode 1.
    config.mediumFlags = {static_cast<uint8_t>(medium < 9), static_cast<uint8_t>((medium >> 1) & 1),
                          static_cast<uint8_t>(medium < 5), 1};
    switch (medium) {
    case 1:
    case 2:
    case 5:
    case 6: config.dataMode = 1; break;
    case 4:
    case 8: config.dataMode = 2; break;
    default: config.dataMode = 0; break;
    }
    config.pauseLength = 2;
}

int16_t Dev_ATAPIReader::GetConfig(int32_t, WriteConfig& config) {
    const uint8_t* page = GetModePage(0x2A);
    if (!page)
        return -1;
    // Byte 2 of the MODE SENSE(10) header is read as signed, so values of 80h and above become
    // negative and get flags {1, bit 1, 1, 1} and data mode 0.
    fillFromMediumType(static_cast<int8_t>(GetDataBuffer()[2]), config);
    // The current read speed at offset 14 becomes a code. For example, 352 kB/s is factor 2, which
    // gives code 1.
    config.speedCode =
        static_cast<int16_t>(readerSpeedCode(static_cast<int32_t>(ReadBigEndian16(page + 14) / kKilobytesPerFactor)));
    return 0;
}

int16_t Dev_ATAPIReader::SetConfig(const WriteConfig& config, int32_t) {
    // The block length is stored even when the speed cannot be set.
    m_blockLength = config.blockLength;
    // This reverses readerSpeedCode: code 0 gives factor 1, 1 gives 2, 2 gives 4, and any other
    // code gives 6.
    const int32_t factor = config.speedCode == 0 ? 1 : config.speedCode == 1 ? 2 : config.speedCode == 2 ? 4 : 6;
    return SetSpeed(factor) ? 0 : -1;
}

}  // namespace drive_commands
