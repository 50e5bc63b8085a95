/*
 * Reads the shared MIME-info files of each data folder once, at construction, into in-memory maps,
 * then answers lookups from them: a type by extension, a type's alias target, comment, icon names
 * and ancestors, and the known extensions. Folders are read in the order listed, the user's first.
 * For aliases and icons the first entry of a key wins, so the user's files take precedence over
 * the system's. Only comments are read from disk later, from the type's XML file in the first
 * folder that has one.
 */
#include "peru/win32/CMimeDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace peru::win32 {

namespace {

std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give the fallback; with HOME unset, the user folder
    // becomes "//.local/share/mime".
    return value && *value ? std::string(value) : fallback;
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    // A trailing separator adds no empty part, while "a::b" yields an empty middle part.
    for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
    return parts;
}

// The extension of a glob "*.ext" without further wildcards, "" otherwise.
std::string extensionOfGlob(const std::string& pattern) {
    if (pattern.size() < 3 || pattern[0] != '*' || pattern[1] != '.') return {};
    // Searching from index 1 skips the leading star, so "*.[ch]" and "*.tar*" give "", while
    // "*.tar.gz" gives ".tar.gz".
    if (pattern.find_first_of("*?[]", 1) != std::string::npos) return {};
    return pattern.substr(1);
}

std::string unescapeXml(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, character] : entities) {
                // Only these five named entities are decoded; numeric references and a lone "&"
                // are copied as they are.
                if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    result += character;
                    i += std::char_traits<char>::length(entity);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) result += text[i++];
    }
    return result;
}

// The text of the first <comment> element without a language attribute.
std::string commentOfTypeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::ostringstream content;
    content << file.rdbuf();
    const std::string xml = content.str();
    const std::string open = "<comment>";
    // The literal "<comment>" does not match an element with attributes, so comments that carry a
    // language attribute are passed over.
    const auto begin = xml.find(open);
    if (begin == std::string::npos) return {};
    const auto end = xml.find("</comment>", begin);
    if (end == std::string::npos) return {};
    return unescapeXml(xml.substr(begin + open.size(), end - begin - open.size()));
}

bool isTypeNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '+' ||
           c == '-' || c == '_';
}

} // namespace

CMimeDatabase::CMimeDatabase() {
    const std::string home = environmentOr("HOME", "/");
    m_folders.push_back(environmentOr("XDG_DATA_HOME", home + "/.local/share") + "/mime");
    for (const std::string& folder : split(environmentOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':')) {
        // Empty entries, such as those from "a::b" or a leading colon, add no folder.
        if (!folder.empty()) m_folders.push_back(folder + "/mime");
    }
    // Every folder is read even if it is missing: the readers simply find no lines when a file
    // cannot be opened.
    for (const std::string& folder : m_folders) readFolder(folder);
}

void CMimeDatabase::readFolder(const std::string& folder) {
    readGlobs(folder + "/globs2");
    // Aliases and both icon tables keep the first entry for each key, while subclasses keep every
    // line, so a type can collect parents from all folders.
    readPairs(folder + "/aliases", m_aliases, true);
    readPairs(folder + "/subclasses", m_parents, false);
    readPairs(folder + "/icons", m_icons, true);
    readPairs(folder + "/generic-icons", m_genericIcons, true);
}

// Lines "weight:type:pattern[:flags]"; comments start with "#".
void CMimeDatabase::readGlobs(const std::string& path) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The line "50:text/plain:*.txt" gives weight 50, type "text/plain" and extension ".txt";
        // a fourth field holds comma-separated flags, of which only "cs" is used.
        const std::vector<std::string> fields = split(line, ':');
        if (fields.size() < 3 || !isValidTypeName(fields[1])) continue;
        const std::string extension = extensionOfGlob(fields[2]);
        // Globs that are not a plain "*.ext" pattern are dropped.
        if (extension.empty()) continue;
        Glob glob;
        // atoi gives 0 for a weight that is not a number.
        glob.weight = std::atoi(fields[0].c_str());
        glob.mimeType = fields[1];
        if (fields.size() > 3) {
            const std::vector<std::string> flags = split(fields[3], ',');
            glob.caseSensitive = std::find(flags.begin(), flags.end(), "cs") != flags.end();
        }
        glob.extension = extension;
        // Keyed by the lower-case extension so that lookups ignore case, while the glob keeps the
        // text as written for the exact-case pass.
        m_globs[lowerAscii(extension)].push_back(glob);
    }
}

