// Placing the data of the tree's files in the image and telling the
// name-space hierarchies where each file went. VIDEO_TS and AUDIO_TS are laid
// out as one run in the order DVD players read them; a VIDEO_TS directory
// under the root can instead go exactly where its IFO files say.
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "disc_filesystems/dvdvideo/CDVDVideoFolderLayout.h"
#include "disc_filesystems/engine/lastResult.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "peru/stringConv.h"
#include "peru/win32/debugOutput.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"

namespace {

constexpr int32_t kEventKind = 32;
constexpr int32_t kWarningSeverity = 4;
// Sort key of a name that is no DVD-Video file: behind all of them.
constexpr int64_t kUnknownKey = 0x100000;
// Reported when the layout gives no code of its own: the folder was not parsed.
constexpr int32_t kNotParsed = -106;

enum class DirectoryKind { kOrdinary, kOrdered, kDvdVideo };

// One file of an ordered directory, with one reference.
struct OrderedFile {
    CISOFile* file = nullptr;
    std::string name;
    int64_t key = kUnknownKey;
    bool parsed = false;
    int32_t kind = 0;
    int32_t titleSet = 0;
    int32_t part = 0;
    int64_t offset = 0;
};

// The live files of a directory, each with one reference for the holder.
class CFileList {
public:
    explicit CFileList(CISODirectory* directory) {
        for (int32_t slot = 0; slot < directory->getSlotCount(); ++slot) {
            CISONode* child = directory->getChildAt(slot);
            CISOFile* file = child ? CISOFile::fromInterface(child) : nullptr;
            if (!file || file->isRemoved())
                continue;
            file->AddRef();
            m_files.push_back(file);
        }
    }
    ~CFileList() {
        for (CISOFile* file : m_files)
            file->Release();
    }
    CFileList(const CFileList&) = delete;
    CFileList& operator=(const CFileList&) = delete;

    const std::vector<CISOFile*>& files() const { return m_files; }

private:
    std::vector<CISOFile*> m_files;
};

std::string nameOf(CISONode* node) {
    vlmx::IString* name = node->getName();
    std::string text = name && name->getText() ? name->getText() : "";
    if (name)
        name->Release();
    return text;
}

DirectoryKind kindOf(CISODirectory* directory, CISODirectory* root) {
    CISODirectory* parent = directory->getParentDirectory();
    if (!parent)
        return DirectoryKind::kOrdinary;
    const std::string name = nameOf(directory);
    if (strcasecmp(name.c_str(), "VIDEO_TS") == 0)
        return parent == root ? DirectoryKind::kDvdVideo : DirectoryKind::kOrdered;
    if (strcasecmp(name.c_str(), "AUDIO_TS") == 0)
        return DirectoryKind::kOrdered;
    return DirectoryKind::kOrdinary;
}

// Title set 0 in file-kind order, then each title set: IFO, its VOBs by
// part, its BUP.
void assignKey(OrderedFile& entry) {
    entry.parsed =
        CDVDVideoFolderLayout::parseFileName(entry.name.c_str(), &entry.kind, &entry.titleSet, &entry.part);
    if (!entry.parsed) {
        entry.key = kUnknownKey;
    } else if (entry.titleSet == 0) {
        entry.key = entry.kind;
    } else {
        const int64_t base = 20 * int64_t{entry.titleSet} + entry.part;
        switch (entry.kind) {
        case CDVDVideoFolderLayout::kIfo:
            entry.key = base + 10;
            break;
        case CDVDVideoFolderLayout::kVob:
            entry.key = base + 11;
            break;
        default:
            entry.key = base + 21;
            break;
        }
    }
}

int64_t blocksOf(CISOFile* file) {
    const int64_t size = std::max<int64_t>(0, file->getDataSize());
    return (size + CISOVolume::kSectorBytes - 1) / CISOVolume::kSectorBytes;
}

// Gives the layout the folder's files as the DVD-Video folder check does:
// in name order, an IFO parsed from its data, a VOB's size in sectors, a BUP
// noted; the first IFO that does not parse ends the feeding.
void feedLayout(CDVDVideoFolderLayout& layout, const std::vector<OrderedFile>& entries) {
    std::vector<const OrderedFile*> byName;
    for (const OrderedFile& entry : entries) {
        if (entry.parsed)
            byName.push_back(&entry);
    }
    std::stable_sort(byName.begin(), byName.end(), [](const OrderedFile* a, const OrderedFile* b) {
        return strcasecmp(a->name.c_str(), b->name.c_str()) < 0;
    });
    for (const OrderedFile* entry : byName) {
        if (entry->kind == CDVDVideoFolderLayout::kIfo) {
            vlmx::IReadStream* data = entry->file->getDataStream();
            if (!data)
                return;
            data->Rewind();
            const bool parsed = layout.parseIfo(entry->titleSet, data);
            // The image reads the same stream later.
            data->Rewind();
            data->Release();
            if (!parsed)
                return;
        } else if (entry->kind == CDVDVideoFolderLayout::kVob) {
            const auto sectors = static_cast<int32_t>(std::min<int64_t>(blocksOf(entry->file), INT32_MAX));
            layout.setVobSize(entry->titleSet, entry->part, sectors);
        } else {
            layout.markBackupPresent(entry->titleSet);
        }
    }
}

// The code a failed layout reports: its own, else the last code of an IFO.
int32_t failureCode(CDVDVideoFolderLayout& layout) {
    int32_t code = layout.getErrorCode();
    if (code != 0)
        return code;
    for (int32_t titleSet = 0; titleSet <= layout.getTitleSetCount(); ++titleSet) {
        if (const int32_t ifoCode = layout.getIfoError(titleSet))
            code = ifoCode;
    }
    return code != 0 ? code : kNotParsed;
}

void traceOffset(const OrderedFile& entry) {
    char line[64];
    std::snprintf(line, sizeof line, " %lld\n", static_cast<long long>(entry.offset));
    const std::string text = entry.name + line;
    peru::win32::writeDebugOutput(peru::stringFromUTF8(text.c_str(), static_cast<int>(text.size())));
}

}  // namespace

