/*
 * Implements the C interface of the local internet helper, one cinet_Helper per cinet_Init. Init
 * normalises and creates the log folder and reads the link table once. The problem-report calls
 * collect a report path and attachment paths under the helper's mutex. cinet_ProblemReportSend
 * turns them into a CProblemReportArchive written to a reserved numbered name. Returned texts are
 * malloc copies released by the matching free functions, and the message, channel and check calls
 * return fixed answers without touching any state.
 */
#include "crv_inet2/crv_inet2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "CProblemReportArchive.h"
#include "peru/utfConversion.h"

struct cinet_Helper {
    std::mutex lock;  // guards everything below
    std::u16string productName;
    std::u16string version;
    std::u16string language;
    std::u16string logFolderText;  // as given, with a trailing "/"
    std::string logFolder;         // the same in UTF-8
    std::map<std::string, std::string> links;  // target -> address
    // UTF-8 path of the report the next send takes; empty means none is set.
    std::string report;
    // Files added after the report on the next send; only its path list is used here.
    cinet::CProblemReportArchive attachments;
};

namespace {

constexpr int32_t SUPPORT_GO_ON = 8;
constexpr int32_t MENU_CONTACT_SUPPORT = 9;

// A null pointer from the C caller becomes an empty text.
std::u16string text(const char16_t* value) { return value ? std::u16string(value) : std::u16string(); }

std::string toUtf8(const std::u16string& text) { return peru::wstringToUtf8(text); }

std::string linkTableFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is an absolute path, otherwise HOME/.config is used;
    // with neither, the table stays empty.
    if (config && *config == '/') return std::string(config) + "/corvane/crv_inet2/links.conf";
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + "/.config/corvane/crv_inet2/links.conf" : std::string();
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    // Strips spaces, tabs and carriage returns at both ends, so the line " eula = x \r" yields
    // "eula" and "x".
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::map<std::string, std::string> readLinkTable() {
    std::map<std::string, std::string> links;
    const std::string path = linkTableFile();
    if (path.empty()) return links;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const size_t equals = line.find('=');
        // Only a "#" in the first column marks a comment; lines are split at the first "=", so an
        // address may itself contain "=".
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        const std::string target = trimmed(line.substr(0, equals));
        const std::string address = trimmed(line.substr(equals + 1));
        // Entries with an empty side are dropped; a target named twice keeps its last address.
        if (!target.empty() && !address.empty()) links[target] = address;
    }
    return links;
}

// Everything but unreserved characters as %XX, so an argument can never add
// a path step, query or fragment to the address.
std::string percentEncoded(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            encoded += char(c);
        } else {
            encoded += '%';
            // High and low nibble as hex digits: a space (0x20) becomes "%20", "/" becomes "%2F".
            encoded += HEX[c >> 4];
            encoded += HEX[c & 15];
        }
    }
    return encoded;
}

char* copyText(const std::string& value) {
    // Allocated with malloc so that free in cinet_FreeString matches; null when allocation fails,
    // and the size includes the terminating zero.
    auto* copy = static_cast<char*>(std::malloc(value.size() + 1));
    if (copy) std::memcpy(copy, value.c_str(), value.size() + 1);
    return copy;
}

char16_t* copyWide(const std::u16string& value) {
    auto* copy = static_cast<char16_t*>(std::malloc((value.size() + 1) * sizeof(char16_t)));
    if (!copy) return nullptr;
    std::memcpy(copy, value.c_str(), (value.size() + 1) * sizeof(char16_t));
    return copy;
}

} // namespace

