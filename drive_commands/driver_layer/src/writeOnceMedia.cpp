/*
 * Carries out the steps for writing write-once DVD-R, DVD+R, their dual-layer forms and BD-R. The
 * steps are calibration with MMCSendOpc, speed and write parameters page setup, opening sessions
 * and tracks, closing tracks, and closing or finalizing sessions. Sessions and tracks arrive as
 * vlmx::IInterface objects and are cast with AsSession or AsTrack; the open steps and
 * FinishDvdPlusRWrite return false when the cast fails. Opening steps record their progress in the
 * DriveContext fields currentWrite, writeState and writePrepared. DVD-R and BD-R sessions reserve
 * every track up front, while DVD+R only sets the first track's start.
 */
#include "drive_commands/driver_layer/writeOnceMedia.h"

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/WriteOptions.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/dvdSessionClosing.h"
#include "drive_commands/driver_layer/dvdWriteParameters.h"
#include "drive_commands/driver_layer/layerBreak.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/writeJobFaces.h"
#include "drive_commands/driver_layer/writeSetup.h"
#include "engineObjects.h"
#include "operationSupport.h"
#include "vlmx/IWriteSession.h"
#include "vlmx/IWriteTrack.h"

namespace drive_commands {
namespace {

// writeState values: track-open is set during reservation and by openTrack, session-open once a
// whole session is prepared.
constexpr int32_t kWriteStateTrackOpen = 4;
constexpr int32_t kWriteStateSessionOpen = 5;
// Close function 1 of CLOSE TRACK/SESSION closes a single track.
constexpr int32_t kCloseTrack = 1;
// Wait limit for readiness after RESERVE TRACK and after opening a DVD+R session.
constexpr int32_t kReserveWaitMs = 120000;
constexpr int32_t kTrackCloseWaitMs = 240000;
constexpr int32_t kTrackCloseMinutes = 4;
constexpr int32_t kFinalizeMinutes = 30;
// Multi-session values for the write page: 0 when the session finalizes the disc, 3 when a later
// session may follow.
constexpr int32_t kMultiSessionLast = 0;
constexpr int32_t kMultiSessionOpen = 3;

WriteSpeedSettings speedSettings(const WriteOptions& options) {
    // Aggregate order matters here: speedFactor, speedRate, testWrite, burnProofOff.
    return {options.speedFactor, options.speedRate, options.testWrite, options.burnProofOff};
}

int32_t sessionSize(vlmx::IInterface* object) {
    vlmx::IWriteSession* session = AsSession(object);
    // An object that is not a session gives size 0, which leaves the end of the streaming
    // descriptor to the disc capacity.
    return session ? static_cast<int32_t>(session->getSize()) : 0;
}

bool setSpeed(MediumContext* medium, vlmx::IInterface* session, const WriteOptions& options) {
    return SetSpeedForWrite(medium, speedSettings(options), sessionSize(session), kSpeedByChosenStreaming);
}

DvdPageSettings pageSettings(const WriteOptions& options, vlmx::IWriteSession* session) {
    DvdPageSettings settings{options.testWrite != 0, options.burnProofOff != 0};
    // With no session, as the Set*WriteParams steps pass, multiSession keeps the DvdPageSettings
    // default.
    if (session)
        settings.multiSession = SessionFinalizesDisc(session) ? kMultiSessionLast : kMultiSessionOpen;
    return settings;
}

void markOpen(DriveContext* context, int32_t state) {
    context->writePrepared = 1;
    context->writeState = state;
}

// The next writable address of the track becomes its start.
bool startAtNextWritable(MediumContext* medium, vlmx::IWriteTrack* track, int32_t* address = nullptr) {
    int32_t next = 0;
    // Fails without touching the track when the medium table has no GetNextWritableAddress
    // function.
    if (!medium->table->GetNextWritableAddress ||
        !medium->table->GetNextWritableAddress(medium, 0, 0, track->getNumber(), &next))
        return false;
    track->setStart(next);
    if (address)
        *address = next;
    return true;
}

// RESERVE TRACK with the track's size, then the drive ready again.
bool reserve(DriveContext* context, vlmx::IWriteTrack* track) {
    // The track length is narrowed to 32 bits. Readiness is then polled with interval 100 up to
    // kReserveWaitMs.
    return MMCReserveTrack(context, static_cast<uint32_t>(track->getLength())) &&
           WaitReadyStopOnNoMedium(context, kReserveWaitMs, 100, nullptr, nullptr, nullptr);
}

// Every track reserved; the first sets the current-write field and gets
// its start.
bool reserveTracks(MediumContext* medium, vlmx::IWriteSession* session) {
    DriveContext* context = medium->drive;
    // These are reset before any reservation, so a failure partway leaves writeState at track-open
    // and writePrepared as it was.
    context->currentWrite = 0;
    context->writeState = kWriteStateTrackOpen;
    for (int32_t index = 0; index < session->getTrackCount(); ++index) {
        FaceRef<vlmx::IWriteTrack> track = SessionTrack(*session, index);
        if (!track || !reserve(context, track.get()))
            return false;
        if (index == 0)
            context->currentWrite = track->getCurrentWrite();
    }
    FaceRef<vlmx::IWriteTrack> first = SessionTrack(*session, 0);
    // A session with no tracks fails here, because there is no first track to start.
    if (!first || !startAtNextWritable(medium, first.get()))
        return false;
    markOpen(context, kWriteStateSessionOpen);
    return true;
}

bool openMinusRSession(MediumContext* medium, vlmx::IWriteSession* session, const WriteOptions& options) {
    DriveContext* context = medium->drive;
    // The order is write page, ready check, OPC, then reservations; && skips every later step once
    // one fails.
    return PutDvdWritePage(medium, pageSettings(options, session), DvdPageUse::MinusRSession) &&
           CheckDriveReady(context) && MMCSendOpc(context, false) && reserveTracks(medium, session);
}

bool openPlusRSession(MediumContext* medium, vlmx::IWriteSession* session, const WriteOptions& options) {
    DriveContext* context = medium->drive;
    if (!PutDvdWritePage(medium, pageSettings(options, session), DvdPageUse::PlusRSession) ||
        !CheckDriveReady(context) || !MMCSendOpc(context, false))
        return false;
    FaceRef<vlmx::IWriteTrack> first = SessionTrack(*session, 0);
    if (!first)
        return false;
    // DVD+R reserves nothing: only the first track's current-write value, the write mode code and
    // its start address are set.
    context->currentWrite = first->getCurrentWrite();
    context->writeModeCode = options.writeModeCode;
    if (!startAtNextWritable(medium, first.get()) ||
        !WaitReadyStopOnNoMedium(context, kReserveWaitMs, 50, nullptr, nullptr, nullptr))
        return false;
    markOpen(context, kWriteStateSessionOpen);
    return true;
}

// The layer of a dual-layer disc is fixed before its first session when
// that session finalizes the disc.
bool fixesLayer(vlmx::IWriteSession* session) {
    // Only session number 1 can fix the layer, and only when it also finalizes the disc.
    return session->getNumber() == 1 && SessionFinalizesDisc(session);
}

bool openTrack(MediumContext* medium, vlmx::IInterface* object, const WriteOptions* options, int32_t* address,
               bool withPage) {
    vlmx::IWriteTrack* track = AsTrack(object);
    if (!track || !options)
        return false;
    if (address)
        *address = 0;
    DriveContext* context = medium->drive;
    if (withPage) {
        // The session reference is used only to build the page settings and is released before the
        // page is sent.
        vlmx::IWriteSession* session = track->getSession();
        const DvdPageSettings settings = pageSettings(*options, session);
        if (session)
            session->Release();
        if (!PutDvdWritePage(medium, settings, DvdPageUse::OpenTrack))
            return false;
    }
    // On success, the next writable address is both the track's start and the value written to
    // address.
    if (!CheckDriveReady(context) || !reserve(context, track) || !startAtNextWritable(medium, track, address))
        return false;
    markOpen(context, kWriteStateTrackOpen);
    return true;
}

int32_t firstTrackNumber(vlmx::IWriteSession* session) {
    FaceRef<vlmx::IWriteTrack> first = SessionTrack(*session, 0);
    // An empty session falls back to track number 1.
    return first ? first->getNumber() : 1;
}

}  // namespace

bool PrepareDvdWriteOnce(MediumContext* medium, vlmx::IInterface*, const WriteOptions*) {
    // Unlike the BD step, this neither checks readiness nor marks the write as prepared.
    medium->drive->currentWrite = 0;
    return MMCSendOpc(medium->drive, false);
}

bool PrepareBdWriteOnce(MediumContext* medium, vlmx::IInterface*, const WriteOptions* options) {
    DriveContext* context = medium->drive;
    if (!options || !CheckDriveReady(context) || !MMCSendOpc(context, false))
        return false;
    context->currentWrite = 0;
    // BD-R counts as session-open straight after OPC.
    markOpen(context, kWriteStateSessionOpen);
    return true;
}

bool SetDvdMinusRWriteParams(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options) {
    // The page is built with no session, so the multi-session field keeps its default here.
    return options && setSpeed(medium, session, *options) &&
           PutDvdWritePage(medium, pageSettings(*options, nullptr), DvdPageUse::MinusRParameters);
}

bool SetDvdPlusRWriteParams(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options) {
    return options && setSpeed(medium, session, *options) &&
           PutDvdWritePage(medium, pageSettings(*options, nullptr), DvdPageUse::PlusRParameters);
}

bool SetBdWriteParams(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options) {
    return options && setSpeed(medium, session, *options);
}

bool OpenDvdMinusRSession(MediumContext* medium, vlmx::IInterface* object, const WriteOptions* options) {
    vlmx::IWriteSession* session = AsSession(object);
    return session && options && openMinusRSession(medium, session, *options);
}

bool OpenDvdMinusRDlSession(MediumContext* medium, vlmx::IInterface* object, const WriteOptions* options) {
    vlmx::IWriteSession* session = AsSession(object);
    if (!session || !options)
        return false;
    // The layer break is set from the session size and options->layerZeroSize before the session
    // is opened; a failure stops the open.
    if (fixesLayer(session) && !SetDvdMinusRLayerBreak(medium, session->getSize(), options->layerZeroSize))
        return false;
    return openMinusRSession(medium, session, *options);
}

bool OpenDvdPlusRSession(MediumContext* medium, vlmx::IInterface* object, const WriteOptions* options) {
    vlmx::IWriteSession* session = AsSession(object);
    return session && options && openPlusRSession(medium, session, *options);
}

bool OpenDvdPlusRDlSession(MediumContext* medium, vlmx::IInterface* object, const WriteOptions* options) {
    vlmx::IWriteSession* session = AsSession(object);
    if (!session || !options)
        return false;
    if (fixesLayer(session) && !SetDvdPlusRLayerBoundary(medium, session->getSize(), options->layerZeroSize, false))
        return false;
    return openPlusRSession(medium, session, *options);
}

bool OpenBdSession(MediumContext* medium, vlmx::IInterface* object, const WriteOptions* options) {
    vlmx::IWriteSession* session = AsSession(object);
    DriveContext* context = medium->drive;
    // Same reservation path as DVD-R, but without sending a write parameters page first.
    return session && options && CheckDriveReady(context) && MMCSendOpc(context, false) &&
           reserveTracks(medium, session);
}

bool OpenDvdTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options, bool, int32_t*,
                  int32_t* address) {
    // The unnamed bool and int32_t* parameters are ignored. DVD sends the write page first; the BD
    // variant passes false and skips it.
    return openTrack(medium, track, options, address, true);
}

