#pragma once
// Checks the files of a VIDEO_TS folder against what its IFO files declare
// and computes each file's start sector, counted from VIDEO_TS.IFO.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "disc_filesystems/dvdvideo/CDVDVTSIFO.h"
#include "disc_filesystems/dvdvideo/CDVDVideoTSIFO.h"

class IInfoLogger;
namespace vlmx {
class IReadStream;
}

class CDVDVideoFolderLayout {
public:
    using CDVDIFO = ::CDVDIFO;
    using CDVDVTSIFO = ::CDVDVTSIFO;
    using CDVDVideoTSIFO = ::CDVDVideoTSIFO;

    enum FileKind : int32_t { kIfo = 0, kVob = 1, kBup = 2 };

    CDVDVideoFolderLayout();
    explicit CDVDVideoFolderLayout(IInfoLogger* logger);
    ~CDVDVideoFolderLayout();
    CDVDVideoFolderLayout(const CDVDVideoFolderLayout&) = delete;
    CDVDVideoFolderLayout& operator=(const CDVDVideoFolderLayout&) = delete;

    // Classifies a file of the folder; any output may be null.
    static bool parseFileName(const char* name, int32_t* kind, int32_t* titleSet, int32_t* part);

    bool parseIfo(int32_t titleSet, vlmx::IReadStream* stream);
    bool markBackupPresent(int32_t titleSet) { return setBackupPresent(titleSet, true); }
    bool setBackupPresent(int32_t titleSet, bool present);
    // VOB number 0 is the menu VOB. Refuses numbers outside 0-9 and negative sizes.
    bool setVobSize(int32_t titleSet, int32_t part, int32_t sectors);
    bool check();

    int32_t getTitleSetCount();
    int32_t getIfoError(int32_t titleSet) const;
    // -1 when the key is not in the placement table.
    int32_t getStartSector(int32_t kind, int32_t titleSet, int32_t part) const;
    int32_t getEndSector() const { return m_endSector; }
    int32_t getErrorCode() const { return m_errorCode; }
    int32_t getState() const { return m_state; }

private:
    using Key = std::tuple<int32_t, int32_t, int32_t>;  // title set, kind, part
    struct Placement {
        int64_t start;
        int64_t count;
    };

    // The entry of title set n (1 or more), creating entries on demand; null
    // (code -106) when n lies more than one beyond the list.
    CDVDVTSIFO* titleSetEntry(int32_t titleSet);
    bool isComplete();
    bool buildLayout();
    bool fail(int32_t code, int32_t state, const char* message);
    bool fail(int32_t code, int32_t state, const char* message, int64_t first, int64_t second);

    IInfoLogger* m_logger = nullptr;
    CDVDVideoTSIFO* m_videoManager;
    std::vector<CDVDVTSIFO*> m_titleSets;
    std::map<Key, Placement> m_table;
    int32_t m_endSector = 0;
    int32_t m_errorCode = 0;
    int32_t m_state = 1;
};
