/*
 * Builds and reads ECMA-119 directory records and the dates stored in them. The size estimators
 * add up the bytes an entry or directory costs in each enabled namespace: ISO, Joliet and UDF. The
 * record fillers zero a buffer, set the length, identifier length, volume sequence number and
 * recording date, then copy or convert the identifier; addXaSystemUse can then add an XA block
 * after it. readDirectoryRecords and createExtentStream go the other way, turning a record's
 * extent back into streams placed relative to a session start sector. Engine times (nanoseconds
 * since 1601 plus an optional UTC offset) convert both ways with the 7-byte recording date, and
 * one way to the 17-byte volume date.
 */
#include "disc_filesystems/iso/isoRecordUtilities.h"

#include <algorithm>
#include <cstring>

#include "disc_filesystems/iso/CISONode.h"
#include "disc_filesystems/iso/IISOVolumeServices.h"
#include "vlmx/IManager.h"
#include "vlmx/INameConverter.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/IXADirectory.h"
#include "vlmx/IXAFile.h"

namespace {

constexpr int32_t kSectorSize = 2048;
constexpr int64_t kNanosecondsPerSecond = 1000000000;
// One day is 86,400 s, so 8.64e13 ns; a quarter hour is 9e11 ns.
constexpr int64_t kNanosecondsPerDay = 86400 * kNanosecondsPerSecond;
constexpr int64_t kNanosecondsPerQuarterHour = 900 * kNanosecondsPerSecond;
// The smallest record that can hold a one-byte identifier.
constexpr uint8_t kMinimumRecordLength = 34;

// Rounds toward minus infinity: floorDivide(-1, 400) is -1 where plain division gives 0. This puts
// years before 0 into the correct 400-year era.
int64_t floorDivide(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Years start on 1 March, so the leap day ends the year. For 1970-01-01: year becomes 1969,
    // era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = floorDivide(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 146097 days. For the example, 4*146097 + 135080 - 719468 gives 0 at 1970-01-01.
    return era * 146097 + dayOfEra - 719468;
}

// Broken-down time from civilFromNanoseconds1601: month 1-12, day 1-31, hour 0-23, millisecond
// 0-999.
struct CivilTime {
    int64_t year;
    int32_t month, day, hour, minute, second, millisecond;
};

// Days from 1601-01-01 to 1970-01-01, a positive 134774 (369 years of 365 days plus 89 leap days).
const int64_t kDaysFrom1601To1970 = -daysFromCivil(1601, 1, 1);

// The engine's times count nanoseconds since 1601 in 64 bits, which passes
// the signed range in 1893: they are read as unsigned (up to 2185).
CivilTime civilFromNanoseconds1601(uint64_t nanoseconds)
{
    const auto days = static_cast<int64_t>(nanoseconds / kNanosecondsPerDay);
    const auto inDay = static_cast<int64_t>(nanoseconds % kNanosecondsPerDay);
    // Shifts the 1601-based day count to the March-based origin used by daysFromCivil, so the two
    // functions invert each other.
    const int64_t z = days - kDaysFrom1601To1970 + 719468;
    const int64_t era = floorDivide(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    // Removes the era's leap days before dividing by 365. Day 1460, the fourth year's leap day,
    // gives 1459/365 and so stays in year 3.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // mp counts months from March (0 is March, 11 is February). The lines below map it back to
    // 1-12 and move January and February into the following year.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    CivilTime civil{};
    civil.day = static_cast<int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    civil.month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    civil.year = yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0);
    const int64_t seconds = inDay / kNanosecondsPerSecond;
    civil.hour = static_cast<int32_t>(seconds / 3600);
    civil.minute = static_cast<int32_t>(seconds / 60 % 60);
    civil.second = static_cast<int32_t>(seconds % 60);
    civil.millisecond = static_cast<int32_t>(inDay % kNanosecondsPerSecond / 1000000);
    return civil;
}

// kNoOffset is read as UTC, that is, an offset of zero.
int64_t offsetOf(const vlmx::EngineTime& time)
{
    return time.utcOffsetNs == vlmx::EngineTime::kNoOffset ? 0 : time.utcOffsetNs;
}

CivilTime localCivil(const vlmx::EngineTime& time)
{
    // Local time is UTC plus the offset. Done in unsigned arithmetic, a negative offset subtracts
    // by wraparound.
    return civilFromNanoseconds1601(static_cast<uint64_t>(time.utcNs) + static_cast<uint64_t>(offsetOf(time)));
}

int8_t quarterHours(const vlmx::EngineTime& time)
{
    // Offset in 15-minute units, truncated toward zero: +5:30 gives 22 and -3:30 gives -14.
    return static_cast<int8_t>(offsetOf(time) / kNanosecondsPerQuarterHour);
}

uint32_t readLittle32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Both-byte-order 16-bit field, little-endian copy first: 1 becomes 01 00 00 01.
void writeBoth16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

// Writes exactly digits ASCII digits, zero-padded on the left; higher digits are dropped. For
// example, 7 in two digits gives 07.
void writeDigits(uint8_t* destination, int64_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        destination[i] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    }
}

