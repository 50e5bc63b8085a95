/*
 * Collects a VIDEO_TS folder through parseIfo, markBackupPresent and setVobSize, then check()
 * validates it and places every file. isComplete requires each IFO to be parsed with a BUP and the
 * title set counts to agree. buildLayout checks the video manager's space and fills m_table with a
 * (start, count) for each (title set, kind, part), with starts counted from VIDEO_TS.IFO. It then
 * walks the table in key order to reject overlaps. m_state is 1 on success, -1 after per-IFO
 * failures and 0 after layout failures, and check() discards the table only on state 0. The layout
 * owns the video manager and every title set entry and deletes them.
 */
#include "disc_filesystems/dvdvideo/CDVDVideoFolderLayout.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>

#include "dvdMessages.h"

namespace {

constexpr int32_t kMaxTitleSet = 99;
constexpr int32_t kMaxPart = 9;

// The position of an extension in the list equals its FileKind value (IFO 0, VOB 1, BUP 2),
// matched without regard to case.
bool kindFromExtension(const char* extension, int32_t* kind) {
    static const char* const kExtensions[] = {"IFO", "VOB", "BUP"};
    for (int32_t i = 0; i < 3; ++i) {
        if (strcasecmp(extension, kExtensions[i]) == 0) {
            if (kind)
                *kind = i;
            return true;
        }
    }
    return false;
}

}  // namespace

CDVDVideoFolderLayout::CDVDVideoFolderLayout() : CDVDVideoFolderLayout(nullptr) {}

CDVDVideoFolderLayout::CDVDVideoFolderLayout(IInfoLogger* logger)
    : m_logger(logger), m_videoManager(new CDVDVideoTSIFO(logger)) {}

CDVDVideoFolderLayout::~CDVDVideoFolderLayout() {
    delete m_videoManager;
    for (CDVDVTSIFO* entry : m_titleSets)
        delete entry;
    m_table.clear();
}

bool CDVDVideoFolderLayout::parseFileName(const char* name, int32_t* kind, int32_t* titleSet, int32_t* part) {
    if (!name)
        return false;
    // The video manager's files give title set 0; part is left untouched for them.
    if (strncasecmp(name, "VIDEO_TS.", 9) == 0) {
        if (!kindFromExtension(name + 9, kind))
            return false;
        if (titleSet)
            *titleSet = 0;
        return true;
    }
    int set = 0;
    int number = 0;
    char extension[4] = {};
    // For example, "VTS_01_1.VOB" gives set 1, number 1 and extension "VOB", so kind is 1 and part
    // is 1.
    if (std::sscanf(name, "VTS_%02d_%1d.%3s", &set, &number, extension) != 3)
        return false;
    if (set < 1 || set > kMaxTitleSet || number < 0 || number > kMaxPart)
        return false;
    if (!kindFromExtension(extension, kind))
        return false;
    if (titleSet)
        *titleSet = set;
    if (part)
        *part = number;
    return true;
}

bool CDVDVideoFolderLayout::fail(int32_t code, int32_t state, const char* message) {
    dvd::error(m_logger, message);
    m_errorCode = code;
    m_state = state;
    return false;
}

bool CDVDVideoFolderLayout::fail(int32_t code, int32_t state, const char* message, int64_t first, int64_t second) {
    dvd::error(m_logger, message, first, second);
    m_errorCode = code;
    m_state = state;
    return false;
}

CDVDVTSIFO* CDVDVideoFolderLayout::titleSetEntry(int32_t titleSet) {
    const auto wanted = static_cast<size_t>(titleSet);
    // A title set above 99, or more than one past the list, fails with -106 and state -1. With two
    // entries, asking for set 3 appends a third, while asking for set 4 fails.
    if (titleSet > kMaxTitleSet || m_titleSets.size() + 1 < wanted) {
        fail(-106, -1, "invalid titleset size", static_cast<int64_t>(m_titleSets.size()), int64_t{titleSet} - 1);
        return nullptr;
    }
    // The appended entries are owned by the layout and deleted in the destructor.
    while (m_titleSets.size() < wanted)
        m_titleSets.push_back(new CDVDVTSIFO(m_logger));
    return m_titleSets[wanted - 1];
}

bool CDVDVideoFolderLayout::parseIfo(int32_t titleSet, vlmx::IReadStream* stream) {
    // A negative title set is refused without setting an error code.
    if (titleSet < 0)
        return false;
    if (titleSet == 0)
        return m_videoManager->parse(stream);
    CDVDVTSIFO* entry = titleSetEntry(titleSet);
    return entry && entry->parse(stream);
}

