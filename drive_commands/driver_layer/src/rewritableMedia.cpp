/*
 * Serves the per-medium operations for rewritable DVD and BD media: format enumeration,
 * formatting, erasing, speed setting, track extents and write preparation. Format lists are built
 * from the FormatChoice that the rewritableFormats LookUp functions return, wrapped as
 * IRAAreaFormat entries in an enumeration. FormatDisc entry points take one of those entries back
 * and call the matching Format function. Erasing and resuming an interrupted DVD+RW format go
 * through the medium's operation table, pulling entries from EnumFormats and passing them to
 * FormatDisc. Reference counts follow one rule: enumerations and chosen entries are released by
 * whoever obtained them.
 */
#include "drive_commands/driver_layer/rewritableMedia.h"

#include <algorithm>
#include <new>
#include <vector>

#include "CRAAreaFormat.h"
#include "disc_filesystems/engine/CEnumInterfaceColl.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveStatus.h"
#include "drive_commands/driver_layer/dvdSessionClosing.h"
#include "drive_commands/driver_layer/dvdWriteParameters.h"
#include "drive_commands/driver_layer/filesystemOverwrite.h"
#include "drive_commands/driver_layer/mediumQueries.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/rewritableFormats.h"
#include "drive_commands/driver_layer/writeSetup.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "engineObjects.h"
#include "mmcReplies.h"
#include "operationSupport.h"

