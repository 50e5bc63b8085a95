// READ DISC INFORMATION and READ TRACK INFORMATION, both answered from the
// medium's layout so that they agree with READ TOC and medium.json.

#include "Commands.h"
#include "DriveCore.h"
#include "MediumLayout.h"

namespace simdrive::commands {
namespace {

// A CD address field: 00h minute second frame.
uint32_t msfField(int64_t lba) {
    // E.g. a time of 00:02:00 packs to 000200h, with the top byte left zero.
    Msf msf = msfOf(lba);
    return uint32_t(msf.minute) << 16 | uint32_t(msf.second) << 8 | msf.frame;
}

// A visible Mode 2 data track makes the disc report CD-ROM XA (20h) in byte 8.
bool hasXaTrack(const MediumLayout& layout) {
    for (const auto& track : layout.tracks())
        if (!track.invisible && !track.audio && track.dataMode == 2) return true;
    return false;
}

}  // namespace

void readDiscInformation(CommandContext& ctx) {
    if ((ctx.byte(1) & 0x07) != 0) {  // only standard disc information
        ctx.failField(1);
        return;
    }
    const DriveCore& drive = ctx.drive;
    const MediumState& state = drive.state();
    const auto& traits = traitsOf(state.profile);
    MediumLayout layout(state);
    bool cd = traits.family == Family::Cd;

    std::vector<uint8_t> data(34, 0);
    // The length field excludes its own two bytes: 34 - 2 = 32.
    put16(data, 0, 32);
    // Byte 2 packs erasable in bit 4, the last session state in bits 3–2 and the disc status in
    // bits 1–0.
    data[2] = static_cast<uint8_t>((layout.erasable() ? 0x10 : 0) |
                                   static_cast<uint8_t>(layout.lastSessionStatus()) << 2 |
                                   static_cast<uint8_t>(layout.discStatus()));
    data[3] = static_cast<uint8_t>(layout.firstTrack());
    data[4] = static_cast<uint8_t>(layout.sessionCount());
    // Counts are split with the low byte in bytes 4–6 and the high byte in bytes 9–11, so values
    // above 255 survive.
    data[9] = static_cast<uint8_t>(layout.sessionCount() >> 8);
    data[5] = static_cast<uint8_t>(layout.firstTrackOfLastSession());
    data[10] = static_cast<uint8_t>(layout.firstTrackOfLastSession() >> 8);
    data[6] = static_cast<uint8_t>(layout.lastTrackOfLastSession());
    data[11] = static_cast<uint8_t>(layout.lastTrackOfLastSession() >> 8);
    data[7] = static_cast<uint8_t>(0x20 | static_cast<uint8_t>(state.formatting.background));  // URU
    data[8] = cd && hasXaTrack(layout) ? 0x20 : 0x00;

    const TrackView* next = layout.invisibleTrack();
    if (layout.discStatus() == DiscStatus::Complete) {
        put32(data, 16, 0xFFFFFFFF);
        put32(data, 20, 0xFFFFFFFF);
    } else if (cd) {
        bool blank = layout.discStatus() == DiscStatus::Empty;
        // A blank disc, or one without an invisible track, reports the ATIP lead-in start;
        // otherwise the next lead-in lies before the invisible track's start by the pregap and
        // lead-in lengths.
        int64_t leadIn = blank || !next ? state.atip.leadInStart : next->start - kCdPregap - kCdLeadIn;
        put32(data, 16, msfField(leadIn));
        put32(data, 20, msfField(state.atip.lastLeadOutStart));
    } else {
        // Other media report the invisible track's start as an LBA (0 without one) and the
        // capacity as the last possible lead-out.
        put32(data, 16, static_cast<uint32_t>(next ? next->start : 0));
        put32(data, 20, static_cast<uint32_t>(state.capacity));
    }
    ctx.replyWith(std::move(data), ctx.field16(7));
}

void readTrackInformation(CommandContext& ctx) {
    const DriveCore& drive = ctx.drive;
    const MediumState& state = drive.state();
    const auto& traits = traitsOf(state.profile);
    MediumLayout layout(state);
    uint32_t address = ctx.field32(2);
    const TrackView* track = nullptr;
    // Type 0 is an LBA, 1 a track number and 2 a session number; for types 1 and 2, FFh selects
    // the invisible track.
    switch (ctx.byte(1) & 0x03) {
    case 0:
        track = layout.trackAt(static_cast<int32_t>(address));
        if (!track) {
            ctx.fail(sense::kLbaOutOfRange);
            return;
        }
        break;
    case 1: track = address == 0xFF ? layout.invisibleTrack() : layout.track(static_cast<int>(address)); break;
    case 2:
        track = address == 0xFF ? layout.invisibleTrack() : layout.firstTrackOfSession(static_cast<int>(address));
        break;
    default: ctx.failField(1); return;
    }
    if (!track) {
        ctx.failField(2);
        return;
    }

    bool cd = traits.family == Family::Cd;
    const WriteParametersPage& page = drive.writeParameters;
    bool incremental = traits.usesWriteParameters && !cd && page.writeType() == 0;
    uint8_t trackMode = track->audio ? 0x00 : 0x04;
    int dataMode = track->audio ? 0x0F : track->dataMode;
    // A blank invisible CD track takes its mode from the write parameters page: block type 8 gives
    // Mode 1, 9 and above Mode 2, anything else 0Fh.
    if (cd && track->invisible && track->blank) {
        trackMode = page.trackMode();
        uint8_t blockType = page.dataBlockType();
        dataMode = blockType == 8 ? 1 : blockType >= 9 ? 2 : 0x0F;
    }

    std::vector<uint8_t> data(48, 0);
    put16(data, 0, 46);
    data[2] = static_cast<uint8_t>(track->number);
    data[32] = static_cast<uint8_t>(track->number >> 8);
    data[3] = static_cast<uint8_t>(track->session);
    data[33] = static_cast<uint8_t>(track->session >> 8);
    data[5] = trackMode;
    // Byte 6 holds RT, Blank, the packet and fixed-packet bits when incremental, and the data mode
    // in the low nibble.
    data[6] = static_cast<uint8_t>((track->reserved ? 0x80 : 0) | (track->blank ? 0x40 : 0) |
                                   (incremental ? 0x30 : 0) | dataMode);
    bool lraValid = track->recorded > 0;
    data[7] = static_cast<uint8_t>((lraValid ? 0x02 : 0) | (track->nwaValid ? 0x01 : 0));
    put32(data, 8, static_cast<uint32_t>(track->start));
    put32(data, 12, track->nwaValid ? static_cast<uint32_t>(track->nwa) : 0);
    put32(data, 16, static_cast<uint32_t>(track->freeBlocks));
    // The incremental flag excludes CD, so CD tracks report 0 here; other families report their
    // blocking factor.
    put32(data, 20, cd ? (incremental ? 16 : 0) : static_cast<uint32_t>(traits.blockingFactor));
    put32(data, 24, static_cast<uint32_t>(track->size));
    // E.g. start 0 with 300 blocks recorded gives 299 as the last recorded address.
    if (lraValid) put32(data, 28, static_cast<uint32_t>(track->start + track->recorded - 1));
    ctx.replyWith(std::move(data), ctx.field16(7));
}

}  // namespace simdrive::commands