bool OpenBdTrack(MediumContext* medium, vlmx::IInterface* track, const WriteOptions* options, bool, int32_t*,
                 int32_t* address) {
    return openTrack(medium, track, options, address, false);
}

bool CloseDvdMinusRTrack(MediumContext* medium, vlmx::IInterface* track, int32_t, int32_t, int32_t, int32_t) {
    DriveContext* context = medium->drive;
    if (!FlushMediumCache(medium))
        return false;
    // The return value of the immediate close is not used; success depends on the ready wait and
    // the disc-information check that follow.
    MMCCloseTrackSessionImmediate(context, kCloseTrack, TrackNumberOf(track));
    return WaitReadyStopOnNoMedium(context, kTrackCloseWaitMs, 200, nullptr, nullptr, nullptr) &&
           WaitDiscInfoReadable(context, 4);
}

bool CloseDvdPlusRTrack(MediumContext* medium, vlmx::IInterface* track, int32_t, int32_t, int32_t, int32_t) {
    // The cache flush must succeed before the track close is sent.
    return FlushMediumCache(medium) && CloseTrackAndWait(medium->drive, kCloseTrack, TrackNumberOf(track),
                                                         kTrackCloseMinutes, nullptr, nullptr);
}

bool FinishDvdMinusRWrite(MediumContext* medium, vlmx::IInterface*, ProgressFunction progress, void* argument) {
    // sessionOpen is cleared before the sync, so it stays cleared even if the sync fails.
    medium->drive->sessionOpen = 0;
    return SyncCacheAndWait(medium->drive, kFinalizeMinutes, progress, argument);
}

