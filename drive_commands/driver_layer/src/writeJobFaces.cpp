/*
 * Fetches a write session's tracks as FaceRef handles and copies the session's kind and each
 * track's fields into a plain CueSession value. SessionTrack is the single fetch point:
 * LastSessionTrack asks it for index getTrackCount() - 1, and CueSessionOf asks for each index in
 * order.
 */
#include "drive_commands/driver_layer/writeJobFaces.h"

#include "vlmx/IWriteSession.h"
#include "vlmx/IWriteTrack.h"

namespace drive_commands {

FaceRef<vlmx::IWriteTrack> SessionTrack(vlmx::IWriteSession& session, int32_t index) {
    return FaceRef<vlmx::IWriteTrack>(session.getTrack(index));
}

FaceRef<vlmx::IWriteTrack> LastSessionTrack(vlmx::IWriteSession& session) {
    return SessionTrack(session, session.getTrackCount() - 1);
}

CueSession CueSessionOf(vlmx::IWriteSession& session) {
    CueSession cue;
    cue.kind = session.getKind();
    for (int32_t i = 0; i < session.getTrackCount(); ++i) {
        const FaceRef<vlmx::IWriteTrack> track = SessionTrack(session, i);
        // A track that comes back empty is skipped, so cue.tracks can hold fewer entries than
        // getTrackCount, and list positions need not match track indices.
        if (!track)
            continue;
        CueTrack entry;
        entry.kind = track->getKind();
        entry.subKind = track->getSubKind();
        entry.control = static_cast<uint8_t>(track->getControl());
        entry.number = track->getNumber();
        entry.start = track->getStart();
        entry.pregap = track->getPregap();
        entry.length = static_cast<int32_t>(track->getLength());
        cue.tracks.push_back(entry);
    }
    return cue;
}

}  // namespace drive_commands