extern "C" {

cinet_Helper* cinet_Init(const char16_t* productName, const char16_t* version, const char16_t* language,
                         const char16_t* logFolder) {
    std::u16string folderText = text(logFolder);
    if (folderText.empty()) return nullptr;
    // The trailing "/" lets reserveReportArchive append file names directly.
    if (folderText.back() != u'/') folderText += u'/';
    const std::string folder = toUtf8(folderText);
    std::error_code ignored;
    // Creation errors are ignored: Init still succeeds, and a folder that cannot be made shows up
    // later as cinet_ProblemReportSend returning 3.
    std::filesystem::create_directories(folder, ignored);
    auto* helper = new cinet_Helper;
    helper->productName = text(productName);
    helper->version = text(version);
    helper->language = text(language);
    helper->logFolderText = folderText;
    helper->logFolder = folder;
    // The link table is read only here, so later edits to the file apply only to helpers created
    // afterwards.
    helper->links = readLinkTable();
    return helper;
}

void cinet_Shutdown(cinet_Helper* helper) { delete helper; }

int32_t cinet_CanContactSupport(cinet_Helper*) { return SUPPORT_GO_ON; }

int32_t cinet_ProblemReportSetReport(cinet_Helper* helper, const char16_t* path) {
    if (!helper || !path || !*path) return 2;
    std::lock_guard guard(helper->lock);
    // The path is stored without checking it; a missing report only surfaces when the send cannot
    // read it and returns 3.
    helper->report = toUtf8(path);
    return 0;
}

int32_t cinet_ProblemReportAddFile(cinet_Helper* helper, const char16_t* path) {
    if (!helper || !path) return 2;
    const std::string file = toUtf8(path);
    std::error_code error;
    // Checked at call time, before the lock; the same path added twice is stored twice and
    // archived under a suffixed second name.
    if (!std::filesystem::is_regular_file(file, error)) return 2;
    std::lock_guard guard(helper->lock);
    helper->attachments.add(file);
    return 0;
}

int32_t cinet_ProblemReportSend(cinet_Helper* helper) {
    if (!helper) return 2;
    std::lock_guard guard(helper->lock);
    if (helper->report.empty()) return 2;
    cinet::CProblemReportArchive archive;
    // The report is added first, so on a name clash it keeps its plain file name and the
    // attachments take the suffixes.
    archive.add(helper->report);
    for (const std::string& file : helper->attachments.files()) archive.add(file);
    // Both are forgotten before writing, so a failed send drops them too and the caller must set
    // them again.
    helper->report.clear();
    helper->attachments.clear();
    // The lock stays held through the whole write, so concurrent sends on one helper run one after
    // another.
    const std::string target = cinet::reserveReportArchive(helper->logFolder);
    if (target.empty()) return 3;
    if (archive.writeTo(target)) return 0;
    // Removes the empty placeholder the reservation created, so a failed send leaves no archive.
    std::remove(target.c_str());
    return 3;
}

char16_t* cinet_GetProductDisplayVersion(cinet_Helper*, const char16_t* version) { return copyWide(text(version)); }

char16_t* cinet_GetLogFolder(cinet_Helper* helper) {
    return helper ? copyWide(helper->logFolderText) : nullptr;
}

int32_t cinet_StartAllChecks(cinet_Helper*, int32_t) { return 0; }

int32_t cinet_SetProductLang(cinet_Helper* helper, const char16_t* language) {
    if (!helper) return 2;
    std::lock_guard guard(helper->lock);
    helper->language = text(language);
    return 0;
}

int32_t cinet_GetInAppMessageCount(cinet_Helper*) { return 0; }
int32_t cinet_GetInAppMessageType(cinet_Helper*, int32_t) { return 0; }
char16_t* cinet_GetInAppMessageText(cinet_Helper*, int32_t) { return nullptr; }
char16_t* cinet_GetInAppMessageName(cinet_Helper*, int32_t) { return nullptr; }
int32_t cinet_ProcessInAppMessage(cinet_Helper*, int32_t) { return 0; }
int32_t cinet_ChannelsGetCount(cinet_Helper*) { return 0; }
int32_t cinet_ChannelsGetEnabled(cinet_Helper*, const char16_t*) { return 0; }

char16_t* cinet_GetMenuItemsTextByMenuID(cinet_Helper*, int32_t id) {
    // Only id 9 has a text; every other id gives null.
    return id == MENU_CONTACT_SUPPORT ? copyWide(u"Contact support") : nullptr;
}

int32_t cinet_ProcessMenuItem(cinet_Helper*, int32_t) { return 0; }

char* cinet_MakeLinkTargetURLFromTarget(cinet_Helper* helper, const char* target, const char* argument) {
    if (!helper || !target) return nullptr;
    // links is written only in cinet_Init, so it is read here without taking the lock.
    const auto link = helper->links.find(target);
    if (link == helper->links.end()) return nullptr;
    std::string address = link->second;
    const size_t slot = address.find("%s");
    // Only the first "%s" is replaced, and a null argument counts as empty: "q?t=%s" with "a b"
    // gives "q?t=a%20b".
    if (slot != std::string::npos) address.replace(slot, 2, percentEncoded(argument ? argument : ""));
    return copyText(address);
}

// free does nothing with null, so null results may be passed back as well.
void cinet_FreeString(char* text) { std::free(text); }
void cinet_FreeWideString(char16_t* text) { std::free(text); }
}