bool FinishDvdPlusRWrite(MediumContext* medium, vlmx::IInterface* object, ProgressFunction progress,
                         void* argument) {
    vlmx::IWriteSession* session = AsSession(object);
    if (!session)
        return false;
    DriveContext* context = medium->drive;
    const bool finalize = SessionFinalizesDisc(session);
    // The first track's number is used both for closing the track and for closing the session.
    const int32_t number = firstTrackNumber(session);
    const ProgressRange range{progress, argument, 0, 1};
    // Progress split: finalizing gives the track close 0-0.2 and the session close 0.2-1;
    // otherwise each gets half.
    const double split = finalize ? 0.2 : 0.5;
    ProgressRange trackPart = range.part(0, split);
    ProgressRange sessionPart = range.part(split, 1);
    return SyncCacheAndWait(context, kTrackCloseMinutes, nullptr, nullptr) &&
           CloseTrackAndWait(context, kCloseTrack, number, kTrackCloseMinutes, ReportRange, &trackPart) &&
           CloseTrackAndWait(context, SessionCloseFunction(SessionClose::DvdPlusR, finalize), number,
                             kFinalizeMinutes, ReportRange, &sessionPart);
}

bool CloseDvdMinusRSession(MediumContext* medium, vlmx::IInterface*, ProgressFunction progress, void* argument) {
    // DVD-R sessions closed here are never finalized, since false is always passed.
    return CloseDiscSession(medium, SessionClose::DvdMinusR, false, progress, argument);
}

bool CloseDvdPlusRSession(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress,
                          void* argument) {
    return CloseDiscSession(medium, SessionClose::DvdPlusR, SessionFinalizesDisc(AsSession(session)), progress,
                            argument);
}

bool CloseBdSession(MediumContext* medium, vlmx::IInterface* session, ProgressFunction progress, void* argument) {
    return CloseDiscSession(medium, SessionClose::Bd, SessionFinalizesDisc(AsSession(session)), progress, argument);
}

}  // namespace drive_commands
