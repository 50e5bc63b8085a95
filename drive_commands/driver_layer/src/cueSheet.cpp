/*
 * Builds a cue sheet from a session's tracks. It writes one lead-in entry, then an optional index
 * 0 and an index 1 entry for each track, then a lead-out entry. Each entry is 8 bytes and ends
 * with a minute, second and frame address. dataFormOfTrack chooses each track's data form from its
 * kind, subKind and the write kind, and any combination without a form makes the whole build
 * return 0. CloseFunctionForSession maps a session mode to a close function number, or to -1.
 */
#include "drive_commands/driver_layer/cueSheet.h"

#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"

namespace drive_commands {
namespace {

// Marks a kind and write kind combination with no data form. Like -1, it makes BuildCueSheet
// return 0.
constexpr int32_t kNoForm = 255;
constexpr int32_t kFramesPerSecond = 75;
constexpr int32_t kFramesPerMinute = 4500;

// Example: kind 2, subKind 9 and write kind 1 give 0x30 + 0x0D = 0x3D. Kind 1 with write kind 6
// gives kNoForm.
int32_t dataFormOfTrack(const CueTrack& track, int32_t writeKind) {
    const int32_t w = writeKind;
    switch (track.kind) {
    case 1:
        if (w == 1 || w == 3)
            return 0x1D;
        if (w == 4 || w == 5)
            return 0x10;
        if (w == 0 || w == 2)
            return 0x11;
        return kNoForm;
    case 2: {
        int32_t base = 0;
        if (track.subKind == 9)
            base = 0x30;
        else if (track.subKind == 11 || track.subKind == 13 || track.subKind == 14)
            base = 0x20;
        else
            return kNoForm;
        if (w == 1 || w == 3)
            return base + 0x0D;
        if (w == 4)
            return base;
        if (w == 0 || w == 2)
            return base + 0x01;
        return kNoForm;
    }
    case 3:
        if (w == 1 || w == 3)
            return 0x0C;
        if (w == 0 || w == 2 || w == 4)
            return 0x00;
        return kNoForm;
    default:
        return -1;
    }
}

// The lead-in's or lead-out's form from a track's kind.
uint8_t leadFormOfTrack(const CueTrack& track) {
    if (track.kind == 1)
        return 0x14;
    if (track.kind == 2)
        return 0x24;
    return 0x01;
}

class CueWriter {
public:
    // The buffer must hold kCueSheetSize bytes, and all of them are zeroed.
    explicit CueWriter(uint8_t* sheet) : m_sheet(sheet) { std::memset(sheet, 0, kCueSheetSize); }

    bool add(uint8_t controlAdr, uint8_t track, uint8_t index, uint8_t dataForm, int32_t lba) {
        if (m_length + kCueSheetEntrySize > kCueSheetSize)
            return false;
        uint8_t* entry = m_sheet + m_length;
        // Addresses are offset by 150 frames. Example: lba 1000 gives 1150 frames, which is minute
        // 0, second 15, frame 25. lba -150 gives 00:00:00.
        const int32_t frames = lba + 150;
        entry[0] = controlAdr;
        entry[1] = track;
        entry[2] = index;
        entry[3] = dataForm;
        entry[4] = 0;
        entry[5] = static_cast<uint8_t>(frames / kFramesPerMinute);
        entry[6] = static_cast<uint8_t>(frames % kFramesPerMinute / kFramesPerSecond);
        entry[7] = static_cast<uint8_t>(frames % kFramesPerSecond);
        m_length += kCueSheetEntrySize;
        return true;
    }
    int32_t length() const { return m_length; }

private:
    uint8_t* m_sheet;
    int32_t m_length = 0;
};

uint8_t controlAdr(uint8_t control) {
    // Control goes in the high nibble and ADR 1 in the low one. Example: control 4 gives 0x41.
    return static_cast<uint8_t>((control & 0x0F) << 4 | 0x01);
}

}  // namespace

int32_t BuildCueSheet(MediumContext* medium, int32_t writeKind, const CueSession& session, uint8_t* cueSheet,
                      bool noControl, int32_t leadInForm, int32_t leadOutForm) {
    CueWriter writer(cueSheet);
    // An empty session yields length 0.
    if (session.tracks.empty())
        return 0;
    const CueTrack& first = session.tracks.front();
    const uint8_t leadControlAdr = noControl ? controlAdr(0) : controlAdr(first.control);
    const uint8_t leadIn = leadInForm == kDataFormFromTrack ? leadFormOfTrack(first) : static_cast<uint8_t>(leadInForm);
    writer.add(leadControlAdr, 0x00, 0, leadIn, -150);
    for (size_t i = 0; i < session.tracks.size(); ++i) {
        const CueTrack& track = session.tracks[i];
        const int32_t form = dataFormOfTrack(track, writeKind);
        if (form < 0 || form == kNoForm)
            return 0;
        const uint8_t number = static_cast<uint8_t>(track.number);
        // The first track of a session of kind 1 always gets an index 0 entry at -150, even with
        // no pregap.
        const bool openingTrack = session.kind == 1 && i == 0;
        if (track.pregap > 0 || openingTrack) {
            // Example: a start of 1000 with a 150-frame pregap puts index 0 at 850.
            const int32_t pregapStart = openingTrack ? -150 : track.start - track.pregap;
            if (!writer.add(controlAdr(track.control), number, 0, static_cast<uint8_t>(form), pregapStart))
                return 0;
        }
        if (!writer.add(controlAdr(track.control), number, 1, static_cast<uint8_t>(form), track.start))
            return 0;
    }
    const CueTrack& last = session.tracks.back();
    const uint8_t leadOut = leadOutForm == kDataFormFromTrack ? leadFormOfTrack(last) : static_cast<uint8_t>(leadOutForm);
    // The lead-out starts right after the last track, at its start plus its length.
    if (!writer.add(leadControlAdr, 0xAA, 1, leadOut, last.start + last.length))
        return 0;
    if (medium && medium->drive)
        ReportHexDump(medium->drive, cueSheet, writer.length(), kCueSheetEntrySize);
    return writer.length();
}

int32_t CloseFunctionForSession(int32_t mode) {
    // Modes 1 and 2 give 0, mode 3 gives 4, and any other mode gives -1.
    if (mode == 1 || mode == 2)
        return 0;
    if (mode == 3)
        return 4;
    return -1;
}

}  // namespace drive_commands
