/*
 * Writes CDs through the recorder object of a MediumContext's drive. Several entry points read the
 * recorder's WriteConfig, change the fields their step needs and write it back before making that
 * step's recorder call. For disc at once, RecorderSetWriteParams, RecorderOpenSession (cue sheet,
 * layout from dumpToc, PrepareDAO) and RecorderFinishWrite (layout rebuilt for EndDAO) run in
 * turn. RecorderOpenTrack, RecorderCloseTrack through FlushDriveCache, and RecorderCloseSession
 * with its fixation work track by track instead. The DriveContext fields writeState,
 * writePrepared, sessionOpen and skipBlocks carry state between these calls.
 */
#include "drive_commands/driver_layer/recorderCdWriting.h"

#include <cstdio>
#include <string>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/WriteOptions.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "drive_commands/driver_layer/cueSheet.h"
#include "drive_commands/driver_layer/discIdentification.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/driveStatus.h"
#include "drive_commands/driver_layer/speedArithmetic.h"
#include "drive_commands/driver_layer/writeJobFaces.h"
#include "drive_commands/driver_layer/writeLoop.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/discLayout.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IWriteDisc.h"
#include "vlmx/IWriteSession.h"
#include "vlmx/IWriteTrack.h"

namespace drive_commands {
namespace {

constexpr int32_t kMessageFlushing = 57;
constexpr int32_t kMessageFlushed = 58;
constexpr int32_t kOperationWrite = 1;
constexpr int32_t kPhaseInformational = 2;
// Two seconds at 75 frames a second, the standard CD pregap.
constexpr int32_t kPregapBlocks = 150;
constexpr int32_t kXaDiscKind = 32;

// Nothing is reported when there is no sink or when the sink suppresses the code.
void reportUnlessSuppressed(DriveContext* context, int32_t code) {
    if (context->sink && !context->sink->isMessageSuppressed(code))
        ReportMessage(context, kOperationWrite, kPhaseInformational, code, nullptr);
}

// Short-circuits: the writer caps are never queried when the options turn burn proof off or the
// table lacks GetWriterCaps.
bool burnProofOn(MediumContext* medium, const WriteOptions& options) {
    WriterCaps caps{};
    return !options.burnProofOff && medium->table->GetWriterCaps && medium->table->GetWriterCaps(medium, &caps) &&
           caps.burnProof;
}

// 75 frames a second and 4500 a minute, so 00:02:00 gives 150.
int32_t frames(const Msf& time) {
    return time.minute * 4500 + time.second * 75 + time.frame;
}

int32_t trackModeOf(vlmx::IWriteTrack& track) {
    return TrackModeCode(track.getType(), track.getDataMode());
}

// The disc layout of the session's tracks for disc at once; its table of
// contents goes out as a plain message. False when the tracks do not follow
// one another.
bool dumpToc(DriveContext* context, vlmx::IWriteSession& session, DiscLayout& layout) {
    InitDiscLayout(layout);
    const FaceRef<vlmx::IWriteDisc> disc(session.getDisc());
    SetDiscKind(layout, disc && disc->getDiscKind() == kXaDiscKind ? 2 : 1);
    std::string text = "TOC\nTrack\tStart\tEnd\tLength\tPregap\tPostgap\n";
    // Position advances by each pregap and then by each length, so inside the loop it is the
    // current track's start address.
    int32_t position = session.getStartAddress();
    // At most kMaxTracks entries are added. A track that cannot be fetched ends the dump with
    // false and no message.
    for (int32_t i = 0; i < session.getTrackCount() && i < kMaxTracks; ++i) {
        const FaceRef<vlmx::IWriteTrack> track = SessionTrack(session, i);
        if (!track)
            return false;
        position += track->getPregap();
        Msf pregap;
        // The first track of a kind-1 session gets a fixed 2-second pregap; every other pregap is
        // taken 150 blocks shorter.
        if (i == 0 && session.getKind() == 1)
            pregap = Msf{0, 2, 0};
        else
            SetMsfFromLba(pregap, track->getPregap() - kPregapBlocks);
        Msf start;
        SetMsfFromLba(start, position - kPregapBlocks);
        const int32_t mode = trackModeOf(*track);
        TrackEntry entry;
        // A negative (unknown) track mode goes in as 255.
        FillTrackEntryFromLba(entry, static_cast<int16_t>(track->getNumber()), static_cast<int16_t>(mode < 0 ? 255 : mode),
                              start, static_cast<int32_t>(track->getLength()), 0);
        entry.pregap = pregap;
        entry.sectorForm = static_cast<int16_t>(track->getExtra());
        layout.tracks[static_cast<size_t>(layout.trackCount)] = entry;
        ++layout.trackCount;
        char line[96];
        // The postgap column is always written as 0.
        std::snprintf(line, sizeof line, "%02d\t%05d\t%05lld\t%05d\t%05d\t%05d\n", i, position,
                      static_cast<long long>(position + track->getLength()), frames(entry.length),
                      frames(entry.pregap), 0);
        text += line;
        position += static_cast<int32_t>(track->getLength());
    }
    char total[32];
    std::snprintf(total, sizeof total, "Length:%d\n", frames(GetTotalLength(layout)));
    PlainMessage(context, (text + total).c_str());
    // Once every track has been added, the result is the layout's consistency test.
    return TestKonsistenz(layout);
}

bool setConfigReported(DriveContext* context, const WriteConfig& config) {
    if (context->recorder->SetConfig(config, 0) == 0)
        return true;
    ReportScsiError(context);
    return false;
}

}  // namespace

int32_t RecorderGetFreeBlocks(MediumContext* medium) {
    ScsiDevice& recorder = *medium->drive->recorder;
    WriteConfig config;
    // speedCode -1 is written back only when GetConfig succeeded; the free blocks are read either
    // way.
    if (recorder.GetConfig(0, config) == 0) {
        config.speedCode = -1;
        recorder.SetConfig(config, 0);
    }
    return recorder.GetFreeBlocks();
}

bool RecorderGetNextWritableAddress(MediumContext* medium, int32_t trackMode, int32_t, int32_t track,
                                    int32_t* address) {
    uint8_t closeFunction = 0;
    int32_t value = 0;
    // The close function and extra value the recorder fills in are dropped, and the unnamed third
    // parameter is unused.
    const int32_t first = medium->drive->recorder->FirstWriteAdress(&closeFunction, trackMode, &value, track);
    // The address is stored even when it is -1, the failure value.
    if (address)
        *address = first;
    return first != -1;
}

bool RecorderSetWriteParams(MediumContext* medium, vlmx::IInterface*, const WriteOptions* options) {
    DriveContext* context = medium->drive;
    // Reset before anything else, so it is cleared even when the call fails.
    context->writeState = 0;
    WriteConfig config;
    if (!options || context->recorder->GetConfig(0, config) != 0)
        return false;
    config.testWrite = options->testWrite;
    int32_t factor = options->speedFactor;
    // A factor of 0 is derived from speedRate for this medium's disc type.
    if (factor == 0)
        factor = static_cast<int32_t>(SpeedFactorFromRate(options->speedRate, DiscTypeOfMedium(medium)));
    config.speedCode = static_cast<int16_t>(WriteSpeedCode(factor));
    return setConfigReported(context, config);
}

bool RecorderOpenSession(MediumContext* medium, vlmx::IInterface* sessionObject, const WriteOptions* options) {
    DriveContext* context = medium->drive;
    const FaceRef<vlmx::IWriteSession> session = QueryFace<vlmx::IWriteSession>(sessionObject);
    if (!session || !options)
        return false;
    // The cue sheet is built into the context before the layout is checked and the write mode
    // validated, so it is rebuilt even for a call that is then rejected.
    context->cueLength = BuildCueSheet(medium, context->writeState, CueSessionOf(*session), context->cueSheet.data(),
                                       false, kDataFormFromTrack, kDataFormFromTrack);
    DiscLayout layout;
    if (!dumpToc(context, *session, layout))
        return false;
    const int32_t code = options->writeModeCode;
    // Only write mode codes 0, 2 and 4 are accepted.
    if (code != 0 && code != 2 && code != 4)
        return false;
    context->writeModeCode = code;
    ScsiDevice& recorder = *context->recorder;
    WriteConfig config;
    if (recorder.GetConfig(0, config) != 0) {
        ReportScsiError(context);
        return false;
    }
    config.speedCode = -1;
    config.blockLength = static_cast<uint16_t>(session->getBlockLength(code));
    config.testWrite = options->testWrite;
    config.underrunProtection = burnProofOn(medium, *options) ? 1 : 0;
    if (!setConfigReported(context, config))
        return false;
    // The context is marked as having an open session with 150 blocks to skip, whatever PrepareDAO
    // answered. Only a PrepareDAO result of 0 makes the call succeed.
    const int16_t prepared = recorder.PrepareDAO(layout, session->getDaoFlag());
    context->skipBlocks = kPregapBlocks;
    context->writePrepared = 0;
    context->sessionOpen = 1;
    ReportScsiError(context);
    return prepared == 0;
}

bool RecorderFinishWrite(MediumContext* medium, vlmx::IInterface* sessionObject, ProgressFunction, void*) {
    DriveContext* context = medium->drive;
    // Cleared first, so the context shows no open session even when finishing fails.
    context->sessionOpen = 0;
    const FaceRef<vlmx::IWriteSession> session = QueryFace<vlmx::IWriteSession>(sessionObject);
    DiscLayout layout;
    if (!session || !dumpToc(context, *session, layout))
        return false;
    // skipBlocks goes back to 0 before EndDAO, whatever EndDAO answers.
    context->skipBlocks = 0;
    if (context->recorder->EndDAO(layout) == 0)
        return true;
    ReportScsiError(context);
    return false;
}

bool RecorderOpenTrack(MediumContext* medium, vlmx::IInterface* trackObject, const WriteOptions* options, bool,
                       int32_t* value, int32_t*) {
    DriveContext* context = medium->drive;
    // Zeroed first; nothing later writes to it.
    if (value)
        *value = 0;
    const FaceRef<vlmx::IWriteTrack> track = QueryFace<vlmx::IWriteTrack>(trackObject);
    if (!track || !options)
        return false;
    const int32_t closeFunction = CloseFunctionForSession(track->getCloseMode());
    const int32_t mode = trackModeOf(*track);
    // A session close mode or track mode without a code rejects the track before the config is
    // touched.
    if (closeFunction < 0 || mode < 0)
        return false;
    ScsiDevice& recorder = *context->recorder;
    WriteConfig config;
    if (recorder.GetConfig(0, config) != 0)
        return false;
    config.speedCode = -1;
    config.testWrite = options->testWrite;
    config.blockLength = static_cast<uint16_t>(track->getBlockLength());
    config.diskAtOnce = 0;
    config.mediumFlags[2] = closeFunction == 4 ? 1 : 0;
    config.dataMode = static_cast<int16_t>(mode);
    config.vendor[1] = static_cast<uint8_t>(track->getVendorByte());
    config.underrunProtection = burnProofOn(medium, *options) ? 1 : 0;
    if (recorder.SetConfig(config, 0) != 0)
        return false;
    int32_t start = 0;
    // The recorder's next writable address becomes the track's start before WriteTrack uses it.
    if (!RecorderGetNextWritableAddress(medium, mode, 0, track->getNumber(), &start))
        return false;
    track->setStart(start);
    // A track the recorder could not set up is not open for writing.
    if (recorder.WriteTrack(mode == 15 ? 4 : 0, mode, track->getNumber(), 0, 0, static_cast<int32_t>(track->getLength()),
                            start, 0, closeFunction) != 0) {
        ReportScsiError(context);
        return false;
    }
    // The track is marked prepared, with writeState 4, only after WriteTrack succeeded.
    context->writePrepared = 1;
    context->writeState = 4;
    return true;
}

// value2 is the address handed to CloseTrack; the other numbers are unused.
bool RecorderCloseTrack(MediumContext* medium, vlmx::IInterface* track, int32_t, int32_t, int32_t, int32_t value2) {
    return FlushDriveCache(medium->drive, track, value2);
}

bool RecorderCloseSession(MediumContext* medium, vlmx::IInterface* sessionObject, ProgressFunction, void*) {
    DriveContext* context = medium->drive;
    const FaceRef<vlmx::IWriteSession> session = QueryFace<vlmx::IWriteSession>(sessionObject);
    if (!session)
        return false;
    const FaceRef<vlmx::IWriteTrack> last = LastSessionTrack(*session);
    const int32_t closeFunction = CloseFunctionForSession(session->getCloseMode());
    // Without a last track, fixation gets mode -1 and number 0.
    const int32_t mode = last ? trackModeOf(*last) : -1;
    const int32_t number = last ? last->getNumber() : 0;
    if (context->recorder->Fixation(closeFunction, mode, 0, number) != 0) {
        ReportScsiError(context);
        return false;
    }
    // The WaitReady result decides the outcome; a failed wait sends no error text here.
    return WaitReady(context, 1000, 4, nullptr, nullptr, nullptr, nullptr, 0);
}

bool FlushDriveCache(DriveContext* context, vlmx::IInterface* trackObject, int32_t address) {
    // The flushing message goes out before the close, and the flushed message only after the close
    // succeeded.
    reportUnlessSuppressed(context, kMessageFlushing);
    int16_t status = 0;
    const FaceRef<vlmx::IWriteTrack> track = QueryFace<vlmx::IWriteTrack>(trackObject);
    if (track) {
        const FaceRef<vlmx::IWriteSession> session(track->getSession());
        const FaceRef<vlmx::IWriteTrack> last = session ? LastSessionTrack(*session) : FaceRef<vlmx::IWriteTrack>();
        // Only the session's last track, matched by number, closes with the session's close
        // function; earlier tracks use 0.
        const bool endsSession = last && last->getNumber() == track->getNumber();
        const int32_t closeFunction = endsSession ? CloseFunctionForSession(track->getCloseMode()) : 0;
        status = context->recorder->CloseTrack(1, 1, track->getNumber(), address, closeFunction, 0);
    } else {
        // A null object, or one that is not a track, closes with number 0 and a last argument of
        // 1.
        status = context->recorder->CloseTrack(1, 1, 0, address, 0, 1);
    }
    if (status != 0) {
        ReportScsiError(context);
        return false;
    }
    reportUnlessSuppressed(context, kMessageFlushed);
    return true;
}

bool FlushCache(MediumContext* medium) {
    return FlushDriveCache(medium->drive, nullptr, 0);
}

}  // namespace drive_commands
