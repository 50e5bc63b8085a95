/*
 * Turns the entries of SEND CUE SHEET into contiguous address ranges: each range runs to the next
 * entry's address, and the last runs to the lead-out. The lead-in entry is dropped once the bounds
 * are set. A write pointer starts at the first range, and skipMadeUp moves it past ranges whose
 * blocks the drive generates (host bytes 0). advance moves it after each write, and nextWritable
 * and complete report when it reaches the lead-out. tracks() derives the track list from the
 * ranges and the recorded counts from the pointer.
 */
#include "CueSheet.h"

#include "Bytes.h"

#include <algorithm>

namespace simdrive {
namespace {

// Host bytes per block of a main data form; nullopt for a form drives refuse.
std::optional<size_t> bytesOfDataForm(uint8_t form) {
    // The low six bits choose the form; the top two bits request sub-channel data and are handled
    // in parse.
    switch (form & 0x3F) {
    case 0x00: return 2352;  // CD-DA
    case 0x01: return 0;     // CD-DA, silence made by the drive
    case 0x10: return 2048;  // Mode 1 user data
    case 0x11: return 2352;  // Mode 1, raw
    case 0x14: return 0;     // Mode 1, zeros made by the drive
    case 0x20: return 2336;  // CD-ROM XA / CD-I
    case 0x21: return 2352;
    case 0x24: return 0;
    case 0x30: return 2336;  // Mode 2 formless
    case 0x31: return 2352;
    case 0x34: return 0;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<CueSheet> CueSheet::parse(const uint8_t* data, size_t length, std::string& problem) {
    // Entries are 8 bytes and at least three are needed (lead-in, one track, lead-out), so 16
    // bytes or a length of 30 are refused.
    if (length % 8 != 0 || length < 24) {
        problem = "a cue sheet is at least three 8-byte entries";
        return std::nullopt;
    }
    CueSheet sheet;
    size_t count = length / 8;
    int previousTrack = 0;
    // Starting at -150 lets the first entry pass the ordering check at any address lbaOf gives at
    // or above -150.
    int64_t previousLba = -150;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + i * 8;
        if ((entry[0] & 0x0F) != 1 && (entry[0] & 0x0F) != 2 && (entry[0] & 0x0F) != 3) {
            problem = "ADR must be 1, 2 or 3";
            return std::nullopt;
        }
        if (entry[5] > 99 || entry[6] > 59 || entry[7] > 74) {
            problem = "address is not an MSF time";
            return std::nullopt;
        }
        int track = entry[1];
        int64_t lba = lbaOf(entry[5], entry[6], entry[7]);
        bool first = i == 0;
        bool last = i + 1 == count;
        if (first && track != 0) {
            problem = "the first entry must be the lead-in";
            return std::nullopt;
        }
        // The lead-out (track AAh) must be exactly the last entry; an AAh entry elsewhere, or a
        // last entry with another number, is refused.
        if (last != (track == 0xAA)) {
            problem = "the lead-out must be the last entry";
            return std::nullopt;
        }
        // Equal addresses pass, so entries only need to be non-decreasing.
        if (lba < previousLba) {
            problem = "addresses must not go backwards";
            return std::nullopt;
        }
        // Lead-in and lead-out are exempt; a number may repeat, which lets one track carry several
        // indexes.
        if (!first && !last && (track < previousTrack || track < 1 || track > 99)) {
            problem = "track numbers must grow from 1 to 99";
            return std::nullopt;
        }
        auto bytes = bytesOfDataForm(entry[3]);
        if (!bytes) {
            problem = "unknown data form";
            return std::nullopt;
        }
        // The lead-out's data form is still checked before its address becomes leadOut_.
        if (last) {
            sheet.leadOut_ = lba;
            break;
        }
        CueRange range;
        range.start = lba;
        range.track = track;
        range.index = entry[2];
        range.audio = (entry[0] & 0x40) == 0;
        range.dataForm = entry[3];
        // E.g. form 50h: 50h & 3Fh = 10h gives 2048, and the set top bits add 96, so the host
        // sends 2144 bytes per block; form 41h sends nothing.
        range.subChannelBytes = (entry[3] & 0xC0) && *bytes ? 96 : 0;
        range.hostBytes = *bytes ? *bytes + range.subChannelBytes : 0;
        if (!sheet.ranges_.empty()) sheet.ranges_.back().end = lba;
        sheet.ranges_.push_back(range);
        previousTrack = track;
        previousLba = lba;
    }
    sheet.ranges_.back().end = sheet.leadOut_;
    // The lead-in entry carries no blocks of the program area.
    sheet.ranges_.erase(sheet.ranges_.begin());
    // A sheet of only lead-in and lead-out leaves no range, and a lead-out at or before the first
    // start leaves no blocks.
    if (sheet.ranges_.empty() || sheet.leadOut_ <= sheet.ranges_.front().start) {
        problem = "the cue sheet holds no track";
        return std::nullopt;
    }
    sheet.pointer_ = sheet.ranges_.front().start;
    sheet.skipMadeUp();
    return sheet;
}

const CueRange* CueSheet::rangeOf(int64_t lba) const {
    for (const auto& range : ranges_)
        if (lba >= range.start && lba < range.end) return &range;
    return nullptr;
}

void CueSheet::skipMadeUp() {
    // Stops at the first range the host must fill; a made-up range jumps to its end, and an
    // address in no range jumps straight to the lead-out.
    while (pointer_ < leadOut_) {
        const CueRange* range = rangeOf(pointer_);
        if (range && range->hostBytes > 0) return;
        pointer_ = range ? range->end : leadOut_;
    }
}

std::optional<int64_t> CueSheet::nextWritable() const {
    if (pointer_ >= leadOut_) return std::nullopt;
    return pointer_;
}

// E.g. ranges [0,300) sent, [300,450) made up and [450,600) sent: advance(300) from 0 lands on
// 450.
void CueSheet::advance(int64_t blocks) {
    pointer_ += blocks;
    skipMadeUp();
}

std::vector<Track> CueSheet::tracks() const {
    std::vector<Track> list;
    for (const auto& range : ranges_) {
        // Index 0 ranges and later indexes of the same track are skipped, so a track starts at its
        // first non-zero index.
        if (range.index == 0 || (!list.empty() && list.back().number == range.track)) continue;
        Track track;
        track.number = range.track;
        track.start = range.start;
        track.audio = range.audio;
        // Form bits 30h equal to 10h mean Mode 1; every other form, audio forms included, gives 2.
        track.dataMode = (range.dataForm & 0x30) == 0x10 ? 1 : 2;
        track.raw = range.audio || range.hostBytes >= 2352;
        track.closed = true;
        list.push_back(track);
    }
    // Each track ends where the next track's first range begins.
    for (size_t i = 0; i < list.size(); ++i) {
        // E.g. track 1 index 1 at 0 and track 2 index 0 at 1000 and index 1 at 1150: track 1 gets
        // size 1000, which leaves out the pregap.
        int64_t end = leadOut_;
        for (const auto& range : ranges_)
            if (i + 1 < list.size() && range.track == list[i + 1].number) {
                end = range.start;
                break;
            }
        list[i].size = end - list[i].start;
        // Blocks written so far, held between 0 and the track size by clamping the pointer's
        // distance from the track start.
        list[i].recorded = std::clamp<int64_t>(pointer_ - list[i].start, 0, list[i].size);
    }
    return list;
}

// Once the lead-in is erased, this is the first range's track; 1 is returned only when there are
// no ranges.
int CueSheet::firstTrack() const {
    for (const auto& range : ranges_)
        if (range.track >= 1) return range.track;
    return 1;
}

}  // namespace simdrive
