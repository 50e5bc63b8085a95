#pragma once
// The desktop's shared MIME-info database, read from the "mime" folders of
// XDG_DATA_HOME and XDG_DATA_DIRS (the user's first): file-name globs with
// their weights, aliases, parent types, icon names and the English comment
// of each type, which is the type's friendly name.

#include <map>
#include <string>
#include <vector>

namespace peru::win32 {

class CMimeDatabase {
public:
    // Reads the folders the environment names now.
    CMimeDatabase();

    // The type of a file extension given with its dot (".mp3"), from the
    // database's "*.ext" globs: a case-sensitive glob of the exact text first,
    // then the others ignoring ASCII case; the highest weight wins. "" when
    // no glob matches.
    std::string typeOfExtension(const std::string& extension) const;

    // The canonical name of a type that may be an alias.
    std::string canonicalType(const std::string& mimeType) const;

    // The English comment of the type, "" when the database has none.
    std::string getComment(const std::string& mimeType) const;

    // The type's icon names, most specific first: its own icon entry or the
    // name made from the type, then its generic icon.
    std::vector<std::string> getIconNames(const std::string& mimeType) const;

    // True when the type is ancestor or has it among its parents, directly
    // or further up.
    bool isSubclassOf(const std::string& mimeType, const std::string& ancestor) const;

    // Every extension of a "*.ext" glob, with its dot, in ASCII order without
    // repeats (ignoring case).
    std::vector<std::string> getExtensions() const;

    // True for a well-formed type name (media/subtype of safe characters),
    // the only names used to build a path into the database.
    static bool isValidTypeName(const std::string& mimeType);

private:
    struct Glob {
        int weight = 0;
        std::string mimeType;
        bool caseSensitive = false;
        std::string extension;  // as written in the glob
    };

    void readFolder(const std::string& folder);
    void readGlobs(const std::string& path);
    void readPairs(const std::string& path, std::multimap<std::string, std::string>& into, bool keepFirst);

    std::vector<std::string> m_folders;
    std::map<std::string, std::vector<Glob>> m_globs;  // by lower-case extension
    std::multimap<std::string, std::string> m_aliases;
    std::multimap<std::string, std::string> m_parents;
    std::multimap<std::string, std::string> m_icons;
    std::multimap<std::string, std::string> m_genericIcons;
};

} // namespace peru::win32