// The reference that QueryInterface hands out is released at once; only the answer is kept.
bool isIsoFile(CISONode* node)
{
    void* face = nullptr;
    if (!node->QueryInterface(CISONode::kISOFileId, &face))
        return false;
    static_cast<CISONode*>(face)->Release();
    return true;
}

// A negative length from the converter counts as 0. The name string is released after the query.
int32_t convertedNameLength(CISONode* node, vlmx::INameConverter* converter, int32_t kind)
{
    vlmx::IString* name = node->getName();
    const int32_t length = converter->getConvertedNameLength(node, name, kind);
    if (name)
        name->Release();
    return std::max(length, 0);
}

// Without a time of this kind the seven bytes are left as they are, which is zero after the
// fillers' memset.
void storeNodeTime(uint8_t* recordingDate, CISONode* node, int32_t timeKind)
{
    vlmx::EngineTime time{};
    if (node->getTime(&time, timeKind))
        toRecordingDate(time, recordingDate);
}

// Positions of the identifier separators: the last "." and the last ";"
// (-1 when absent).
struct Separators {
    int32_t dot = -1;
    int32_t semicolon = -1;
};

// Later separators overwrite earlier ones: a.b.c;1 gives dot 3 and semicolon 5.
Separators findSeparators(const char* text, int32_t length)
{
    Separators found;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == '.')
            found.dot = i;
        else if (text[i] == ';')
            found.semicolon = i;
    }
    return found;
}

// Answers 0 when end precedes begin; a null destination only measures.
int32_t copyPart(const char* text, int32_t begin, int32_t end, char* destination)
{
    const int32_t length = std::max(end - begin, 0);
    if (destination && length > 0)
        std::memcpy(destination, text + begin, static_cast<size_t>(length));
    return length;
}

}  // namespace

// Sums one record per enabled namespace. ISO uses the first of kLevel1 (name up to 12, base 34),
// kLevel2 (up to 32, base 33) or kRomeo (up to 255, base 33), plus the XA block when XA is on.
// Joliet doubles up to 64 characters. UDF rounds n + 42 down to a multiple of 4, with a cap of
// 296. With n = 10, kLevel1 plus kJoliet gives 44 + 53 = 97.
int64_t estimateEntryBytes(int32_t nameLength, int32_t options)
{
    const int64_t n = std::max(nameLength, 0);
    const bool xa = (options & IISOVolumeServices::kXA) != 0;
    int64_t iso = 0;
    if (options & IISOVolumeServices::kLevel1)
        iso = std::min<int64_t>(n, 12) + 34;
    else if (options & IISOVolumeServices::kLevel2)
        iso = std::min<int64_t>(n, 32) + 33;
    else if (options & IISOVolumeServices::kRomeo)
        iso = std::min<int64_t>(n, 255) + 33;
    if (iso && xa)
        iso += isoRecord::kXaSystemUseLength;
    int64_t joliet = 0;
    if (options & IISOVolumeServices::kJoliet)
        joliet = (n <= 64 ? 2 * n : 128) + 33 + (xa ? isoRecord::kXaSystemUseLength : 0);
    int64_t udf = 0;
    if (options & IISOVolumeServices::kAnyUdf)
        udf = n <= 254 ? (n + 42) / 4 * 4 : 296;
    return iso + joliet + udf;
}

// Adds the directory's own dot and dot-dot records (twice each namespace's dot size) and one path
// table record per namespace. With n = 5 and kLevel2 without XA: 38 + 2*34 + 14 = 120.
int64_t estimateDirectoryBytes(int32_t nameLength, int32_t options)
{
    const int64_t n = std::max(nameLength, 0);
    const bool xa = (options & IISOVolumeServices::kXA) != 0;
    int64_t dotIso = 0;
    int64_t pathIso = 0;
    auto pathRecord = [](int64_t m) { return 8 + m + m % 2; };
    if (options & IISOVolumeServices::kLevel1) {
        dotIso = xa ? 49 : 35;
        pathIso = pathRecord(std::min<int64_t>(n, 8));
    } else if (options & (IISOVolumeServices::kLevel2 | IISOVolumeServices::kRomeo)) {
        dotIso = xa ? 48 : 34;
        pathIso = pathRecord(std::min<int64_t>(n, 32));
    }
    int64_t dotJoliet = 0;
    int64_t pathJoliet = 0;
    if (options & IISOVolumeServices::kJoliet) {
        dotJoliet = xa ? 49 : 35;
        pathJoliet = 8 + (n <= 64 ? 2 * n : 128);
    }
    const int64_t dotUdf = (options & IISOVolumeServices::kAnyUdf) ? 40 : 0;
    return estimateEntryBytes(nameLength, options) + 2 * (dotIso + dotJoliet + dotUdf) + pathIso + pathJoliet;
}

