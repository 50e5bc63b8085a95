// INQUIRY: the standard data of a removable CD/DVD device and the vital
// product data pages sg3-utils asks for (supported pages, serial number,
// device identification).

#include "Commands.h"
#include "DriveCore.h"

#include <algorithm>

namespace simdrive::commands {
namespace {

void putText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        char c = i < text.size() ? text[i] : ' ';
        out[at + i] = static_cast<uint8_t>(c >= 0x20 && c < 0x7F ? c : ' ');
    }
}

std::vector<uint8_t> standardData(const DriveIdentity& identity) {
    std::vector<uint8_t> data(96, 0);
    data[0] = 0x05;  // peripheral qualifier 0, CD/DVD device
    data[1] = 0x80;  // removable medium
    data[2] = 0x05;  // SPC-3
    data[3] = 0x02;  // response data format 2
    data[4] = static_cast<uint8_t>(data.size() - 5);
    putText(data, 8, identity.vendor, 8);
    putText(data, 16, identity.product, 16);
    putText(data, 32, identity.revision, 4);
    put16(data, 58, 0x02A0);  // version descriptors: MMC-5, SPC-3
    put16(data, 60, 0x0300);
    return data;
}

std::vector<uint8_t> vitalProductData(const DriveIdentity& identity, uint8_t page) {
    std::vector<uint8_t> data(4, 0);
    data[0] = 0x05;
    data[1] = page;
    switch (page) {
    case 0x00:
        data.insert(data.end(), {0x00, 0x80, 0x83});
        break;
    case 0x80:
        data.insert(data.end(), identity.serial.begin(), identity.serial.end());
        break;
    case 0x83: {
        // One T10 vendor identification designator: vendor, product, serial.
        std::vector<uint8_t> designator(8 + 16, ' ');
        putText(designator, 0, identity.vendor, 8);
        putText(designator, 8, identity.product, 16);
        designator.insert(designator.end(), identity.serial.begin(), identity.serial.end());
        data.insert(data.end(), {0x02, 0x01, 0x00, static_cast<uint8_t>(designator.size())});
        data.insert(data.end(), designator.begin(), designator.end());
        break;
    }
    default: return {};
    }
    put16(data, 2, static_cast<uint32_t>(data.size() - 4));
    return data;
}

}  // namespace

void inquiry(CommandContext& ctx) {
    bool evpd = ctx.bit(1, 0);
    uint8_t page = ctx.byte(2);
    if ((ctx.byte(1) & 0xFE) != 0) {
        ctx.failField(1);
        return;
    }
    if (!evpd) {
        if (page != 0) {
            ctx.failField(2);
            return;
        }
        ctx.replyWith(standardData(ctx.drive.identity), ctx.field16(3));
        return;
    }
    auto data = vitalProductData(ctx.drive.identity, page);
    if (data.empty()) {
        ctx.failField(2);
        return;
    }
    ctx.replyWith(std::move(data), ctx.field16(3));
}

}  // namespace simdrive::commands
