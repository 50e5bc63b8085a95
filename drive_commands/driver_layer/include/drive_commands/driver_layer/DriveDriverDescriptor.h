/*
 * Control enters through a descriptor's OpenDevice, which yields the DriveContext that every other
 * common operation takes, and ends with CloseDevice on that context. Per disc type, the
 * descriptor's media array selects a MediumOperationTable, and its functions act on a
 * MediumContext of that drive instead of the DriveContext. Descriptors and tables are shared
 * constants referred to by pointer, so every drive opened through one driver runs the same
 * functions and keeps its state only in its own context.
 */
#pragma once
// The drive layer's named drivers. A driver is a constant record: a name,
// seventeen common operations on a DriveContext and, per DiscType, a table
// of thirty-eight operations on a MediumContext. A null slot means the
// operation is not available; callers test it before they call.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vlmx {
// Only pointers to these engine interfaces appear here, so declarations are enough.
class ICDInfo;
class IEnum;
class IInterface;
class IManager;
class IModePage;
class IProperties;
}  // namespace vlmx

namespace drive_commands {

// These are declared rather than defined so that this header and DriveContext.h can refer to each
// other: a DriveContext points at its descriptor, and a MediumContext points at a table here.
struct DriveContext;
struct MediumContext;
struct MediumOperationTable;
struct SenseInfo;
struct SenseCondition;

// Records filled by operations of the later parts of the layer; the fixed
// bodies here only clear them.
struct DeviceInfoRecord;
struct WaitStatus;
struct TrayCaps;
struct ReaderCaps;
struct WriterCaps;
struct RandomAccessCaps;
struct TrackExtent;
struct MediumInfo;
struct MediumId;
struct WriteOptions;
struct ReadRequest;
inline constexpr size_t kMediumIdSize = 68;

// A DiscType is an index from 0 to 19. It sizes the descriptor's media array as well as the media
// and mediumStorage arrays of DriveContext, which share that indexing.
inline constexpr int32_t kDiscTypeCount = 20;

// Progress of a long operation: (callback argument, percent).
using ProgressFunction = void (*)(void* argument, double percent);

// Declared ahead because OpenDevice takes a descriptor pointer while the descriptor holds
// CommonOperations by value.
struct DriveDriverDescriptor;

// Every slot starts as null through its initializer, so a descriptor written with braces that
// omits a slot leaves that operation unavailable.
struct CommonOperations {
    // OpenDevice is passed the descriptor it was reached through, which lets one function serve
    // several drivers. The engine and config passed in are the objects the context keeps in its
    // engine and config fields.
    DriveContext* (*OpenDevice)(const DriveDriverDescriptor* descriptor, uint16_t adapter, uint16_t target,
                                vlmx::IManager* engine, vlmx::IProperties* config) = nullptr;
    // After this call the context is gone, so no operation may take it afterwards.
    void (*CloseDevice)(DriveContext* context) = nullptr;
    bool (*GetDeviceInfo)(DriveContext* context, DeviceInfoRecord* record) = nullptr;
    vlmx::ICDInfo* (*GetDiscInfo)(DriveContext* context, int32_t flags) = nullptr;
    // The conditions pointer refers to conditionCount entries, and progress receives argument with
    // each report.
    bool (*WaitReady)(DriveContext* context, int32_t limitMs, int32_t polls, ProgressFunction progress, void* argument,
                      WaitStatus* status, const SenseCondition* conditions, int32_t conditionCount) = nullptr;
    // The page returned is of the type SetModePage takes back.
    vlmx::IModePage* (*GetModePage)(DriveContext* context, int32_t page, int32_t length, int32_t subpage) = nullptr;
    bool (*SetModePage)(DriveContext* context, vlmx::IModePage* page) = nullptr;
    bool (*EjectDisc)(DriveContext* context) = nullptr;
    bool (*LoadDisc)(DriveContext* context) = nullptr;
    bool (*LockTray)(DriveContext* context, bool lock) = nullptr;
    uint8_t* (*GetTransferBuffer)(DriveContext* context) = nullptr;
    void (*EmptyOperation)(DriveContext* context) = nullptr;
    // The destination must have room for length bytes.
    bool (*GetMechanismStatus)(DriveContext* context, uint8_t* destination, int32_t length) = nullptr;
    // Both results come back through the out-pointers.
    bool (*GetBufferCapacity)(DriveContext* context, int32_t* bufferLength, int32_t* freeLength) = nullptr;
    void (*GetLastSense)(DriveContext* context, SenseInfo* sense) = nullptr;
    bool (*LockDrive)(DriveContext* context, bool lock) = nullptr;
    bool (*GetTrayCaps)(DriveContext* context, TrayCaps* caps) = nullptr;
};

struct DriveDriverDescriptor {
    // ASCII, padded with spaces; the last byte is NUL.
    char name[32];
    CommonOperations operations;
    // Indexed by DiscType. An element a brace initializer leaves out is null.
    std::array<const MediumOperationTable*, kDiscTypeCount> media;
};

// The sN tags number the slots in declaration order. The Reserved slots take no arguments and
// carry no operation, but they keep the later slots at their numbers. Every slot defaults to null.
struct MediumOperationTable {
    bool (*GetReaderCaps)(MediumContext* medium, ReaderCaps* caps) = nullptr;                         // s0
    bool (*GetWriterCaps)(MediumContext* medium, WriterCaps* caps) = nullptr;                         // s1
    int32_t (*GetFreeBlocks)(MediumContext* medium) = nullptr;                                        // s2
    bool (*GetNextWritableAddress)(MediumContext* medium, int32_t trackMode, int32_t dataForm, int32_t track,
                                   int32_t* address) = nullptr;                                       // s3
    bool (*SetWriteParams)(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options) = nullptr;  // s4
    // The writeModeCode in these options is the value the context later reports through
    // GetWriteModeCode.
    bool (*OpenSession)(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options) = nullptr;     // s5
    bool (*FinishWrite)(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                        void* argument) = nullptr;                                                    // s6
    void (*Reserved7)() = nullptr;                                                                    // s7
    void (*Reserved8)() = nullptr;                                                                    // s8
    bool (*PrepareMedium)(MediumContext* medium, vlmx::IInterface* ignored, const WriteOptions* options) = nullptr;   // s9
    // Results come back through value and address. While the track is open, the write state that
    // ISectorWriteContext reports is 4.
    bool (*OpenTrack)(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options,
                      bool lastSession, int32_t* value, int32_t* address) = nullptr;                  // s10
    bool (*CloseTrack)(MediumContext* medium, vlmx::IInterface* track, int32_t ignored1, int32_t ignored2,
                       int32_t value1, int32_t value2) = nullptr;                                     // s11
    bool (*CloseSession)(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                         void* argument) = nullptr;                                                   // s12
    void (*Reserved13)() = nullptr;                                                                   // s13
    void (*Reserved14)() = nullptr;                                                                   // s14
    // No data pointer is taken here, because the blocks are sent from the drive's transfer buffer,
    // the one ISectorWriteContext exposes. Depending on writeMode and the cue data form, leading
    // and trailing bytes of each caller block may be dropped first.
    bool (*WriteBlocks)(MediumContext* medium, int32_t address, int32_t blocks, int32_t blockSize,
                        int32_t writeMode) = nullptr;                                                 // s15
    int32_t (*GetBlockingFactor)(MediumContext* medium) = nullptr;                                    // s16
    // On a rewritable medium, erasing writes the sectors of an empty ISO 9660 file system, padded
    // to 512 blocks, over the start of the disc. Progress is reported with argument.
    bool (*EraseDisc)(MediumContext* medium, bool quick, ProgressFunction progress, void* argument) = nullptr;  // s17
    // The factor is passed by pointer, so it can carry a value in and out.
    bool (*SetReadSpeed)(MediumContext* medium, double* factor) = nullptr;                            // s18
    // The buffer holds length bytes. The blocks and bytes actually read come back through count
    // and bytes.
    bool (*ReadBlocks)(MediumContext* medium, uint8_t* buffer, int32_t length, const ReadRequest* request,
                       int32_t* count, int32_t* bytes) = nullptr;                                     // s19
    bool (*PlayAudio)(MediumContext* medium, int32_t address, int32_t length) = nullptr;              // s20
    bool (*StopAudio)(MediumContext* medium) = nullptr;                                               // s21
    bool (*PauseAudio)(MediumContext* medium, bool resume) = nullptr;                                 // s22
    // The list comes back as an enumeration that holds its own reference on each element. The
    // caller therefore releases only the enumeration.
    vlmx::IEnum* (*EnumFormats)(MediumContext* medium, int32_t request) = nullptr;                    // s23
    bool (*FormatDisc)(MediumContext* medium, vlmx::IInterface* ignored, vlmx::IInterface* format,
                       ProgressFunction progress, void* argument) = nullptr;                          // s24
    bool (*FinishFormat)(MediumContext* medium, vlmx::IInterface* ignored, ProgressFunction progress,
                         void* argument) = nullptr;                                                   // s25
    bool (*SetSpeeds)(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed, int32_t writeSpeed) = nullptr;  // s26
    bool (*FlushCache)(MediumContext* medium) = nullptr;                                              // s27
    bool (*VerifyBlocks)(MediumContext* medium, int32_t address, int32_t blocks, int32_t blockSize) = nullptr;        // s28
    bool (*WriteVerifyBlocks)(MediumContext* medium, int32_t address, int32_t blocks, int32_t blockSize) = nullptr;   // s29
    bool (*FinishRandomWrite)(MediumContext* medium) = nullptr;                                       // s30
    bool (*GetRandomAccessCaps)(MediumContext* medium, RandomAccessCaps* caps) = nullptr;             // s31
    bool (*GetTrackExtent)(MediumContext* medium, vlmx::IInterface* track, TrackExtent* extent) = nullptr;           // s32
    bool (*GetMediumInfo)(MediumContext* medium, MediumInfo* info) = nullptr;                         // s33
    // The list comes back the same way as EnumFormats: one enumeration, released by the caller,
    // that holds its own elements.
    vlmx::IEnum* (*EnumWriteSpeeds)(MediumContext* medium) = nullptr;                                 // s34
    // After the first call the value is kept in the medium's configuration as "MaxTransferLength".
    int32_t (*GetMaxTransferLength)(MediumContext* medium) = nullptr;                                 // s35
    bool (*GetMediumId)(MediumContext* medium, MediumId* id) = nullptr;                               // s36
    void (*Reserved37)() = nullptr;                                                                   // s37
};

// The seven drivers.
extern const DriveDriverDescriptor kMmcWriterDriver;     // "MMCWDEF-DRV"
// FindDriver returns one of these by its unpadded name, or null when no name matches.
extern const DriveDriverDescriptor kRecorderCdDriver;    // "CW-DRV"
extern const DriveDriverDescriptor kMmcReaderDriver;     // "MMCRDEF-DRV"
extern const DriveDriverDescriptor kScsiReaderDriver;    // "SCIRDEF-DRV"
extern const DriveDriverDescriptor kMmcReaderWriterInfoDriver;  // "MMCRWDF-DRV"
extern const DriveDriverDescriptor kDefaultDriver;       // "DEF-DRV"
extern const DriveDriverDescriptor kMmcDvdDriver;        // "MMC-DVD-+RW"

// The driver whose name (without its padding) is the text; null for none.
const DriveDriverDescriptor* FindDriver(const char* name);

// The medium tables the drivers use.
extern const MediumOperationTable kNullMediumTable;
// Descriptors refer to these tables by pointer from their media arrays, so one table can serve
// several drivers and disc types.
extern const MediumOperationTable kMmcCdReadTable;
extern const MediumOperationTable kScsiCdReadTable;
extern const MediumOperationTable kMmcDvdReadTable;
extern const MediumOperationTable kMmcBdReadTable;
extern const MediumOperationTable kMmcHdDvdReadTable;
extern const MediumOperationTable kMmcCdWriteTable;
extern const MediumOperationTable kMmcCdWriteTable2;
extern const MediumOperationTable kRecorderCdWriteTable;
extern const MediumOperationTable kMmcDvdMinusRTable;
extern const MediumOperationTable kMmcDvdMinusRDlTable;
extern const MediumOperationTable kMmcDvdPlusRTable;
extern const MediumOperationTable kMmcDvdPlusRDlTable;
extern const MediumOperationTable kMmcBdRTable;
extern const MediumOperationTable kMmcDvdMinusRwTable;
extern const MediumOperationTable kMmcDvdMinusRwRoTable;
extern const MediumOperationTable kMmcDvdPlusRwTable;
extern const MediumOperationTable kMmcDvdRamTable;
extern const MediumOperationTable kMmcBdReTable;

}  // namespace drive_commands
