/*
 * Packs a problem report's files into one zip and puts it on disk so that the archive appears
 * under its final name only when complete. writeTo reads each file whole and names it after its
 * file name, adding a suffix for repeats. It builds the archive in memory with CZipWriter, writes
 * it to a ".part" file, syncs it and renames it over the target. reserveReportArchive claims a
 * numbered name first by creating it empty with O_EXCL, and writeTo later replaces that
 * placeholder.
 */
#include "CProblemReportArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "peru/CMemoryIOStream.h"
#include "peru/CURI.h"
#include "peru/archive/CArchiveFileObject.h"
#include "peru/archive/zip/CZipWriter.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace cinet {

namespace {

// Reads the file as raw bytes; false when it cannot be opened or the read fails, while an empty
// file gives true with empty content.
bool readFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The name in the archive: the file name, made unique among the names taken.
std::string uniqueEntryName(const std::string& path, std::set<std::string>& taken) {
    const std::filesystem::path file = std::filesystem::path(path).filename();
    std::string name = file.string();
    if (name.empty()) name = "file";
    // insert fails for a taken name, so suffixes count up from 2: a second "video.log" becomes
    // "video_2.log", a third "video_3.log".
    for (int suffix = 2; !taken.insert(name).second; ++suffix) {
        name = file.stem().string() + "_" + std::to_string(suffix) + file.extension().string();
    }
    return name;
}

peru::P<peru::IURI> entryURI(const std::string& name) {
    using peru::String;
    return peru::createObject<peru::CURI>(__FILE__, __LINE__, String("zipfile"),
                                          String("/") + peru::stringFromUTF8(name.c_str(), int(name.size())),
                                          String(peru::null), String(peru::null), String(peru::null),
                                          String(peru::null), String(peru::null));
}

bool writeAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        // A write interrupted by a signal is retried; a result of 0 ends with false instead of
        // looping forever.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

void CProblemReportArchive::add(const std::string& path) { m_files.push_back(path); }

bool CProblemReportArchive::writeTo(const std::string& archivePath) const {
    std::string bytes;
    try {
        peru::P<peru::archive::zip::CZipWriter> writer =
            peru::createObject<peru::archive::zip::CZipWriter>(__FILE__, __LINE__);
        std::set<std::string> taken;
        for (const std::string& path : m_files) {
            std::string content;
            // One unreadable file aborts the whole archive before anything reaches the disk.
            if (!readFile(path, content)) return false;
            peru::P<peru::archive::IArchiveFileObject> entry = peru::createObject<peru::archive::CArchiveFileObject>(
                __FILE__, __LINE__, *entryURI(uniqueEntryName(path, taken)), peru::String(""), -1);
            peru::P<peru::CMemoryIOStream> data = peru::createObject<peru::CMemoryIOStream>(__FILE__, __LINE__);
            if (!content.empty()) data->write(content.data(), int32_t(content.size()));
            data->seekFromBegin(0);
            writer->addEntry(entry, data);
        }
        peru::P<peru::CMemoryIOStream> target = peru::createObject<peru::CMemoryIOStream>(__FILE__, __LINE__);
        writer->writeTo(target);
        peru::P<peru::IMemoryBlock> block = target->getMemoryBlock();
        bytes.assign(reinterpret_cast<const char*>(block->getData()), size_t(block->getSize()));
    } catch (...) {
        return false;
    }
    const std::string temporary = archivePath + ".part";
    // O_NOFOLLOW makes the open fail when the .part path is a symbolic link, and O_TRUNC drops
    // leftovers of an earlier attempt.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) return false;
    // The fsync comes before the rename, so the final name only ever points at flushed content.
    // The close result counts too, because a late write error can surface there.
    const bool written = writeAll(descriptor, bytes.data(), bytes.size()) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    // On any failure the temporary file is removed and the target path is left untouched.
    if (!written || !closed || std::rename(temporary.c_str(), archivePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::string reserveReportArchive(const std::string& folder) {
    for (int number = 1; number <= 9999; ++number) {
        char name[32];
        // %04d pads to four digits: number 12 gives "problemreport_0012.zip".
        std::snprintf(name, sizeof name, "problemreport_%04d.zip", number);
        const std::string path = folder + name;
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            ::close(descriptor);
            return path;
        }
        // EEXIST means the number is taken, so the loop tries the next one; any other error, such
        // as a missing folder, ends the search at once with an empty result.
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

} // namespace cinet