bool CDVDVideoFolderLayout::setBackupPresent(int32_t titleSet, bool present) {
    if (titleSet < 0)
        return false;
    CDVDIFO* entry = titleSet == 0 ? static_cast<CDVDIFO*>(m_videoManager) : titleSetEntry(titleSet);
    if (!entry)
        return false;
    if (present)
        entry->setBackupPresent();
    else
        entry->clearBackupPresent();
    return true;
}

bool CDVDVideoFolderLayout::setVobSize(int32_t titleSet, int32_t part, int32_t sectors) {
    if (titleSet < 0 || sectors < 0)
        return false;
    if (titleSet == 0) {
        // For title set 0, every part number lands on the video manager's menu VOB.
        m_videoManager->setMenuVobSectors(sectors);
        return true;
    }
    if (part < 0 || part > kMaxPart)
        return false;
    CDVDVTSIFO* entry = titleSetEntry(titleSet);
    if (!entry)
        return false;
    if (part == 0)
        entry->setMenuVobSectors(sectors);
    else
        entry->setTitleVobSize(part, sectors);
    return true;
}

bool CDVDVideoFolderLayout::isComplete() {
    m_errorCode = 0;
    m_state = 1;
    // Each title set must be parsed and have its BUP; either failure sets state -1 and stops at
    // the first bad entry.
    for (size_t j = 0; j < m_titleSets.size(); ++j) {
        if (!m_titleSets[j]->isParsed())
            return fail(-106, -1, "ifo not parsed");
        if (!m_titleSets[j]->hasBackup()) {
            dvd::error(m_logger, "bup file missing for ifo:", static_cast<int64_t>(j));
            m_errorCode = -105;
            m_state = -1;
            return false;
        }
    }
    if (m_videoManager->isParsed()) {
        // A count mismatch or a missing main BUP returns false without an error code, which
        // buildLayout turns into -106 with state 0.
        if (m_titleSets.size() != static_cast<size_t>(m_videoManager->getTitleSetCount()))
            return false;
        if (!m_videoManager->hasBackup()) {
            dvd::error(m_logger, "bup file missing for main ifo");
            return false;
        }
        return true;
    }
    // When the video manager is not parsed, its own parse error is reported with state 0, or -106
    // with state -1 if it has none.
    m_errorCode = m_videoManager->getErrorCode();
    if (m_errorCode == 0)
        return fail(-106, -1, "ifo not parsed");
    return fail(m_errorCode, 0, "ifo parse error");
}

int32_t CDVDVideoFolderLayout::getTitleSetCount() {
    // Re-runs isComplete, which resets m_errorCode and m_state, and gives 0 whenever the folder is
    // incomplete.
    return isComplete() ? m_videoManager->getTitleSetCount() : 0;
}

int32_t CDVDVideoFolderLayout::getIfoError(int32_t titleSet) const {
    if (titleSet == 0)
        return m_videoManager->getErrorCode();
    // Title set n is entry n-1; an index beyond the list gives -106.
    if (titleSet < 0 || static_cast<size_t>(titleSet) > m_titleSets.size())
        return -106;
    return m_titleSets[static_cast<size_t>(titleSet) - 1]->getErrorCode();
}

int32_t CDVDVideoFolderLayout::getStartSector(int32_t kind, int32_t titleSet, int32_t part) const {
    const auto found = m_table.find(Key{titleSet, kind, part});
    // Narrowing to 32 bits relies on buildLayout refusing any layout whose end exceeds INT32_MAX.
    return found == m_table.end() ? -1 : static_cast<int32_t>(found->second.start);
}

bool CDVDVideoFolderLayout::check() {
    const bool built = buildLayout();
    // Failures with state -1 keep the table from an earlier successful check, while failures with
    // state 0 clear it.
    if (!built && m_state == 0)
        m_table.clear();
    return built;
}