void CMimeDatabase::readPairs(const std::string& path, std::multimap<std::string, std::string>& into,
                              bool keepFirst) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The key ends at the first space or colon and the rest of the line is the value, so "a/b
        // c/d" maps "a/b" to "c/d".
        const auto separator = line.find_first_of(" :");
        if (separator == std::string::npos) continue;
        std::string key = line.substr(0, separator);
        std::string value = line.substr(separator + 1);
        // Skips keys already present, whether from this file or from an earlier folder.
        if (keepFirst && into.count(key)) continue;
        into.emplace(std::move(key), std::move(value));
    }
}

std::string CMimeDatabase::typeOfExtension(const std::string& extension) const {
    const auto found = m_globs.find(lowerAscii(extension));
    if (found == m_globs.end()) return {};
    const Glob* best = nullptr;
    // Runs two passes: first only case-sensitive globs whose text matches exactly, then, if none
    // did, only the case-insensitive ones. With a case-sensitive "*.C" and a plain "*.c", ".C"
    // finds the first and ".c" finds the second.
    for (bool exactCase : {true, false}) {
        for (const Glob& glob : found->second) {
            if (glob.caseSensitive != exactCase) continue;
            if (exactCase && glob.extension != extension) continue;
            // Only a strictly higher weight replaces the current best, so among equal weights the
            // glob read first wins.
            if (!best || glob.weight > best->weight) best = &glob;
        }
        if (best) break;
    }
    if (!best) return {};
    return canonicalType(best->mimeType);
}

std::string CMimeDatabase::canonicalType(const std::string& mimeType) const {
    const auto found = m_aliases.find(mimeType);
    // Makes a single lookup; an alias of an alias is not followed further.
    return found == m_aliases.end() ? mimeType : found->second;
}

std::string CMimeDatabase::getComment(const std::string& mimeType) const {
    const std::string type = canonicalType(mimeType);
    if (!isValidTypeName(type)) return {};
    for (const std::string& folder : m_folders) {
        const std::string comment = commentOfTypeFile(folder + "/" + type + ".xml");
        if (!comment.empty()) return comment;
    }
    return {};
}

std::vector<std::string> CMimeDatabase::getIconNames(const std::string& mimeType) const {
    const std::string type = canonicalType(mimeType);
    std::vector<std::string> names;
    const auto icon = m_icons.find(type);
    if (icon != m_icons.end()) {
        names.push_back(icon->second);
    } else {
        std::string name = type;
        // Without an icon entry, the name is the type with "/" turned into "-", so "audio/mpeg"
        // gives "audio-mpeg".
        std::replace(name.begin(), name.end(), '/', '-');
        names.push_back(name);
    }
    const auto generic = m_genericIcons.find(type);
    if (generic != m_genericIcons.end()) {
        names.push_back(generic->second);
    } else {
        // The generic fallback is the media part plus "-x-generic", such as "audio-x-generic"; a
        // name without a slash is used whole.
        names.push_back(type.substr(0, type.find('/')) + "-x-generic");
    }
    // Only a repeat of the first name is dropped, leaving one or two names.
    if (names[0] == names[1]) names.pop_back();
    return names;
}

bool CMimeDatabase::isSubclassOf(const std::string& mimeType, const std::string& ancestor) const {
    std::set<std::string> seen;
    std::vector<std::string> pending{canonicalType(mimeType)};
    while (!pending.empty()) {
        const std::string type = pending.back();
        pending.pop_back();
        if (type == ancestor) return true;
        // The seen set stops cycles in the parent table. The ancestor is compared as given,
        // without alias resolution, while each parent is resolved.
        if (!seen.insert(type).second) continue;
        const auto [first, last] = m_parents.equal_range(type);
        for (auto parent = first; parent != last; ++parent) pending.push_back(canonicalType(parent->second));
    }
    return false;
}

std::vector<std::string> CMimeDatabase::getExtensions() const {
    std::vector<std::string> extensions;
    // The map's keys are already lower-case, sorted and unique.
    for (const auto& [extension, globs] : m_globs) {
        (void)globs;
        extensions.push_back(extension);
    }
    return extensions;
}

bool CMimeDatabase::isValidTypeName(const std::string& mimeType) {
    const auto slash = mimeType.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == mimeType.size()) return false;
    if (mimeType.find('/', slash + 1) != std::string::npos) return false;
    // No part may start with a dot, so neither "." nor ".." can appear as a path step.
    if (mimeType[0] == '.' || mimeType[slash + 1] == '.') return false;
    return std::all_of(mimeType.begin(), mimeType.end(), [](char c) { return c == '/' || isTypeNameChar(c); });
}

} // namespace peru::win32
