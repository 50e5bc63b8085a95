#pragma once
// Shared pieces of the playlist tests: a temporary folder of real files,
// URIs of paths, the fixture folder, and the entries of a playlist in a form
// a table can state.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/CException.h"
#include "peru/CTextFileWriter.h"
#include "peru/IPathes.h"
#include "peru/cast.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "playlist/IPlaylist.h"
#include "playlist/playlistEntries.h"
#include "tempFolderTestSupport.h"

namespace playlist::test {

using peru::test::readFile;
using peru::test::TempFolder;
using peru::test::writeFile;

inline peru::String utf8(const std::string& text) { return peru::stringFromUTF8(text.c_str()); }

inline std::string utf8Of(const peru::String& text) {
    if (text->isNull()) return "<null>";
    const peru::String bytes = peru::toUTF8String(text);
    return std::string(static_cast<const char*>(bytes.getData()),
                       static_cast<size_t>(bytes->getByteLength()));
}

// A text stated with "\n" line ends, ended the way the text file writer
// ends its lines (the system's separator).
inline std::string withWriterLineEnds(const std::string& text) {
    const std::string separator = utf8Of(peru::CTextFileWriter::getLineSeparator());
    std::string result;
    for (char c : text) {
        if (c == '\n') result += separator;
        else result += c;
    }
    return result;
}

// The "file" URI of a path, through the path service.
inline peru::P<peru::IURI> uriOf(const std::string& path) {
    return peru::getGlobalObject<peru::IPathes>()->pathToURI(utf8(path));
}

inline std::string fixturePath(const std::string& name) {
    return std::string(PLAYLIST_FIXTURES) + "/" + name;
}

// A location as a table states it: the path of a local one with the folder
// given written as "$DIR", the URI text of any other.
inline std::string describeLocation(const peru::IURI* location, const std::string& folder) {
    if (!location) return "<none>";
    const bool remoteHost = location->hasHost() && !location->getHost()->isEmpty() &&
                            !location->getHost()->equalsIgnoreCase("localhost", 0, -1);
    if ((location->hasScheme() && !location->isScheme(peru::String("file"))) || remoteHost)
        return utf8Of(location->toString());
    std::string path = utf8Of(toPathString(location));
    if (path.rfind(folder + "/", 0) == 0) path = "$DIR" + path.substr(folder.size());
    return path;
}

struct EntryText {
    std::string location;
    std::string title;  // "<null>" for a null title
    double duration;
    double start = 0;
};

inline std::vector<EntryText> entriesOf(IPlaylist& playlist, const std::string& folder) {
    std::vector<EntryText> entries;
    peru::P<peru::IArray> items = playlist.getItems();
    for (int i = 0; i < items->getSize(); ++i) {
        const IPlaylistItem* item = peru::cast<IPlaylistItem>(items->get(i));
        entries.push_back({describeLocation(item->getLocation().get(), folder),
                           utf8Of(item->getTitle()), item->getDuration(),
                           item->getStartPosition()});
    }
    return entries;
}

inline void expectEntries(IPlaylist& playlist, const std::string& folder,
                          const std::vector<EntryText>& expected) {
    const std::vector<EntryText> actual = entriesOf(playlist, folder);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(actual[i].location, expected[i].location);
        EXPECT_EQ(actual[i].title, expected[i].title);
        EXPECT_NEAR(actual[i].duration, expected[i].duration, 1e-6);
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-6);
    }
}

// The message of the framework exception the call throws; "" when it
// throws none.
template <class Call>
std::string errorOf(Call call) {
    try {
        call();
    } catch (const peru::CException& error) {
        return utf8Of(error.getMessage());
    }
    return "";
}

// Runs the program with the arguments (no shell) and answers what it wrote
// to its standard output; the exit status goes to status.
inline std::string runProgram(const std::vector<std::string>& arguments, int& status) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t count; (count = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(count));
    close(pipeFds[0]);
    status = -1;
    if (spawned == 0) waitpid(child, &status, 0);
    return output;
}

// Files written while it lives fail with EFBIG beyond the byte limit: the
// write failure of a full disk, met by the real stream.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace playlist::test
