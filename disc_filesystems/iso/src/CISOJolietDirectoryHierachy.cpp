/*
 * Builds the Joliet side of the directory hierarchy. It creates one Joliet record table per
 * directory. The base class fills the descriptor first, and its text fields are then rewritten as
 * big-endian UCS-2 spaces, with the volume label and application name laid over them.
 */
#include "disc_filesystems/iso/CISOJolietDirectoryHierachy.h"

#include <cstring>

#include "disc_filesystems/iso/CISOJolietDirectoryRecordTable.h"
#include "disc_filesystems/iso/isoRecordUtilities.h"

namespace {

constexpr char kApplication[] = "CORVANE";

// count UCS-2 big-endian spaces from offset.
void ucs2Spaces(uint8_t* descriptor, int offset, int count) {
    // Each unit is two bytes, zero first, so a count of 16 covers 32 bytes.
    for (int i = 0; i < count; ++i) {
        descriptor[offset + 2 * i] = 0;
        descriptor[offset + 2 * i + 1] = ' ';
    }
}

}  // namespace

void CISOJolietDirectoryHierachy::allocateTables() {
    std::vector<std::unique_ptr<CISODirectoryRecordTable>> tables;
    const int32_t count = getDirectoryCount();
    for (int32_t i = 0; i < count; ++i)
        tables.push_back(std::make_unique<CISOJolietDirectoryRecordTable>());
    setTables(std::move(tables));
}

void CISOJolietDirectoryHierachy::fillDescriptor() {
    CISODirectoryHierachy::fillDescriptor();
    uint8_t* const d = descriptor();
    if (!d)
        return;
    // UCS-2 Level 3.
    d[88] = '%';
    d[89] = '/';
    d[90] = 'E';

    // Spaces go down first, so a label shorter than the field leaves padding after it.
    ucs2Spaces(d, 40, 16);
    const std::vector<uint8_t> label = convertLabel(32);
    if (!label.empty())
        std::memcpy(d + 40, label.data(), label.size());

    ucs2Spaces(d, 8, 16);
    ucs2Spaces(d, 190, 64);
    ucs2Spaces(d, 318, 64);
    ucs2Spaces(d, 446, 64);
    ucs2Spaces(d, 574, 64);
    ucs2Spaces(d, 702, 18);
    ucs2Spaces(d, 739, 18);
    ucs2Spaces(d, 776, 18);
    widenToUcs2BigEndian(kApplication, d + 574, static_cast<int32_t>(sizeof kApplication - 1));
}