void CISOVolume::announce(CISOFile* file, int32_t block) {
    for (auto& hierarchy : m_hierarchies)
        hierarchy->addEntryToParentTable(file, block);
}

void CISOVolume::reportWarning(int32_t code) {
    if (m_context && !m_context->isMessageSuppressed(code))
        m_context->reportEvent(kEventKind, kWarningSeverity, code, nullptr);
    setLastResult(code);
}

bool CISOVolume::placeFile(CISOFile* file, int32_t relocateAll, bool loose) {
    const int32_t location = file->getSourceLocation();
    const bool keep = file->getKeepLocation();
    int32_t start = location;
    // The data of a file kept in an earlier session is on the disc already
    // (the tree holds only zeros for it): it is never placed again.
    const bool earlierSession = keep && location >= 0 && location < m_sessionStart;
    if (!earlierSession) {
        vlmx::IReadStream* data = file->getDataStream();
        if (!data) {
            report(kPlacementFailed);
            return false;
        }
        bool placed;
        if (location >= 0 && (keep || !(relocateAll & 1))) {
            // A file that keeps its location still needs its data there.
            placed = m_map.placeStreamAt(data, location, 0);
        } else if (data->GetLength() == 0) {
            // An empty file owns no block: it is recorded at block 0, never at
            // a block that a directory may take (readers that find a child at
            // its parent's block reject the tree as a loop).
            start = 0;
            placed = true;
        } else if (!loose && (m_options & kAnyUdf)) {
            start = m_sessionStart + m_firstUdfDataBlock;
            placed = m_map.placeStreamAfter(data, start, 0);
        } else {
            start = -1;
            placed = m_map.placeStream(data, start, 0);
        }
        data->Release();
        if (!placed) {
            report(kPlacementFailed);
            return false;
        }
        file->setSourceLocation(start, keep);
    }
    if (!loose)
        announce(file, start);
    return true;
}

bool CISOVolume::placeAnywhere(CISOFile* file, int32_t relocateAll) { return placeFile(file, relocateAll, false); }

int32_t CISOVolume::findFixedBase(int64_t blocks) {
    for (int32_t i = 0; i < m_map.getFreeExtentCount(); ++i) {
        const int32_t length = m_map.getFreeExtentLength(i);
        if (length == CExtentSpaceMap::kUnbounded || length >= blocks)
            return m_map.getFreeExtentStart(i);
    }
    return m_sessionStart + m_firstUdfDataBlock;
}

