/*
 * Opens topics of a compiled help file on a Linux desktop. showTopic turns the help URI into a
 * local path and looks for a folder of extracted pages, named like the path without its last four
 * characters. If that folder exists, the page is opened through xdg-open as a file URI. Otherwise
 * the file goes to xchm when it is on PATH, and to xdg-open when it is not. run finds the program
 * and starts it through the given process factory or the global process manager, and writes
 * failures to debug output instead of throwing.
 */
#include "peru/win32/CChmHelp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "pathText.h"
#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/IPathes.h"
#include "peru/IProcessManager.h"
#include "peru/createObject.h"
#include "peru/win32/commandLine.h"
#include "peru/win32/debugOutput.h"

namespace peru::win32 {

namespace {

// The first of these names that exists in the pages folder becomes the start page.
const char* const START_PAGES[] = {"index.htm", "index.html", "default.htm", "default.html"};

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The program's path from PATH, "" when it is not installed.
std::string findProgram(const std::string& name) {
    const char* searchPath = std::getenv("PATH");
    // An unset or empty PATH falls back to /usr/bin and /bin. Empty entries are skipped rather
    // than taken as the current folder.
    std::stringstream folders(searchPath && *searchPath ? searchPath : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + name;
        if (isFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string fileURIText(const std::string& path) {
    return toUtf8(CURI::escape(fromUtf8(path), CURI::PATH_CHARS));
}

} // namespace

CChmHelp::CChmHelp(const P<IURI>& helpFile) : CChmHelp(helpFile, nullptr) {}

CChmHelp::CChmHelp(const P<IURI>& helpFile, const P<IProcessFactory>& processes)
    : m_helpFile(helpFile ? helpFile->clone() : P<IURI>()), m_processes(processes) {}

// Dots and slashes become underscores so the topic names a single file, and .htm goes before any
// fragment. For example, "a.b/c#x" becomes "a_b_c.htm#x".
String CChmHelp::topicPage(const String& topic) {
    std::u16string page = toWide(topic);
    for (char16_t& c : page)
        if (c == u'.' || c == u'/') c = u'_';
    const auto hash = page.find(u'#');
    if (hash == std::u16string::npos) {
        page += u".htm";
    } else {
        page.insert(hash, u".htm");
    }
    return fromWide(page);
}

void CChmHelp::showTopic(const String& topic) {
    const std::string path = m_helpFile ? toUtf8(getGlobalObject<IPathes>()->uriToPath(m_helpFile.get(), false)) : "";
    if (path.empty()) {
        writeDebugOutput("CChmHelp::showTopic -> the help file has no local path\n");
        return;
    }
    const std::string page = topic->isNull() ? std::string() : toUtf8(topicPage(topic));
    // The last four characters are cut off, so "/x/help.chm" looks for the folder "/x/help". A
    // path of four characters or fewer gives no folder.
    const std::string pagesFolder = path.size() > 4 ? path.substr(0, path.size() - 4) : std::string();
    if (!pagesFolder.empty() && isFolder(pagesFolder)) {
        std::string target;
        if (page.empty()) {
            for (const char* startPage : START_PAGES) {
                if (isFile(pagesFolder + "/" + startPage)) {
                    target = pagesFolder + "/" + startPage;
                    break;
                }
            }
            if (target.empty()) target = pagesFolder;
            target = "file://" + fileURIText(target);
        } else {
            const auto hash = page.find('#');
            target = "file://" + fileURIText(pagesFolder + "/" + page.substr(0, hash));
            // The fragment is added after escaping, so its "#" stays a fragment marker.
            if (hash != std::string::npos) target += page.substr(hash);
        }
        run("xdg-open", target);
        return;
    }
    if (!findProgram("xchm").empty()) {
        // xchm gets the page appended to the file path after "::/".
        run("xchm", page.empty() ? path : path + "::/" + page);
        return;
    }
    run("xdg-open", path);
}

void CChmHelp::run(const std::string& program, const std::string& argument) {
    const std::string programPath = findProgram(program);
    if (programPath.empty()) {
        writeDebugOutput(fromUtf8("CChmHelp::showTopic -> " + program + " not found\n"));
        return;
    }
    try {
        const P<IProcessFactory> processes =
            m_processes ? m_processes : P<IProcessFactory>(getGlobalObject<IProcessManager>());
        processes->startProcess(getGlobalObject<IPathes>()->pathToURI(fromUtf8(programPath)),
                                quoteCommandLineArgument(fromUtf8(argument)), nullptr, nullptr, 0);
    } catch (const CException& error) {
        writeDebugOutput(fromUtf8("CChmHelp::showTopic -> " + program + " did not start: ") + error.getMessage() +
                         "\n");
    }
}

} // namespace peru::win32