bool CDVDVideoFolderLayout::buildLayout() {
    m_errorCode = 0;
    m_state = 1;
    // Any code set by isComplete becomes state -1, even the video manager's parse error that
    // isComplete reported with state 0.
    if (!isComplete()) {
        if (m_errorCode != 0)
            m_state = -1;
        else
            fail(-106, 0, "videots not parsed");
        return false;
    }

    dvd::info(m_logger, "checking vmg space");
    const CDVDVideoTSIFO& vmg = *m_videoManager;
    const int64_t V = vmg.getSetSectors();
    const int64_t F = vmg.getStreamSectors();
    dvd::info(m_logger, "last sector of vmg", V);
    dvd::info(m_logger, "ifo file size", F);
    dvd::info(m_logger, "ifo struct size", vmg.getStructureSectors());
    int64_t M = 0;
    int64_t Z = 0;
    const bool menuVob = vmg.isMenuVobPresent();
    if (menuVob) {
        M = vmg.getMenuVobStart();
        Z = vmg.getMenuVobSectors();
        dvd::info(m_logger, "menu vob start", M);
        dvd::info(m_logger, "menu vob size", Z);
    } else {
        dvd::info(m_logger, "no menu vob available");
    }
    // IFO and BUP take F sectors each inside the V sectors of the video manager. For example, with
    // F = 16 and V = 40, a menu VOB at M = 16 of Z = 8 passes every check exactly, since 2F + Z =
    // 40 and M + Z + F = 40, and the BUP starts at B = 24.
    if (V < 2 * F)
        return fail(-99, 0, "colliding vmg size - ifo and bup bigger than vmg file size");
    if (menuVob && Z >= 1) {
        if (2 * F + Z > V)
            return fail(-99, 0, "colliding vmg size - ifo, vob and bup bigger than vmg file size");
        if (M < F)
            return fail(-99, 0, "menu vob start collides ifo file size");
        if (M + Z + F > V)
            return fail(-99, 0, "colliding vmg size - vob position, size and bup bigger than vmg file size");
    }
    const int64_t B = V - F;
    dvd::info(m_logger, "calculated bup start", B);
    dvd::info(m_logger, "checking 32k offset value");
    // The BUP must start at sector 16 or later, otherwise -96.
    if (B < 16)
        return fail(-96, 0, "missing 32k Offset");
    const std::vector<int64_t>& starts = vmg.getTitleSetStarts();
    // A video manager without title sets has nothing to collide with.
    if (!starts.empty() && V > starts.front())
        return fail(-95, 0, "vmg size collides title set start");

    m_table.clear();
    m_table[Key{0, kIfo, 0}] = {0, F};
    if (menuVob)
        m_table[Key{0, kVob, 0}] = {M, Z};
    m_table[Key{0, kBup, 0}] = {B, F};

    // Each title set is placed at its start S. The menu VOB sits at S + m, where m falls back to
    // the IFO size when no menu start was read. Title VOB parts follow one another from the title
    // VOB start, and the BUP sits at S + set size - IFO size. For example, with S = 100, an IFO of
    // 10, a title start of 30, sizes {50, 20} and a set size of 120, the parts land at 130 and
    // 180, t ends at 100, b = 110 passes, and the BUP lands at 210.
    for (int32_t i = 1; i <= getTitleSetCount(); ++i) {
        const CDVDVTSIFO& T = *m_titleSets[static_cast<size_t>(i) - 1];
        const int64_t S = starts[static_cast<size_t>(i) - 1];
        dvd::info(m_logger, "title set start (i/start)", i - 1, S);
        m_table[Key{i, kIfo, 0}] = {S, T.getStreamSectors()};
        const int64_t m = T.getMenuVobStart() != 0 ? T.getMenuVobStart() : T.getStreamSectors();
        dvd::info(m_logger, "menu vob start (i/start)", i - 1, m);
        m_table[Key{i, kVob, 0}] = {S + m, T.getMenuVobSectors()};
        int64_t t = T.getTitleVobStart();
        dvd::info(m_logger, "title vob start (i/start)", i - 1, t);
        int32_t p = 1;
        for (int64_t size : T.getTitleVobSizes()) {
            m_table[Key{i, kVob, p++}] = {S + t, size};
            t += size;
            dvd::info(m_logger, "next title vob start (i/start)", i - 1, t);
        }
        const int64_t b = T.getSetSectors() - T.getStreamSectors();
        dvd::info(m_logger, "bup start (i/start)", i - 1, b);
        if (b < t)
            return fail(-101, 0, "bup start collides with vob");
        m_table[Key{i, kBup, 0}] = {S + b, T.getStreamSectors()};
    }

    int64_t previousEnd = 0;
    // The map orders keys by title set, then kind (IFO, VOB, BUP), then part, so each placement
    // must start at or after the end of the one before it. Menu VOB entries at sector 0 are
    // skipped.
    for (const auto& [key, placement] : m_table) {
        if (std::get<1>(key) == kVob && std::get<2>(key) == 0 && placement.start == 0)
            continue;
        if (placement.start < previousEnd)
            return fail(-101, 0, "vob start collides with prev vob (prevend/actualstart)", previousEnd,
                        placement.start);
        previousEnd = placement.start + placement.count;
    }
    // Every start handed out must fit the signed 32-bit sector numbers.
    if (previousEnd > std::numeric_limits<int32_t>::max())
        return fail(-102, 0, "ifo size not correct");
    // The end sector is the end of the last placement in key order.
    m_endSector = static_cast<int32_t>(previousEnd);
    m_errorCode = 0;
    m_state = 1;
    return true;
}
