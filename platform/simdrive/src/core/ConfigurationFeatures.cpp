// GET CONFIGURATION: the profile list and the feature descriptors of a
// drive that plays every profile of the identity, each marked current for
// the loaded medium as MMC assigns features to profiles.

#include "Commands.h"
#include "DriveCore.h"
#include "MediumLayout.h"

#include <algorithm>

namespace simdrive::commands {
namespace {

// Built once per GET CONFIGURATION and passed to every feature's current and payload functions;
// with profile 0, every profile test answers false.
struct FeatureContext {
    const DriveCore& drive;
    uint16_t profile;  // current profile, 0 without a usable medium
    bool writable;     // the medium takes more data

    bool is(std::initializer_list<uint16_t> profiles) const {
        return std::find(profiles.begin(), profiles.end(), profile) != profiles.end();
    }
    bool cd() const { return is({0x08, 0x09, 0x0A}); }
    bool dvd() const { return is({0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x1A, 0x1B, 0x2B}); }
    bool bd() const { return is({0x40, 0x41, 0x43}); }
    // CD profiles and profile 0 give 1; every other profile takes the blocking factor from its
    // traits.
    int blocking() const { return profile && profile != 0x08 && profile != 0x09 && profile != 0x0A
                                      ? traitsOf(static_cast<Profile>(profile)).blockingFactor
                                      : 1; }
};

// One descriptor: current sets the Current bit and filters request type 1; payload builds the
// bytes after the 4-byte descriptor header.
struct Feature {
    uint16_t code;
    uint8_t version;
    bool persistent;
    bool (*current)(const FeatureContext&);
    std::vector<uint8_t> (*payload)(const FeatureContext&);
};

std::vector<uint8_t> none(const FeatureContext&) { return {}; }
std::vector<uint8_t> zeros4(const FeatureContext&) { return {0, 0, 0, 0}; }
bool always(const FeatureContext&) { return true; }

std::vector<uint8_t> profileList(const FeatureContext& f) {
    std::vector<uint16_t> profiles;
    for (Profile p : f.drive.identity.profiles) profiles.push_back(static_cast<uint16_t>(p));
    // Reverse iterators sort in descending order, e.g. 08h, 41h, 10h becomes 41h, 10h, 08h;
    // duplicate profiles are kept.
    std::sort(profiles.rbegin(), profiles.rend());
    std::vector<uint8_t> data;
    for (uint16_t p : profiles) {
        data.push_back(static_cast<uint8_t>(p >> 8));
        data.push_back(static_cast<uint8_t>(p));
        // Only the loaded profile gets CurrentP, so with no usable medium no profile is marked
        // current.
        data.push_back(p == f.profile ? 0x01 : 0x00);
        data.push_back(0);
    }
    return data;
}

std::vector<uint8_t> core(const FeatureContext&) { return {0, 0, 0, 2, 0x03, 0, 0, 0}; }  // ATAPI, INQ2, DBE

std::vector<uint8_t> randomReadable(const FeatureContext& f) {
    std::vector<uint8_t> data(8, 0);
    put32(data, 0, 2048);
    put16(data, 4, static_cast<uint32_t>(f.blocking()));
    data[6] = 0x01;  // PP
    return data;
}

std::vector<uint8_t> randomWritable(const FeatureContext& f) {
    std::vector<uint8_t> data(12, 0);
    int64_t blocks = 0;
    // Without a profile the block count stays 0; the last LBA is blocks minus one, clamped so that
    // zero blocks still give 0.
    if (f.profile) blocks = f.drive.state().formatting.blocks;
    put32(data, 0, static_cast<uint32_t>(std::max<int64_t>(blocks - 1, 0)));
    put32(data, 4, 2048);
    put16(data, 8, static_cast<uint32_t>(f.blocking()));
    data[10] = 0x01;  // PP
    return data;
}

std::vector<uint8_t> incrementalStreaming(const FeatureContext& f) {
    bool dvd = f.dvd();
    uint16_t types = dvd ? 0x0100 : 0x3F0F;  // DVD: Mode 1 only; CD: raw, Mode 1, Mode 2 forms
    // Byte 3 is the number of link sizes (1), followed by that link size: 16 for DVD and 7 for CD;
    // the trailing zeros pad the payload to eight bytes.
    return {static_cast<uint8_t>(types >> 8), static_cast<uint8_t>(types), 0x03 /* ARSV, BUF */, 1,
            static_cast<uint8_t>(dvd ? 16 : 7), 0, 0, 0};
}

std::vector<uint8_t> bdRead(const FeatureContext&) {
    std::vector<uint8_t> data(28, 0);
    data[0] = 0x01;  // BCA
    put16(data, 4, 0x0002);   // class 0 BD-RE versions
    put16(data, 12, 0x0002);  // class 0 BD-R
    put16(data, 20, 0x0002);  // class 0 BD-ROM
    return data;
}

std::vector<uint8_t> bdWrite(const FeatureContext&) {
    std::vector<uint8_t> data(28, 0);
    put16(data, 4, 0x0002);   // class 0 BD-RE versions
    put16(data, 12, 0x0002);  // class 0 BD-R
    return data;
}

std::vector<uint8_t> timeout(const FeatureContext& f) {
    return {static_cast<uint8_t>(f.drive.identity.group3Timeout ? 0x01 : 0x00), 0, 0x02, 0x00};  // unit length 512
}

std::vector<uint8_t> serialNumber(const FeatureContext& f) {
    std::vector<uint8_t> data(f.drive.identity.serial.begin(), f.drive.identity.serial.end());
    // Pads with spaces to a multiple of four, e.g. a 10-character serial becomes 12 bytes; an
    // empty serial stays empty.
    data.resize((data.size() + 3) / 4 * 4, ' ');
    return data;
}

// Descriptors go out in this order, which is ascending by feature code; persistent features are
// the ones the always predicate marks current for any medium.
const Feature kFeatures[] = {
    {0x0000, 0, true, always, profileList},
    {0x0001, 2, true, always, core},
    {0x0002, 1, true, always, [](const FeatureContext&) -> std::vector<uint8_t> { return {0x02, 0, 0, 0}; }},
    {0x0003, 2, true, always, [](const FeatureContext&) -> std::vector<uint8_t> { return {0x39, 0, 0, 0}; }},
    {0x0010, 0, false, [](const FeatureContext& f) { return f.profile && MediumLayout(f.drive.state()).discStatus() != DiscStatus::Empty; },
     randomReadable},
    {0x001D, 0, false, [](const FeatureContext& f) { return f.cd(); }, none},
    {0x001E, 2, false, [](const FeatureContext& f) { return f.cd(); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x83, 0, 0, 0}; }},
    {0x001F, 1, false, [](const FeatureContext& f) { return f.dvd(); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x01, 0, 0x01, 0}; }},
    {0x0020, 1, false,
     [](const FeatureContext& f) { return f.is({0x12, 0x43}) && f.drive.state().formatting.formatted; },
     randomWritable},
    {0x0021, 1, false, [](const FeatureContext& f) { return f.writable && f.is({0x09, 0x0A, 0x11, 0x14, 0x15}); },
     incrementalStreaming},
    {0x0023, 1, false, [](const FeatureContext& f) { return f.is({0x12, 0x13, 0x14, 0x1A, 0x43}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0, 0, 0, 0, 0, 0, 0, 0}; }},
    {0x0024, 1, false, [](const FeatureContext& f) { return f.is({0x12, 0x43}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x80, 0, 0, 0}; }},
    {0x0026, 0, false, [](const FeatureContext& f) { return f.is({0x13}); }, none},
    {0x0027, 0, false, [](const FeatureContext& f) { return f.is({0x0A}); }, zeros4},
    {0x002A, 1, false, [](const FeatureContext& f) { return f.is({0x1A}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x01, 0x03, 0, 0}; }},
    {0x002B, 1, false, [](const FeatureContext& f) { return f.is({0x1B, 0x2B}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x01, 0, 0, 0}; }},
    {0x002C, 1, false, [](const FeatureContext& f) { return f.is({0x13}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x0F, 0, 0, 0}; }},
    {0x002D, 2, false, [](const FeatureContext& f) { return f.writable && f.is({0x09, 0x0A}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x5F, 0, 0, 0}; }},
    {0x002E, 1, false, [](const FeatureContext& f) { return f.writable && f.is({0x09, 0x0A}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x7F, 0x00, 0x0F, 0x00}; }},
    {0x002F, 1, false, [](const FeatureContext& f) { return f.is({0x11, 0x13, 0x14, 0x15}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x4E, 0, 0, 0}; }},
    {0x0037, 0, false, [](const FeatureContext& f) { return f.is({0x0A}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0, 0x0F, 0, 0}; }},
    {0x003B, 0, false, [](const FeatureContext& f) { return f.is({0x2B}); },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x01, 0, 0, 0}; }},
    {0x0040, 1, false, [](const FeatureContext& f) { return f.bd(); }, bdRead},
    {0x0041, 1, false, [](const FeatureContext& f) { return f.is({0x41, 0x43}); }, bdWrite},
    {0x0100, 0, true, always, none},
    {0x0105, 0, true, always, timeout},
    {0x0107, 3, false, [](const FeatureContext& f) { return f.profile != 0; },
     [](const FeatureContext&) -> std::vector<uint8_t> { return {0x1F, 0, 0, 0}; }},
    {0x0108, 0, true, always, serialNumber},
};

