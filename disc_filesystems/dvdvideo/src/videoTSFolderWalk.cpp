/*
 * Feeds the DVD-Video files of a folder to a CDVDVideoFolderLayout and turns the outcome into a
 * result code. The walk lists regular files, sorts them, and lets parseFileName pick the relevant
 * ones. It opens each one through a caller-given opener, then hands IFOs to parseIfo, VOBs to
 * setVobSize and backups to markBackupPresent. Only an unreadable file or a failed IFO stops the
 * walk; refused VOB sizes and backups do not.
 */
#include "disc_filesystems/dvdvideo/videoTSFolderWalk.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

#include "CFileReadStream.h"
#include "disc_filesystems/dvdvideo/CDVDVideoFolderLayout.h"
#include "disc_filesystems/dvdvideo/IInfoLogger.h"

namespace {

void logLine(IInfoLogger* logger, bool isError, const std::string& text) {
    if (!logger)
        return;
    // Each char is copied into one char16_t.
    const std::u16string line(text.begin(), text.end());
    if (isError)
        logger->logError(line.c_str());
    else
        logger->logInfo(line.c_str());
}

}  // namespace

int32_t feedVideoTSFolder(const std::string& folder, CDVDVideoFolderLayout& layout, IInfoLogger* logger) {
    // The default opener reads from the local file system; the second overload lets tests supply
    // their own streams.
    return feedVideoTSFolder(folder, layout, logger,
                             [](const std::string& path) -> vlmx::IReadStream* { return CFileReadStream::open(path); });
}

int32_t feedVideoTSFolder(const std::string& folder, CDVDVideoFolderLayout& layout, IInfoLogger* logger,
                          const VideoTSFileOpener& open) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened leaves the list empty, so the walk ends with
    // kVideoTSFolderEmpty.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            names.push_back(it->path().filename().string());
    }
    // Case-blind sorting puts VIDEO_TS files before VTS_ files and puts two-digit title set
    // numbers in rising order. The layout needs this order because it accepts only the title set
    // right after the ones it already has.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });

    bool anyAccepted = false;
    for (const std::string& name : names) {
        int32_t kind = 0;
        int32_t titleSet = 0;
        int32_t part = 0;
        // Unrelated file names are skipped and do not count towards anyAccepted.
        if (!CDVDVideoFolderLayout::parseFileName(name.c_str(), &kind, &titleSet, &part))
            continue;
        anyAccepted = true;
        vlmx::IReadStream* stream = open((std::filesystem::path(folder) / name).string());
        if (!stream) {
            logLine(logger, true, "could not read file: " + name + " ");
            return kVideoTSFileUnreadable;
        }
        const int64_t size = stream->GetLength();
        // Rounds up to whole 2048-byte sectors: 2049 bytes give 2.
        const int64_t sectors = (size + 2047) / 2048;
        logLine(logger, false,
                "adding file: " + name + " filetype: " + std::to_string(kind) + " titleset: " +
                    std::to_string(titleSet) + " part: " + std::to_string(part) + " size: " + std::to_string(size) +
                    " isoblocksize: " + std::to_string(sectors));
        bool fed = true;
        // VOB sizes are clamped to INT32_MAX sectors before the int32_t cast. Any kind that is
        // neither IFO nor VOB is taken as a backup.
        if (kind == CDVDVideoFolderLayout::kIfo)
            fed = layout.parseIfo(titleSet, stream);
        else if (kind == CDVDVideoFolderLayout::kVob)
            fed = layout.setVobSize(titleSet, part, static_cast<int32_t>(std::min<int64_t>(sectors, INT32_MAX)));
        else
            fed = layout.markBackupPresent(titleSet);
        // The walk drops its reference as soon as the file is fed, before it looks at the result.
        stream->Release();
        if (!fed && kind == CDVDVideoFolderLayout::kIfo) {
            // The IFO's own error code is preferred, then the layout's, and -106 when both are 0.
            int32_t code = layout.getIfoError(titleSet);
            if (code == 0)
                code = layout.getErrorCode();
            return code != 0 ? code : -106;
        }
    }
    return anyAccepted ? 0 : kVideoTSFolderEmpty;
}
