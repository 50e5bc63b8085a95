/*
 * Sizes CD sector reads and builds raw sectors for writing. ReadCdTransferSize gives the bytes per
 * sector that a read of a given kind and field flags transfers. On the write side,
 * ExpandToRawSectors spreads 2048-byte blocks in the context's transfer buffer into raw sector
 * slots. A raw sector is then filled in steps: WriteSectorHeader writes the sync and address, the
 * Compute functions add the EDC and, for Mode 1 and Mode 2 Form 1, the P and Q parity, and
 * ScrambleSector XORs everything after the sync. The header goes in first because the Mode 1 EDC
 * and parity read it, and scrambling changes bytes these checks cover.
 */
#include "drive_commands/driver_layer/sectorEncoding.h"

#include <array>
#include <cstring>

#include "drive_commands/driver_layer/ISectorWriteContext.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/cdCodes.h"

namespace drive_commands {
namespace {

constexpr size_t kHeaderOffset = 12;
constexpr size_t kParityPOffset = 2064;  // within the ECC area
constexpr size_t kParityQOffset = 2236;  // within the ECC area, also the Q wrap length
constexpr size_t kPColumns = 86;
constexpr size_t kQDiagonals = 52;

// The ECMA-130 scrambler sequence: a 15-bit register with the feedback
// polynomial x^15 + x + 1 that starts at 1, bits taken low first.
constexpr std::array<uint8_t, kEccAreaSize> makeScramblerTable() {
    std::array<uint8_t, kEccAreaSize> table{};
    uint32_t shiftRegister = 1;
    // Each byte collects the next 8 output bits, the first in bit 0. The register starting at 1
    // outputs a 1 and moves that bit to bit 14, so the next seven outputs are 0 and the first byte
    // is 0x01.
    for (uint8_t& byte : table) {
        uint32_t value = 0;
        for (int bit = 0; bit < 8; ++bit) {
            value |= (shiftRegister & 1) << bit;
            const uint32_t feedback = (shiftRegister ^ (shiftRegister >> 1)) & 1;
            shiftRegister = (shiftRegister >> 1) | (feedback << 14);
        }
        byte = static_cast<uint8_t>(value);
    }
    return table;
}

constexpr std::array<uint8_t, kEccAreaSize> kScrambler = makeScramblerTable();

// Packs two decimal digits into one byte, tens in the high nibble, so 59 gives 0x59; the result is
// correct only for 0 to 99.
uint8_t toBcd(int32_t value) {
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

// Least significant byte first, the order in which the EDC fields are stored.
void writeLittleEndian32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

int32_t withHeaderAndSync(int32_t size, uint8_t flags) {
    if (flags & kReadHeader)
        size += 4;
    if (flags & kReadSync)
        size += 12;
    return size;
}

// Field sizes for each kind; without kReadUserData, most kinds count only the extra fields asked
// for. For example, kind 10 with user data, EDC/ECC, header and sync gives 2048 + 288 + 4 + 12 =
// 2352.
int32_t transferSizeOfFields(int32_t sectorKind, uint8_t flags) {
    const bool userData = flags & kReadUserData;
    switch (sectorKind) {
    case 0:
    case -3:
        return 2352;
    case 1:
        return userData ? 2368 : 0;
    case 2:
    case 3:
        return userData ? 2448 : 0;
    case 9:
    case 13:
    case 14:
        return withHeaderAndSync(userData ? 2336 : 0, flags);
    case 10:
        return withHeaderAndSync((userData ? 2048 : 0) + ((flags & kReadEdcEcc) ? 288 : 0) +
                                     ((flags & kReadSubHeader) ? 8 : 0),
                                 flags);
    case 11:
        return withHeaderAndSync((userData ? 2056 : 0) + ((flags & kReadEdcEcc) ? 288 : 0), flags);
    case 12: {
        // Kind 12 counts user data as 2328 bytes, or 2332 with the header folded in; the header
        // alone, without user data, is 4.
        int32_t size = (flags & kReadHeader) ? (userData ? 2332 : 4) : (userData ? 2328 : 0);
        if (flags & kReadSubHeader)
            size += 8;
        if (flags & kReadSync)
            size += 12;
        return size;
    }
    default:
        return withHeaderAndSync((userData ? 2048 : 0) + ((flags & kReadEdcEcc) ? 288 : 0), flags);
    }
}

}  // namespace

int32_t ReadCdTransferSize(int32_t sectorKind, uint8_t flags) {
    int32_t size = transferSizeOfFields(sectorKind, flags);
    // C2 error fields are added on top of the field sizes: kind 0 with kReadC2Errors gives 2352 +
    // 294 = 2646.
    if (flags & kReadC2Errors)
        size += 294;
    if (flags & kReadC2BlockErrors)
        size += 296;
    return size;
}

int32_t MaxRawSectorsInBuffer(ISectorWriteContext& context) {
    if (!context.GetTransferBuffer())
        return 0;
    // Counts whole raw sectors only; a context without a buffer allows none.
    return static_cast<int32_t>(context.GetTransferBufferSize() / kRawSectorSize);
}

SectorExpansion ExpandToRawSectors(ISectorWriteContext& context, int32_t blockCount, int32_t blockSize) {
    // Only 2048-byte blocks in write mode 4 with write state 0 are expanded. Any other case passes
    // the block size through with success and leaves the buffer untouched.
    if (blockSize != static_cast<int32_t>(kUserBlockSize) || context.GetWriteModeCode() != 4 ||
        context.GetWriteState() != 0)
        return {blockSize, true};
    // A count that does not fit the buffer as raw sectors fails with the block size unchanged and
    // nothing moved.
    if (blockCount < 0 || blockCount > MaxRawSectorsInBuffer(context))
        return {blockSize, false};
    uint8_t* buffer = context.GetTransferBuffer();
    // From the last block down, so that no block is overwritten before it moved.
    for (size_t block = static_cast<size_t>(blockCount); block-- > 0;) {
        uint8_t* sector = buffer + block * kRawSectorSize;
        // Block i's data lands 16 bytes into raw slot i, after the space for sync and header; the
        // 16 bytes before it and the tail after it are zeroed.
        MoveBytes(sector + 16, buffer + block * kUserBlockSize, kUserBlockSize);
        std::memset(sector, 0, 16);
        std::memset(sector + 16 + kUserBlockSize, 0, kRawSectorSize - 16 - kUserBlockSize);
    }
    return {static_cast<int32_t>(kRawSectorSize), true};
}

void WriteSectorHeader(RawSector sector, int32_t lba, uint8_t mode) {
    static constexpr uint8_t kSync[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(sector.data(), kSync, sizeof kSync);
    // The address counts 150 frames more than the LBA, at 75 frames a second and 4500 a minute.
    // LBA 0 is 00:02:00, and LBA -151 gives -1, which wraps to 449999 = 99:59:74.
    int64_t address = int64_t{lba} + 150;
    // Addresses before 00:00:00 lie in the lead-in, counted down from 100:00:00.
    if (address < 0)
        address += 450000;
    const int32_t minute = static_cast<int32_t>(address / 4500);
    const int32_t second = static_cast<int32_t>((address - int64_t{minute} * 4500) / 75);
    const int32_t frame = static_cast<int32_t>(address % 75);
    // Taking the minute modulo 100 keeps the BCD to two digits; address 450000 writes minute 00.
    sector[12] = toBcd(minute % 100);
    sector[13] = toBcd(second);
    sector[14] = toBcd(frame);
    sector[15] = mode;
}

void ComputeEcc(std::span<uint8_t, kEccAreaSize> area) {
    uint8_t* bytes = area.data();
    // P parity comes first: ParityAccumulate gets each of the 86 columns, with 24 and a stride of
    // kPColumns, and the high and low bytes fill two rows of 86 up to kParityQOffset. This must
    // run before the Q stage, because Q's span of kParityQOffset bytes includes these P bytes.
    for (size_t column = 0; column < kPColumns; ++column) {
        const uint16_t parity = ParityAccumulate(bytes, column, 24, kPColumns);
        bytes[kParityPOffset + column] = static_cast<uint8_t>(parity >> 8);
        bytes[kParityPOffset + kPColumns + column] = static_cast<uint8_t>(parity);
    }
    for (size_t diagonal = 0; diagonal < kQDiagonals; ++diagonal) {
        // Diagonal d starts at (d / 2) x 86 + d % 2, so diagonal 5 starts at 173; the 52 high
        // bytes and then the 52 low bytes follow the P parity.
        const size_t start = (diagonal / 2) * kPColumns + diagonal % 2;
        const uint16_t parity = ParityAccumulateWrapped(bytes, kParityQOffset, start, 43, 88);
        bytes[kParityQOffset + diagonal] = static_cast<uint8_t>(parity >> 8);
        bytes[kParityQOffset + kQDiagonals + diagonal] = static_cast<uint8_t>(parity);
    }
}

void ComputeMode1Edc(RawSector sector) {
    // Mode 1: the EDC covers bytes 0 to 2063 (sync, header and user data) and is stored at 2064,
    // followed by 8 zero bytes; parity then covers everything from the header on.
    writeLittleEndian32(sector.data() + 2064, ComputeEdc(sector.data(), 2064));
    std::memset(sector.data() + 2068, 0, 8);
    ComputeEcc(sector.subspan<kHeaderOffset, kEccAreaSize>());
}

void ComputeMode2Form1Edc(RawSector sector) {
    // Form 1: the EDC covers the sub-header and user data, bytes 16 to 2071, and is stored at
    // 2072.
    writeLittleEndian32(sector.data() + 2072, ComputeEdc(sector.data() + 16, 2056));
    // The parity of a Mode 2 sector leaves its address out.
    uint8_t header[4];
    std::memcpy(header, sector.data() + kHeaderOffset, 4);
    std::memset(sector.data() + kHeaderOffset, 0, 4);
    ComputeEcc(sector.subspan<kHeaderOffset, kEccAreaSize>());
    std::memcpy(sector.data() + kHeaderOffset, header, 4);
}

void ComputeMode2Form2Edc(RawSector sector) {
    // Form 2 gets an EDC over bytes 16 to 2347 and no parity.
    writeLittleEndian32(sector.data() + 2348, ComputeEdc(sector.data() + 16, 2332));
}

void ScrambleSector(RawSector sector) {
    // The 12 sync bytes stay as they are; XOR with the same table again undoes the scrambling.
    for (size_t i = 0; i < kEccAreaSize; ++i)
        sector[kHeaderOffset + i] ^= kScrambler[i];
}

}  // namespace drive_commands
