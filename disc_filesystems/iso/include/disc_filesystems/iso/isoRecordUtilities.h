#pragma once
#include <cstdint>
#include <vector>

#include "vlmx/EngineTime.h"

namespace vlmx {
class IManager;
class INameConverter;
class IReadStream;
}  // namespace vlmx

class CISONode;
class IISOVolumeServices;

// Helpers shared by the ISO 9660 side of the builder: metadata estimates,
// directory records (ECMA-119 9.1), identifiers, dates and session reading.

// One directory record as read from a session, sized by its byte 0.
using IsoRecordList = std::vector<std::vector<uint8_t>>;

// Bytes a node's own entries take in the directories of every name space
// selected by options (volume option bits).
int64_t estimateEntryBytes(int32_t nameLength, int32_t options);
// Bytes a directory costs: its entry, its "." and ".." records in every name
// space and its path table records.
int64_t estimateDirectoryBytes(int32_t nameLength, int32_t options);
int32_t getPathTableRecordLength(int32_t nameLength);

// Length of the node's directory record with the converted name and
// systemUseLength bytes of system use.
int32_t getDirectoryRecordLength(CISONode* node, vlmx::INameConverter* converter, int32_t systemUseLength);
// The same for an identifier of identifierLength bytes.
int32_t getDirectoryRecordLength(int32_t identifierLength, int32_t systemUseLength);
// Zeroes the record and fills length, identifier length, volume sequence
// number, recording date (of the node's time timeKind) and identifier.
// Extent, data length, flags and system use are the caller's.
uint8_t* fillDirectoryRecord(uint8_t* record, CISONode* node, vlmx::INameConverter* converter, int32_t timeKind,
                             int32_t systemUseLength);
// The same with the identifier given as recorded (length 0 to 255).
uint8_t* fillDirectoryRecord(uint8_t* record, CISONode* node, const uint8_t* identifier, int32_t identifierLength,
                             int32_t timeKind, int32_t systemUseLength);
// The "." (identifierByte 0) or ".." (identifierByte 1) record of a directory.
uint8_t* fillDotRecord(uint8_t* record, CISONode* node, uint8_t identifierByte, int32_t timeKind,
                       int32_t systemUseLength);
// Writes the CD-ROM XA system-use field of an XA file or directory.
void addXaSystemUse(uint8_t* record, CISONode* node);

// Parts of an identifier "name.ext;version": the length of the part, copied
// to destination (no terminator) when one is given.
int32_t getIdentifierBase(const char* text, int32_t length, char* destination);
int32_t getIdentifierExtension(const char* text, int32_t length, char* destination);
int32_t getIdentifierVersion(const char* text, int32_t length, char* destination);

bool isDotRecord(const uint8_t* record);
bool isDotDotRecord(const uint8_t* record);

// Appends the records of the directory extent that record describes to list;
// "." and ".." included. False when record is no plain directory or the
// extent cannot be opened or read (what was appended stays).
bool readDirectoryRecords(vlmx::IManager* manager, vlmx::IReadStream* stream, const uint8_t* record,
                          int32_t startSector, IsoRecordList& list);
// A read stream over the extent of a file of an existing session (one
// reference), or null for an interleaved or unreadable record.
vlmx::IReadStream* createExtentStream(IISOVolumeServices* volume, vlmx::IReadStream* stream, int32_t startSector,
                                      const uint8_t* record, bool roundUp);

// The 7-byte recording date of directory records.
vlmx::EngineTime toEngineTime(const uint8_t* recordingDate);
void toRecordingDate(const vlmx::EngineTime& time, uint8_t* recordingDate);
// The 17-byte date and time of volume descriptors.
void toVolumeDate(const vlmx::EngineTime& time, uint8_t* volumeDate);

// Each of count 8-bit characters becomes the big-endian UCS-2 pair 0x00, c.
void widenToUcs2BigEndian(const char* text, uint8_t* destination, int32_t count);

// Bytes of the directory record fields (ECMA-119 9.1).
namespace isoRecord {
constexpr int kLength = 0;
constexpr int kExtentLocation = 2;
constexpr int kDataLength = 10;
constexpr int kRecordingDate = 18;
constexpr int kFileFlags = 25;
constexpr int kInterleaveGap = 27;
constexpr int kVolumeSequenceNumber = 28;
constexpr int kIdentifierLength = 32;
constexpr int kIdentifier = 33;
constexpr uint8_t kDirectoryFlag = 0x02;
constexpr int kXaSystemUseLength = 14;
}  // namespace isoRecord