bool CISOVolume::placeFixed(CISOFile* file, int32_t base, int64_t offset) {
    const int32_t location = file->getSourceLocation();
    const bool keep = file->getKeepLocation();
    if (keep && location >= 0 && location < m_sessionStart) {
        announce(file, location);
        return true;
    }
    const int64_t wanted = int64_t{base} + offset;
    if (wanted > INT32_MAX) {
        report(kPlacementFailed);
        return false;
    }
    int32_t start = static_cast<int32_t>(wanted);
    if (file->getDataSize() > 0) {
        vlmx::IReadStream* data = file->getDataStream();
        bool placed = false;
        if (data) {
            placed = offset != 0 ? m_map.placeStreamAt(data, start, 0) : m_map.placeStreamAfter(data, start, 0);
            data->Release();
        }
        if (!placed) {
            report(kPlacementFailed);
            return false;
        }
    }
    file->setSourceLocation(start, keep);
    announce(file, start);
    return true;
}

int64_t CISOVolume::dvdVideoGapBlocks() {
    if (!(m_options & kDvdVideo) || !m_root)
        return 0;
    for (int32_t slot = 0; slot < m_root->getSlotCount(); ++slot) {
        CISONode* child = m_root->getChildAt(slot);
        CISODirectory* directory = child ? CISODirectory::fromInterface(child) : nullptr;
        if (!directory || directory->isRemoved() || kindOf(directory, m_root) != DirectoryKind::kDvdVideo)
            continue;
        const CFileList list(directory);
        std::vector<OrderedFile> entries;
        int64_t laidOut = 0;
        for (CISOFile* file : list.files()) {
            OrderedFile entry;
            entry.file = file;
            entry.name = nameOf(file);
            assignKey(entry);
            if (entry.parsed)
                laidOut += blocksOf(file);
            entries.push_back(std::move(entry));
        }
        CDVDVideoFolderLayout layout;
        feedLayout(layout, entries);
        layout.check();
        if (layout.getState() != 1)
            return 0;
        return std::max<int64_t>(0, layout.getEndSector() - laidOut);
    }
    return 0;
}

bool CISOVolume::placeDirectoryFiles(CISODirectory* directory, int32_t relocateAll) {
    const CFileList list(directory);
    const std::vector<CISOFile*>& files = list.files();
    const DirectoryKind kind = kindOf(directory, m_root);
    const bool anyPlaced = std::any_of(files.begin(), files.end(),
                                       [](CISOFile* file) { return file->getSourceLocation() >= 0; });
    if (kind == DirectoryKind::kOrdinary || (!(relocateAll & 1) && anyPlaced)) {
        for (CISOFile* file : files) {
            if (!placeAnywhere(file, relocateAll))
                return false;
        }
        if (!files.empty())
            advanceProgress(static_cast<double>(files.size()) * m_progressStep);
        return true;
    }

    std::vector<OrderedFile> entries;
    int64_t total = 0;
    for (CISOFile* file : files) {
        OrderedFile entry;
        entry.file = file;
        entry.name = nameOf(file);
        assignKey(entry);
        total += blocksOf(file);
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const OrderedFile& a, const OrderedFile& b) { return a.key < b.key; });

    if (kind == DirectoryKind::kDvdVideo && (m_options & kDvdVideo)) {
        CDVDVideoFolderLayout layout;
        feedLayout(layout, entries);
        layout.check();
        const int32_t state = layout.getState();
        if (state < 0) {
            report(failureCode(layout));
            return false;
        }
        if (state == 0) {
            reportWarning(layout.getErrorCode());
            for (const OrderedFile& entry : entries) {
                if (!placeAnywhere(entry.file, relocateAll))
                    return false;
            }
            return true;
        }
        for (OrderedFile& entry : entries) {
            const int32_t start =
                entry.parsed ? layout.getStartSector(entry.kind, entry.titleSet, entry.part) : -1;
            // A file the layout has no sector for follows the run like any
            // other file.
            entry.offset = std::max(0, start);
            traceOffset(entry);
        }
        total = layout.getEndSector();
    }

    const int32_t base = findFixedBase(total);
    for (const OrderedFile& entry : entries) {
        if (!placeFixed(entry.file, base, entry.offset))
            return false;
    }
    return true;
}
