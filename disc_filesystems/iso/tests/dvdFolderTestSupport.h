#pragma once
// A small DVD-Video folder whose IFO files declare where each file lies: the
// video manager and one title set, with gaps between some of the files.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../dvdvideo/tests/dvdTestSupport.h"

namespace dvdFolderTest {

using Bytes = dvdtest::Bytes;
using dvdtest::makeVtsIfo;

// The video manager's IFO with one title of title set 1 at titleSetStart.
inline Bytes makeVmgIfo(uint32_t structureSectors, uint32_t setSectors, uint32_t menuStart, uint32_t titleSetStart) {
    return dvdtest::makeVmgIfo(structureSectors, setSectors, menuStart, 1, {{1, titleSetStart}});
}

inline Bytes filled(size_t sectors, uint8_t value) { return Bytes(sectors * 2048, value); }

// A folder that fits its IFO files: the video manager in sectors 0-19
// (IFO 0-1, menu VOB 2-4, BUP 18-19), title set 1 from sector 20 (IFO 20,
// menu VOB 21-22, title VOBs 23-27 and 28-31, BUP 32).
// With vmgSectors above 20 the video manager's backup and the title set
// move up, leaving a gap of vmgSectors - 7 sectors behind its menu VOB.
inline std::map<std::string, Bytes> goodFolder(uint32_t vmgSectors = 20) {
    const Bytes vmg = makeVmgIfo(2, vmgSectors, 2, vmgSectors);
    const Bytes vts = makeVtsIfo(1, 13, 1, 3);
    return {
        {"VIDEO_TS.IFO", vmg},          {"VIDEO_TS.VOB", filled(3, 0x11)}, {"VIDEO_TS.BUP", vmg},
        {"VTS_01_0.IFO", vts},          {"VTS_01_0.VOB", filled(2, 0x22)}, {"VTS_01_1.VOB", filled(5, 0x33)},
        {"VTS_01_2.VOB", filled(4, 0x44)}, {"VTS_01_0.BUP", vts},
    };
}

}  // namespace dvdFolderTest