// The additional length is the payload size cast to one byte, so each payload must stay under 256
// bytes.
void appendDescriptor(std::vector<uint8_t>& out, const Feature& feature, bool current, const FeatureContext& f) {
    auto payload = feature.payload(f);
    out.push_back(static_cast<uint8_t>(feature.code >> 8));
    out.push_back(static_cast<uint8_t>(feature.code));
    // Version sits in bits 5–2, e.g. version 2, persistent and current give 08h | 02h | 01h = 0Bh.
    out.push_back(static_cast<uint8_t>(feature.version << 2 | (feature.persistent ? 0x02 : 0) | (current ? 0x01 : 0)));
    out.push_back(static_cast<uint8_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace

void getConfiguration(CommandContext& ctx) {
    const DriveCore& drive = ctx.drive;
    // RT 0 returns every feature from the start code on, RT 1 only the current ones among them,
    // and RT 2 only the feature at the start code; RT 3 is refused with field pointer 1.
    uint8_t requestType = ctx.byte(1) & 0x03;
    if (requestType == 3) {
        ctx.failField(1);
        return;
    }
    uint16_t start = ctx.field16(2);
    FeatureContext f{drive, drive.currentProfile(), false};
    if (f.profile) {
        MediumLayout layout(drive.state());
        // Writable only for a disc that is not Complete on a profile whose recording is not
        // read-only; without a profile it stays false.
        f.writable = layout.discStatus() != DiscStatus::Complete &&
                     traitsOf(drive.state().profile).recording != Recording::ReadOnly;
    }

    std::vector<uint8_t> data(8, 0);
    put16(data, 6, f.profile);
    for (const Feature& feature : kFeatures) {
        bool current = feature.current(f);
        // E.g. RT 1 with start 0020h skips every lower code and keeps only the current features at
        // or above it; RT 2 with an unknown code returns the header alone.
        bool wanted = requestType == 2 ? feature.code == start
                                       : feature.code >= start && (requestType == 0 || current);
        if (wanted) appendDescriptor(data, feature, current, f);
    }
    // Data length counts every byte after its own four, hence size minus 4.
    put32(data, 0, static_cast<uint32_t>(data.size() - 4));
    // The full answer is built, and the allocation length comes from CDB bytes 7–8.
    ctx.replyWith(std::move(data), ctx.field16(7));
}

}  // namespace simdrive::commands