// 8 fixed bytes plus the name, padded to even: a 5-byte name gives 14.
int32_t getPathTableRecordLength(int32_t nameLength) { return 8 + nameLength + (nameLength % 2); }

// Names are converted as kind 0 for ISO files and kind 1 otherwise, the same choice as in
// fillDirectoryRecord.
int32_t getDirectoryRecordLength(CISONode* node, vlmx::INameConverter* converter, int32_t systemUseLength)
{
    return getDirectoryRecordLength(convertedNameLength(node, converter, isIsoFile(node) ? 0 : 1), systemUseLength);
}

int32_t getDirectoryRecordLength(int32_t identifierLength, int32_t systemUseLength)
{
    // 33 fixed bytes, then the identifier plus a pad byte when its length is even, so the system
    // use area starts on an even offset. That area is padded to even too. Identifier 12 with
    // system use 14 gives 33 + 12 + 1 + 14 = 60.
    return 33 + identifierLength + (identifierLength % 2 == 0 ? 1 : 0) + systemUseLength + (systemUseLength % 2);
}

uint8_t* fillDirectoryRecord(uint8_t* record, CISONode* node, vlmx::INameConverter* converter, int32_t timeKind,
                             int32_t systemUseLength)
{
    const int32_t kind = isIsoFile(node) ? 0 : 1;
    const int32_t identifierLength = convertedNameLength(node, converter, kind);
    // The record is sized and zeroed first; the converter then writes the identifier in place.
    fillDirectoryRecord(record, node, nullptr, identifierLength, timeKind, systemUseLength);
    if (identifierLength > 0) {
        vlmx::IString* name = node->getName();
        converter->convertName(node, record + isoRecord::kIdentifier, name, kind);
        if (name)
            name->Release();
    }
    return record;
}

uint8_t* fillDirectoryRecord(uint8_t* record, CISONode* node, const uint8_t* identifier, int32_t identifierLength,
                             int32_t timeKind, int32_t systemUseLength)
{
    const int32_t length = getDirectoryRecordLength(identifierLength, systemUseLength);
    // Everything not set below, such as extent, data length and flags, stays zero for the caller
    // to fill.
    std::memset(record, 0, static_cast<size_t>(length));
    record[isoRecord::kLength] = static_cast<uint8_t>(length);
    record[isoRecord::kIdentifierLength] = static_cast<uint8_t>(identifierLength);
    writeBoth16(record + isoRecord::kVolumeSequenceNumber, 1);
    storeNodeTime(record + isoRecord::kRecordingDate, node, timeKind);
    if (identifier && identifierLength > 0)
        std::memcpy(record + isoRecord::kIdentifier, identifier, static_cast<size_t>(identifierLength));
    return record;
}

uint8_t* fillDotRecord(uint8_t* record, CISONode* node, uint8_t identifierByte, int32_t timeKind,
                       int32_t systemUseLength)
{
    // A one-byte identifier makes 34, which needs no pad byte.
    const int32_t length = 34 + systemUseLength + (systemUseLength % 2);
    std::memset(record, 0, static_cast<size_t>(length));
    record[isoRecord::kLength] = static_cast<uint8_t>(length);
    record[isoRecord::kFileFlags] = isoRecord::kDirectoryFlag;
    record[isoRecord::kIdentifierLength] = 1;
    writeBoth16(record + isoRecord::kVolumeSequenceNumber, 1);
    storeNodeTime(record + isoRecord::kRecordingDate, node, timeKind);
    record[isoRecord::kIdentifier] = identifierByte;
    return record;
}