namespace drive_commands {
namespace {

// The only request value the DVD+RW and DVD-RW enumerations answer; the DVD-RAM and BD-RE ones
// ignore the request.
constexpr int32_t kFormatKind = 1;
// Values of the low two bits of disc information byte 7, as read by backgroundStatus.
constexpr int32_t kBackgroundStarted = 1;
constexpr int32_t kBackgroundRunning = 2;
constexpr int32_t kCloseSession = 2;
constexpr int32_t kDvdPlusRwCloseMinutes = 30;
// Share of the progress range given to formatting in a full erase, the rest going to the
// filesystem overwrite.
constexpr double kFormatShare = 0.9;

vlmx::IEnum* makeFormatEnum(const std::vector<AreaFormatValues>& entries) {
    std::vector<vlmx::IRAAreaFormat*> formats;
    for (const AreaFormatValues& values : entries) {
        // Entries whose allocation fails are skipped, so the enumeration can be shorter than
        // entries.
        auto* format = new (std::nothrow) CRAAreaFormat(values);
        if (format)
            formats.push_back(format);
    }
    auto* holder = new (std::nothrow) vlmx::CEnumInterfaceCollHolder<vlmx::IRAAreaFormat>(formats);
    // The creation references are dropped once the holder is built. When the holder's own
    // allocation fails, this leaves null and nothing allocated.
    for (vlmx::IRAAreaFormat* format : formats)
        format->Release();
    return holder;
}

// One format over the whole disc: first area 0..blocks, second area empty.
AreaFormatValues wholeDisc(uint8_t kind, int64_t blocks, int64_t blockingFactor) {
    return {kind, 0, 2048, blockingFactor, blocks, 0, blocks, blocks, 0};
}

int64_t descriptorBlocks(const FormatChoice& choice) {
    // Cast through uint32_t so a count of 2^31 or more does not turn negative in the int64_t.
    return static_cast<uint32_t>(ReadBigEndian32(choice.descriptor.data()));
}

int32_t backgroundStatus(const DiscInfoBlock& info) {
    return info[7] & 0x03;
}

// The entry FormatDisc was given; null when it is not a format.
vlmx::IRAAreaFormat* formatOf(vlmx::IInterface* entry) {
    // The reference QueryInterface hands back is released at once, so the result is borrowed and
    // only usable while entry is alive.
    void* out = nullptr;
    if (!entry || !entry->QueryInterface(vlmx::IRAAreaFormat::kId, &out))
        return nullptr;
    auto* format = static_cast<vlmx::IRAAreaFormat*>(out);
    format->Release();
    return format;
}

// The first entry of the enumeration that passes the test, one reference
// held by the caller; null when none does.
template <class Test>
vlmx::IRAAreaFormat* firstFormat(vlmx::IEnum* formats, Test test) {
    if (!formats)
        return nullptr;
    void* out = nullptr;
    // Each entry comes with a reference; rejected ones are released, and the accepted one keeps
    // its reference for the caller.
    while (formats->next(vlmx::IRAAreaFormat::kId, &out)) {
        auto* format = static_cast<vlmx::IRAAreaFormat*>(out);
        if (test(format))
            return format;
        format->Release();
    }
    return nullptr;
}

// The first entry without restart flag of the kind, one reference held.
vlmx::IRAAreaFormat* firstFreshFormat(MediumContext* medium, uint8_t kind) {
    // Callers must have checked that EnumFormats is set; the enumeration itself may be null and is
    // released once the search ends.
    vlmx::IEnum* formats = medium->table->EnumFormats(medium, kFormatKind);
    vlmx::IRAAreaFormat* format =
        firstFormat(formats, [kind](vlmx::IRAAreaFormat* f) { return !f->getRestart() && f->getKind() == kind; });
    if (formats)
        formats->Release();
    return format;
}

bool formatBasedErase(MediumContext* medium, bool quick, const ProgressRange& range) {
    const MediumOperationTable* table = medium->table;
    if (!table->EnumFormats || !table->FormatDisc)
        return false;
    DriveContext* context = medium->drive;
    // The lock is held across the search, the format and the final disc information read.
    DriveLock lock(context);
    vlmx::IRAAreaFormat* chosen = firstFreshFormat(medium, 1);
    // A full erase prefers a kind-0 entry and releases the kind-1 one it replaces. When no kind-0
    // entry exists, it falls back to kind 1.
    vlmx::IRAAreaFormat* full = quick ? nullptr : firstFreshFormat(medium, 0);
    if (full) {
        if (chosen)
            chosen->Release();
        chosen = full;
    }
    if (!chosen)
        return false;
    ProgressRange formatting = range;
    // ReportRange receives the copy, so progress lands inside the caller's range.
    const bool formatted = table->FormatDisc(medium, nullptr, chosen, ReportRange, &formatting);
    chosen->Release();
    DiscInfoBlock info;
    // A format only counts as done if the disc information can be read again afterwards.
    return formatted && MMCReadDiscInfo(context, info, false, true);
}

// Fills the speed fields of a served extent.
bool withSpeeds(MediumContext* medium, TrackExtent* extent) {
    extent->maxWriteSpeed = GetMaxWritePerformance(medium->drive);
    extent->maxReadSpeed = GetMaxReadPerformance(medium->drive);
    return true;
}

void setStatus(TrackExtent* extent, bool value) {
    for (uint8_t& flag : extent->status)
        flag = value ? 1 : 0;
}

}  // namespace

vlmx::IEnum* EnumDvdPlusRwFormats(MediumContext* medium, int32_t request) {
    if (request != kFormatKind)
        return nullptr;
    DiscInfoBlock info;
    FormatChoice choice;
    if (!MMCReadDiscInfo(medium->drive, info, false, true) || !LookUpDvdPlusRwFormat(medium, choice))
        return nullptr;
    std::vector<AreaFormatValues> entries{wholeDisc(1, descriptorBlocks(choice), 16)};
    // While a background format has started, a second copy flagged for restart is offered.
    // FormatDvdPlusRwDisc turns that flag into a restart.
    if (backgroundStatus(info) == kBackgroundStarted) {
        entries.push_back(entries.front());
        entries.back().restart = 1;
    }
    return makeFormatEnum(entries);
}

vlmx::IEnum* EnumDvdMinusRwFormats(MediumContext* medium, int32_t request) {
    FormatChoice choice;
    if (request != kFormatKind || !LookUpDvdMinusRwFormat(medium, choice))
        return nullptr;
    const int64_t blocks = descriptorBlocks(choice);
    return makeFormatEnum({{1, 0, 2048, 16, blocks, 0, 0, 0, blocks}});
}

vlmx::IEnum* EnumDvdMinusRwRoFormats(MediumContext* medium, int32_t request) {
    FormatChoice choice;
    if (request != kFormatKind || !LookUpDvdMinusRwFormat(medium, choice))
        return nullptr;
    const int64_t blocks = descriptorBlocks(choice);
    std::vector<AreaFormatValues> entries{{1, 0, 2048, 16, blocks, 0, 0, 0, blocks}};
    TrackInfoBlock track;
    if (choice.formatted) {
        const bool read = MMCReadTrackInfo(medium->drive, 1, 1, track);
        const int64_t size = read ? static_cast<uint32_t>(ReadBigEndian32(track.data() + 24)) : blocks;
        // The extra entry appears when track 1 cannot be read or bit 0 of its byte 7 is clear. Its
        // last field is the rest of the disc, e.g. blocks 100000 and size 30000 give 70000. When
        // the read fails, size equals blocks, giving 0.
        if (!read || !(track[7] & 0x01))
            entries.push_back({1, 1, 2048, 16, blocks, 0, size, size, blocks - size});
    }
    return makeFormatEnum(entries);
}

vlmx::IEnum* EnumDvdRamFormats(MediumContext* medium, int32_t) {
    FormatChoice choice;
    if (!LookUpDvdRamFormat(medium, choice))
        return nullptr;
    return makeFormatEnum({wholeDisc(0, descriptorBlocks(choice), 16)});
}

vlmx::IEnum* EnumBdReFormats(MediumContext* medium, int32_t) {
    FormatChoice choice;
    if (!LookUpBdReFormat(medium, choice))
        return nullptr;
    return makeFormatEnum({wholeDisc(1, descriptorBlocks(choice), 32)});
}

bool FormatDvdPlusRwDisc(MediumContext* medium, vlmx::IInterface*, vlmx::IInterface* entry,
                         ProgressFunction progress, void* argument) {
    vlmx::IRAAreaFormat* format = formatOf(entry);
    return format && FormatDvdPlusRw(medium, format->getTotalBlocks(), format->getRestart(), progress, argument);
}

bool FormatDvdMinusRwDisc(MediumContext* medium, vlmx::IInterface*, vlmx::IInterface* entry,
                          ProgressFunction progress, void* argument) {
    vlmx::IRAAreaFormat* format = formatOf(entry);
    return format && FormatDvdMinusRw(medium, format->getRestart(), progress, argument);
}

bool FormatDvdRamDisc(MediumContext* medium, vlmx::IInterface*, vlmx::IInterface* entry, ProgressFunction progress,
                      void* argument) {
    vlmx::IRAAreaFormat* format = formatOf(entry);
    return format && FormatDvdRam(medium, format->getTotalBlocks(), progress, argument);
}

bool FormatBdReDisc(MediumContext* medium, vlmx::IInterface*, vlmx::IInterface* entry, ProgressFunction progress,
                    void* argument) {
    // Only whether entry is a format matters; its values are not used for BD-RE.
    return formatOf(entry) && FormatBdRe(medium, progress, argument);
}

bool EraseByFormat(MediumContext* medium, bool quick, ProgressFunction progress, void* argument) {
    return formatBasedErase(medium, quick, ProgressRange{progress, argument, 0, 1});
}

bool EraseRandomWritable(MediumContext* medium, bool quick, ProgressFunction progress, void* argument) {
    if (quick)
        return OverwriteFilesystem(medium, nullptr, progress, argument, 0, 1);
    const ProgressRange range{progress, argument, 0, 1};
    // A full erase formats over 0..0.9 of the progress range, then overwrites the filesystem over
    // 0.9..1. A quick erase skips the format and overwrites over the whole range.
    return formatBasedErase(medium, false, range.part(0, kFormatShare)) &&
           OverwriteFilesystem(medium, nullptr, progress, argument, kFormatShare, 1);
}

bool FinishDvdPlusRwFormat(MediumContext* medium, vlmx::IInterface*, ProgressFunction progress, void* argument) {
    return CloseTrackAndWait(medium->drive, kCloseSession, 0, kDvdPlusRwCloseMinutes, progress, argument);
}

bool FinishDvdMinusRwFormatting(MediumContext* medium, vlmx::IInterface*, ProgressFunction progress,
                                void* argument) {
    return FinishDvdMinusRwFormat(medium, progress, argument);
}

bool SetDvdRamSpeeds(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed, int32_t writeSpeed) {
    // The result of SetStreamingSpeed is ignored, so this always reports success.
    SetStreamingSpeed(medium, track, readSpeed, writeSpeed);
    return true;
}

bool SetSpeedsResumingFormat(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed,
                             int32_t writeSpeed) {
    DriveContext* context = medium->drive;
    DiscInfoBlock info;
    if (!SetStreamingSpeed(medium, track, readSpeed, writeSpeed) || !MMCSendOpcIfTables(context) ||
        !MMCReadDiscInfo(context, info, false, true))
        return false;
    // Only status 1, a started but stopped background format, is resumed; status 2 and the others
    // return true with no format.
    if (backgroundStatus(info) != kBackgroundStarted)
        return true;
    const MediumOperationTable* table = medium->table;
    if (!table->EnumFormats || !table->FormatDisc)
        return false;
    vlmx::IEnum* formats = table->EnumFormats(medium, kFormatKind);
    // The restart-flagged entry comes from EnumDvdPlusRwFormats when the table points there. If
    // there is none, this returns false.
    vlmx::IRAAreaFormat* restart = firstFormat(formats, [](vlmx::IRAAreaFormat* f) { return f->getRestart() != 0; });
    if (formats)
        formats->Release();
    if (!restart)
        return false;
    // Resumed without progress reporting.
    const bool resumed = table->FormatDisc(medium, nullptr, restart, nullptr, nullptr);
    restart->Release();
    return resumed;
}

bool SetDvdMinusRwSpeeds(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed, int32_t writeSpeed) {
    int32_t address = 0;
    return SetStreamingSpeed(medium, track, readSpeed, writeSpeed) &&
           PutRestrictedOverwritePage(medium, TrackNumberOf(track), true, &address);
}

bool PutRestrictedOverwritePage(MediumContext* medium, int32_t track, bool clearPage, int32_t* address) {
    DriveContext* context = medium->drive;
    Reply page;
    if (!GetWriteParametersPage(context, page))
        return false;
    if (clearPage) {
        // Clearing zeroes the page from byte 2 for min(page length, 54) bytes, keeping only bit
        // 0x40 of byte 2. For example, length 50 clears bytes 2..51.
        const uint8_t bufe = page[2] & 0x40;
        std::fill_n(page.begin() + 2, std::min<size_t>(page[1], 54), 0);
        page[2] = bufe;
    }
    page[2] = static_cast<uint8_t>((page[2] & 0x50) | 0x20);
    page[3] = static_cast<uint8_t>((page[3] & 0x10) | 0x20 | 0x05);
    page[4] = static_cast<uint8_t>((page[4] & 0xF0) | 0x08);
    page[5] = 16;
    WriteBigEndian32(page.data() + 10, 16);
    WriteBigEndian16(page.data() + 14, 150);
    // Each refusal drops settings and retries: first bit 0x20 of byte 3 and the 16 in bytes
    // 10..13, then bit 0x20 of byte 2 and byte 5. The same page is then sent twice, and lastly
    // bytes 14..15 are zeroed for a final send whose result is ignored.
    if (!PutWriteParametersPage(context, page)) {
        page[3] &= 0xDF;
        WriteBigEndian32(page.data() + 10, 0);
        if (!PutWriteParametersPage(context, page)) {
            page[2] &= 0xDF;
            page[5] = 0;
            if (!PutWriteParametersPage(context, page) && !PutWriteParametersPage(context, page)) {
                WriteBigEndian16(page.data() + 14, 0);
                PutWriteParametersPage(context, page);
            }
        }
    }
    // Neither the page sends nor OPC decide the result; it rests on getting the next writable
    // address and the drive becoming ready.
    MMCSendOpcIfTables(context);
    return medium->table->GetNextWritableAddress &&
           medium->table->GetNextWritableAddress(medium, 0, 0, track, address) &&
           WaitReadyStopOnNoMedium(context, 60000, 50, nullptr, nullptr, nullptr);
}

bool FlushRandomWrite(MediumContext* medium) {
    return FlushMediumCache(medium);
}

bool GetDvdPlusRwTrackExtent(MediumContext* medium, vlmx::IInterface* track, TrackExtent* extent) {
    *extent = {};
    DriveContext* context = medium->drive;
    DiscInfoBlock info;
    if (TrackNumberOf(track) != 1 || !MMCReadDiscInfo(context, info, false, true))
        return false;
    const int32_t background = backgroundStatus(info);
    const bool backgroundStarted = background == kBackgroundStarted || background == kBackgroundRunning;
    extent->formatRunning = background == kBackgroundRunning;
    FormatChoice choice;
    // Without a usable format descriptor, an extent is still served while a background format is
    // running. It takes track 1's size from bytes 24..27, with every status flag set.
    if (!LookUpDvdPlusRwFormat(medium, choice)) {
        TrackInfoBlock first;
        if (background != kBackgroundRunning || !MMCReadTrackInfo(context, 1, 1, first))
            return false;
        extent->size = extent->end = static_cast<uint32_t>(ReadBigEndian32(first.data() + 24));
        setStatus(extent, true);
        return withSpeeds(medium, extent);
    }
    // Usable when formatted, when a background format has started or is running, or when the low
    // two bits of disc information byte 2 are nonzero. Usable media report the current capacity,
    // others the descriptor's count.
    const bool usable = choice.formatted || backgroundStarted || (info[2] & 0x03) != 0;
    setStatus(extent, usable);
    extent->size = usable ? CurrentCapacity(medium) : descriptorBlocks(choice);
    extent->end = extent->size;
    extent->blockSize = 2048;
    // An unformatted disc whose background format has started reports no written end and asks for
    // a restart.
    if (!choice.formatted && backgroundStarted) {
        extent->end = 0;
        extent->needsRestart = 1;
    }
    return withSpeeds(medium, extent);
}

bool GetDvdRamTrackExtent(MediumContext* medium, vlmx::IInterface* track, TrackExtent* extent) {
    *extent = {};
    Reply feature;
    if (TrackNumberOf(track) != 1 || !GetFeature(medium->drive, 0x0020, feature, 24))
        return false;
    // Bytes 12..15 of the feature are read as unsigned and one is added, so 999 gives 1000 blocks.
    extent->size = extent->end = static_cast<int64_t>(static_cast<uint32_t>(ReadBigEndian32(feature.data() + 12))) + 1;
    extent->present = feature[10] & 0x01;
    extent->blockSize = 2048;
    FormatChoice choice;
    // Status flags are set only when the DVD-RAM lookup succeeds and the medium is formatted.
    setStatus(extent, LookUpDvdRamFormat(medium, choice) && choice.formatted);
    return withSpeeds(medium, extent);
}

bool GetBdReTrackExtent(MediumContext* medium, vlmx::IInterface* track, TrackExtent* extent) {
    *extent = {};
    FormatChoice choice;
    if (TrackNumberOf(track) != 1)
        return false;
    // The lookup's result is ignored: even without a full-format descriptor, choice.currentType is
    // filled whenever READ FORMAT CAPACITIES succeeded, and a zero type rejects the track below.
    LookUpBdReFormat(medium, choice);
    const int64_t capacity = CurrentCapacity(medium);
    if (capacity < 0 || choice.currentType == 0)
        return false;
    extent->size = extent->end = capacity;
    extent->blockSize = 2048;
    setStatus(extent, choice.currentType != 1);
    return withSpeeds(medium, extent);
}

bool PrepareDvdPlusRw(MediumContext* medium, vlmx::IInterface*, const WriteOptions*) {
    DiscInfoBlock info;
    FormatChoice choice;
    // Formats with the listed block count, no restart and no progress reporting, waiting until the
    // drive is ready.
    return MMCReadDiscInfo(medium->drive, info, false, true) && LookUpDvdPlusRwFormat(medium, choice) &&
           FormatDvdPlusRw(medium, descriptorBlocks(choice), false, nullptr, nullptr);
}

bool CloseDvdPlusRwSession(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                           void* argument) {
    DriveContext* context = medium->drive;
    // The session is closed without waiting, then polled for up to 1200000 ms in 1000 polls. After
    // that comes a readable disc information check.
    return MMCCloseTrackSessionImmediate(context, kCloseSession, SessionNumberOf(session)) &&
           WaitReadyStopOnNoMedium(context, 1200000, 1000, progress, argument, nullptr) &&
           WaitDiscInfoReadable(context, 4);
}

bool PrepareDvdMinusRwRo(MediumContext* medium, vlmx::IInterface*, const WriteOptions*) {
    DiscInfoBlock info;
    return MMCReadDiscInfo(medium->drive, info, false, true) && FormatDvdMinusRw(medium, false, nullptr, nullptr);
}

bool OpenDvdMinusRwRoTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions*, bool, int32_t*,
                           int32_t* address) {
    if (!track || !address)
        return false;
    *address = 0;
    // The page is adjusted without clearing, and the drive state is marked prepared only after the
    // page and next writable address succeed.
    if (!PutRestrictedOverwritePage(medium, TrackNumberOf(track), false, address))
        return false;
    medium->drive->writePrepared = 1;
    medium->drive->writeState = 4;
    return true;
}

bool DvdRamWriteParams(MediumContext* medium, vlmx::IInterface*, const WriteOptions*) {
    DriveContext* context = medium->drive;
    return WaitReadyStopOnNoMedium(context, 240000, 200, nullptr, nullptr, nullptr) &&
           WaitDiscInfoReadable(context, 4);
}

bool DvdRamFinishWrite(MediumContext* medium, vlmx::IInterface*, ProgressFunction, void*) {
    return SyncCacheImmediateWaitReady(medium, 240, nullptr, nullptr);
}

bool DvdRamCloseTrack(MediumContext* medium, vlmx::IInterface*, int32_t, int32_t, int32_t, int32_t) {
    return SyncCacheImmediateWaitReady(medium, 240, nullptr, nullptr);
}

bool OpenDvdRamTrack(MediumContext*, vlmx::IInterface*, const WriteOptions*, bool, int32_t*, int32_t* address) {
    // DVD-RAM writes always start at address 0.
    if (address)
        *address = 0;
    return true;
}

}  // namespace drive_commands