// Finds the system use area from the record's own identifier length. It writes nothing if the XA
// block would pass the record length.
void addXaSystemUse(uint8_t* record, CISONode* node)
{
    const int32_t identifierLength = record[isoRecord::kIdentifierLength];
    const int32_t start = isoRecord::kIdentifier + identifierLength + (identifierLength % 2 == 0 ? 1 : 0);
    if (start + isoRecord::kXaSystemUseLength > record[isoRecord::kLength])
        return;
    uint8_t* field = record + start;
    uint16_t attributes = 0;
    uint8_t fileNumber = 0;
    void* face = nullptr;
    if (node->QueryInterface(vlmx::IXAFile::kId, &face)) {
        auto* file = static_cast<vlmx::IXAFile*>(face);
        // Bit 0x4 of the XA mode picks the attribute value.
        attributes = (file->getXaMode() & 0x4) ? 0x1555 : 0x0D55;
        fileNumber = static_cast<uint8_t>(file->getXaFileNumber());
        file->Release();
    } else if (node->QueryInterface(vlmx::IXADirectory::kId, &face)) {
        static_cast<vlmx::IXADirectory*>(face)->Release();
        attributes = 0x8D55;
    } else {
        // A node that is neither an XA file nor an XA directory gets no block.
        return;
    }
    // Bytes 0-3 of the block are left untouched. The attributes go big-endian into bytes 4-5.
    field[4] = static_cast<uint8_t>(attributes >> 8);
    field[5] = static_cast<uint8_t>(attributes);
    field[6] = 'X';
    field[7] = 'A';
    field[8] = fileNumber;
}

// The base ends at the last dot, else at the last semicolon, else at the end: NAME.TXT;1 gives
// NAME (4).
int32_t getIdentifierBase(const char* text, int32_t length, char* destination)
{
    const Separators at = findSeparators(text, length);
    const int32_t end = at.dot >= 0 ? at.dot : (at.semicolon >= 0 ? at.semicolon : length);
    return copyPart(text, 0, end, destination);
}

// Keeps the dot and stops at a semicolon that follows it: NAME.TXT;1 gives .TXT (4).
int32_t getIdentifierExtension(const char* text, int32_t length, char* destination)
{
    const Separators at = findSeparators(text, length);
    if (at.dot < 0)
        return 0;
    const int32_t end = at.semicolon > at.dot ? at.semicolon : length;
    return copyPart(text, at.dot, end, destination);
}

// The version keeps the semicolon and requires it to come after any dot: NAME.TXT;1 gives ;1,
// while A;1.B gives nothing.
int32_t getIdentifierVersion(const char* text, int32_t length, char* destination)
{
    const Separators at = findSeparators(text, length);
    if (at.semicolon < 0 || at.semicolon < at.dot)
        return 0;
    return copyPart(text, at.semicolon, length, destination);
}

// In a one-byte identifier, byte 0 marks the directory itself and byte 1 its parent.
bool isDotRecord(const uint8_t* record)
{
    return record[isoRecord::kIdentifierLength] == 1 && record[isoRecord::kIdentifier] == 0;
}

bool isDotDotRecord(const uint8_t* record)
{
    return record[isoRecord::kIdentifierLength] == 1 && record[isoRecord::kIdentifier] == 1;
}

// Only directory records without an interleave gap are read. Each valid record is appended to list
// as its own byte vector.
bool readDirectoryRecords(vlmx::IManager* manager, vlmx::IReadStream* stream, const uint8_t* record,
                          int32_t startSector, IsoRecordList& list)
{
    if (!manager || !stream || !record)
        return false;
    if (!(record[isoRecord::kFileFlags] & isoRecord::kDirectoryFlag) || record[isoRecord::kInterleaveGap] != 0)
        return false;
    // The location is relative to the session's start sector; a location before that start fails.
    const int64_t sector = int64_t(readLittle32(record + isoRecord::kExtentLocation)) - startSector;
    if (sector < 0)
        return false;
    const int64_t dataLength = readLittle32(record + isoRecord::kDataLength);
    vlmx::IReadStream* extent = manager->createSubStream(stream, sector * kSectorSize, dataLength, nullptr);
    if (!extent)
        return false;
    uint8_t block[kSectorSize];
    int64_t left = dataLength;
    while (left > 0) {
        // The last read may be short: dataLength 5000 reads 2048, 2048 and 904 bytes.
        const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(left, kSectorSize));
        // A failed read ends the walk, but the function still returns true with the records
        // gathered so far.
        if (!extent->ReadEx(block, wanted))
            break;
        left -= wanted;
        // Records never cross a sector; a length too small for a record, or
        // one that would run past the sector, ends the sector.
        for (uint32_t at = 0; at + kMinimumRecordLength <= wanted;) {
            const uint8_t length = block[at];
            if (length < kMinimumRecordLength || at + length > wanted)
                break;
            // Also ends the sector when the identifier length claims more bytes than the record
            // holds.
            if (isoRecord::kIdentifier + block[at + isoRecord::kIdentifierLength] > length)
                break;
            list.emplace_back(block + at, block + at + length);
            at += length;
        }
    }
    extent->Release();
    return true;
}

// Only the low 24 bits of startSector are subtracted from the extent location.
vlmx::IReadStream* createExtentStream(IISOVolumeServices* volume, vlmx::IReadStream* stream, int32_t startSector,
                                      const uint8_t* record, bool roundUp)
{
    if (!volume || !stream || !record || record[isoRecord::kInterleaveGap] != 0)
        return nullptr;
    int64_t length = readLittle32(record + isoRecord::kDataLength);
    if (roundUp)
        length = (length + kSectorSize - 1) / kSectorSize * kSectorSize;
    int64_t sector = int64_t(readLittle32(record + isoRecord::kExtentLocation)) - (startSector & 0xFFFFFF);
    // An empty file's record may name any block (block 0 on images built
    // here): it reads as an empty stream wherever that lies.
    if (length == 0)
        sector = 0;
    if (sector < 0)
        return nullptr;
    // The manager is released after the substream exists; the caller owns the returned stream.
    vlmx::IManager* manager = volume->getManager();
    if (!manager)
        return nullptr;
    vlmx::IReadStream* extent = manager->createSubStream(stream, sector * kSectorSize, length, volume->getContext());
    manager->Release();
    return extent;
}

// Byte 0 holds years since 1900, bytes 1-5 hold month through second, and byte 6 holds the signed
// offset in quarter hours.
vlmx::EngineTime toEngineTime(const uint8_t* recordingDate)
{
    const int month = recordingDate[1];
    const int day = recordingDate[2];
    const int hour = recordingDate[3];
    const int minute = recordingDate[4];
    const int second = recordingDate[5];
    const int64_t offset = int64_t(static_cast<int8_t>(recordingDate[6])) * kNanosecondsPerQuarterHour;
    // A date that names no calendar time (all zero on many discs) becomes the
    // start of the engine's epoch.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return vlmx::EngineTime{offset, 0};
    // Local days and nanoseconds since 1601; subtracting the offset gives UTC. For example,
    // 1970-01-01 00:00 with byte 6 equal to 4 is day 134774 and ends one hour earlier in UTC.
    const auto days = static_cast<uint64_t>(daysFromCivil(1900 + recordingDate[0], month, day) + kDaysFrom1601To1970);
    const uint64_t local = days * kNanosecondsPerDay +
                           static_cast<uint64_t>(int64_t(hour) * 3600 + minute * 60 + second) * kNanosecondsPerSecond;
    return vlmx::EngineTime{offset, static_cast<int64_t>(local - static_cast<uint64_t>(offset))};
}

void toRecordingDate(const vlmx::EngineTime& time, uint8_t* recordingDate)
{
    const CivilTime local = localCivil(time);
    // Years outside 1900-2155 are clamped into the byte's range 0-255.
    recordingDate[0] = static_cast<uint8_t>(std::clamp<int64_t>(local.year - 1900, 0, 255));
    recordingDate[1] = static_cast<uint8_t>(local.month);
    recordingDate[2] = static_cast<uint8_t>(local.day);
    recordingDate[3] = static_cast<uint8_t>(local.hour);
    recordingDate[4] = static_cast<uint8_t>(local.minute);
    recordingDate[5] = static_cast<uint8_t>(local.second);
    recordingDate[6] = static_cast<uint8_t>(quarterHours(time));
}

void toVolumeDate(const vlmx::EngineTime& time, uint8_t* volumeDate)
{
    const CivilTime local = localCivil(time);
    // The year is clamped to four digits. The last two digits are hundredths, taken as
    // milliseconds / 10.
    writeDigits(volumeDate, std::clamp<int64_t>(local.year, 0, 9999), 4);
    writeDigits(volumeDate + 4, local.month, 2);
    writeDigits(volumeDate + 6, local.day, 2);
    writeDigits(volumeDate + 8, local.hour, 2);
    writeDigits(volumeDate + 10, local.minute, 2);
    writeDigits(volumeDate + 12, local.second, 2);
    writeDigits(volumeDate + 14, local.millisecond / 10, 2);
    volumeDate[16] = static_cast<uint8_t>(quarterHours(time));
}

// Each char gives a zero high byte and its own value as the low byte, so destination needs 2 *
// count bytes.
void widenToUcs2BigEndian(const char* text, uint8_t* destination, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        destination[2 * i] = 0;
        destination[2 * i + 1] = static_cast<uint8_t>(text[i]);
    }
}
