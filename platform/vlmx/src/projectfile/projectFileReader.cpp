// Reading project files through one checked path: the bytes are measured
// and their nesting counted before the XML parser sees them, and every
// element, attribute and value is checked before it enters the project.
#include <charconv>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tinyxml.h>
#include <vector>

#include "core/CEngineString.h"
#include "core/THold.h"
#include "core/resultCodes.h"
#include "project/CDataProject.h"
#include "project/CProjectNode.h"
#include "projectfile/percentText.h"
#include "projectfile/projectFile.h"
#include "projectfile/projectFileText.h"
#include "streams/fileUrl.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IOptions.h"

namespace vlmx::engine {
namespace {

// The levels of elements above the root directory: crvprj and tree.
constexpr int32_t kLevelsAboveTree = 2;

// The deepest nesting of elements in the text, counted before the parser
// (which descends once per level) sees it; -1 for markup a project file
// never holds: comments, CDATA, document types and processing instructions
// other than the leading declaration. Quotes inside tags are honoured, so
// that "/>" in an attribute value closes nothing.
int64_t nestingOf(std::string_view text) {
    size_t i = 0;
    // An XML declaration is skipped only when the text starts with one. Any later "<?" reaches the
    // check below and returns -1.
    if (text.rfind("<?xml", 0) == 0) {
        i = text.find("?>");
        if (i == std::string_view::npos)
            return -1;
        i += 2;
    }
    int64_t depth = 0;
    int64_t deepest = 0;
    for (; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        // A "<" at the very end of the text, or a "<!" or "<?" anywhere, rejects the whole text.
        if (i + 1 >= text.size() || text[i + 1] == '!' || text[i + 1] == '?')
            return -1;
        const bool closing = text[i + 1] == '/';
        char quote = 0;
        size_t end = i + 1;
        // The scan for the tag's ">" tracks quote state, so a ">" inside a quoted value does not
        // end the tag. For example, <a t=">"> ends at its last character.
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // A tag that never ends, or a quote that never closes, rejects the text.
        if (end >= text.size())
            return -1;
        // A self-closing tag (one whose ">" follows "/") leaves the depth unchanged. For example,
        // "<a><b/><c></c></a>" has a deepest nesting of 2.
        if (closing)
            --depth;
        else if (text[end - 1] != '/')
            deepest = std::max(deepest, ++depth);
        // Scanning resumes after the tag's ">", so characters inside the tag are not scanned again
        // as text.
        i = end;
    }
    return deepest;
}

// Reads the whole text as a decimal integer of the given type. Empty text, a leading "+", leading
// spaces, trailing characters or an out-of-range value give nothing. "-5" parses, while " 5" and
// "5x" do not.
template <class Integer>
std::optional<Integer> integerOf(std::string_view text) {
    Integer value{};
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Throws nothing: every check answers false and the load ends with "damaged".
class CReader {
public:
    // Builds a data project from the top element, or returns null. The returned project carries
    // the reference that was released from its holder.
    IDataProject* read(TiXmlElement* top);

private:
    // The attributes allowed on every dir element, the root included. File elements use their own
    // list, with kind and size in place of folder.
    static constexpr std::initializer_list<const char*> kDirectoryAttributes = {
        projectXml::kName,     projectXml::kUserName, projectXml::kSource,   projectXml::kFlag,
        projectXml::kTimes[0], projectXml::kTimes[1], projectXml::kTimes[2], projectXml::kSourceFolder};

    // True when each attribute of the element is among the given names. It does not check that any
    // name is actually present. An empty list admits only an element with no attributes.
    bool onlyAttributes(const TiXmlElement* element, std::initializer_list<const char*> names);
    std::optional<std::string_view> attribute(const TiXmlElement* element, const char* name);
    std::optional<std::string> textAttribute(const TiXmlElement* element, const char* name);
    IString* stringAttribute(const TiXmlElement* element, const char* name);
    bool readOptions(const TiXmlElement* element, IOptions* options);
    bool readFilesystem(const TiXmlElement* element, IFilesystemObject* filesystem);
    bool readNodeValues(const TiXmlElement* element, IProjectNode* node);
    bool readTree(const TiXmlElement* element, IProjectDirectory* root);
    // Directories still to read, each with one reference.
    using Pending = std::vector<std::pair<const TiXmlElement*, IProjectDirectory*>>;

    bool readChild(const TiXmlElement* element, IProjectDirectory* parent, Pending& pending);

    // The number of elements read below the root directory, with the root itself not counted. It
    // is counted even for elements that are then rejected. readTree compares it with the count
    // declared in the file.
    int64_t m_nodes = 0;
};

bool CReader::onlyAttributes(const TiXmlElement* element, std::initializer_list<const char*> names) {
    for (const TiXmlAttribute* at = element->FirstAttribute(); at; at = at->Next()) {
        bool known = false;
        for (const char* name : names)
            known = known || std::strcmp(at->Name(), name) == 0;
        if (!known)
            return false;
    }
    return true;
}

// Returns a view into the document's own attribute storage, valid only while the parsed document
// lives. A missing attribute gives nothing; an empty value gives an empty view.
std::optional<std::string_view> CReader::attribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    if (!value)
        return std::nullopt;
    return std::string_view(value);
}

// Each decoded byte takes at most three characters of text, so text longer than 98304 characters
// is refused before decoding. The decoded bytes must still fit the 32768-byte limit.
std::optional<std::string> CReader::textAttribute(const TiXmlElement* element, const char* name) {
    const auto value = attribute(element, name);
    if (!value || value->size() > kMaxProjectTextBytes * 3)
        return std::nullopt;
    auto bytes = percentDecoded(*value);
    if (!bytes || bytes->size() > kMaxProjectTextBytes)
        return std::nullopt;
    return bytes;
}

// Returns a new engine string of the decoded bytes, with its length given explicitly. It is null
// when the attribute is missing or cannot be decoded. Callers keep the result in a THold.
IString* CReader::stringAttribute(const TiXmlElement* element, const char* name) {
    const auto bytes = textAttribute(element, name);
    if (!bytes)
        return nullptr;
    return CEngineString::fromText(bytes->data(), static_cast<int32_t>(bytes->size()));
}

// A source is "null:", empty, or a file URL of an absolute path without "."
// or ".." segments; other engine URLs ("embobj:") pass with their scheme.
bool isAcceptableSource(std::string_view url) {
    // These engine URLs are accepted without any further check.
    if (url.empty() || url == "null:" || url.rfind("embobj:", 0) == 0)
        return true;
    // Any other source must convert to a file path that starts with "/".
    const auto path = pathFromFileUrl(std::string(url));
    if (!path || path->empty() || path->front() != '/')
        return false;
    size_t start = 0;
    // The loop runs while start <= size, so the segment after the last slash is checked too.
    // "/a/../b" yields "", "a" and "..", and is refused. "/a/b/" ends with an empty segment and
    // passes.
    while (start <= path->size()) {
        const size_t slash = std::min(path->find('/', start), path->size());
        const std::string_view segment(path->data() + start, slash - start);
        if (segment == "." || segment == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

// The options element carries no attributes. Each child must be an empty option element with only
// id and value, both decimal int32. The count test comes last in the condition, so the 4097th
// valid option fails the load. An id that is already set also fails, so duplicate ids are refused.
bool CReader::readOptions(const TiXmlElement* element, IOptions* options) {
    if (!onlyAttributes(element, {}))
        return false;
    int32_t count = 0;
    for (const TiXmlElement* option = element->FirstChildElement(); option; option = option->NextSiblingElement()) {
        if (std::strcmp(option->Value(), projectXml::kOption) != 0 || option->FirstChild() ||
            !onlyAttributes(option, {projectXml::kId, projectXml::kValue}) || ++count > kMaxProjectOptions)
            return false;
        const auto id = attribute(option, projectXml::kId);
        const auto value = attribute(option, projectXml::kValue);
        const auto idNumber = id ? integerOf<int32_t>(*id) : std::nullopt;
        const auto valueNumber = value ? integerOf<int32_t>(*value) : std::nullopt;
        if (!idNumber || !valueNumber || options->IsOptionSet(*idNumber))
            return false;
        options->SetOption(*idNumber, *valueNumber);
    }
    return true;
}

// The label is set only when its attribute is present, which keeps a missing label apart from an
// empty one. Each name child must be an empty element with only value. At most 64 names are
// allowed, and a name that addName refuses fails the load.
bool CReader::readFilesystem(const TiXmlElement* element, IFilesystemObject* filesystem) {
    if (!onlyAttributes(element, {projectXml::kLabel}))
        return false;
    if (element->Attribute(projectXml::kLabel)) {
        THold<IString> label(stringAttribute(element, projectXml::kLabel));
        if (!label || !filesystem->setLabel(label.get()))
            return false;
    }
    int32_t count = 0;
    for (const TiXmlElement* name = element->FirstChildElement(); name; name = name->NextSiblingElement()) {
        if (std::strcmp(name->Value(), projectXml::kFilesystemName) != 0 || name->FirstChild() ||
            !onlyAttributes(name, {projectXml::kValue}) || ++count > kMaxFilesystemNames)
            return false;
        THold<IString> value(stringAttribute(name, projectXml::kValue));
        if (!value || !filesystem->addName(value.get()))
            return false;
    }
    return true;
}

// Splits at the first space into UTC time and offset, both whole int64 decimals. A second space
// makes the offset part fail to parse. For example, "0 3600000000000" reads as UTC 0 with a
// one-hour offset.
std::optional<EngineTime> timeOf(std::string_view text) {
    const size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const auto utc = integerOf<int64_t>(text.substr(0, space));
    const auto offset = integerOf<int64_t>(text.substr(space + 1));
    if (!utc || !offset)
        return std::nullopt;
    return EngineTime{*offset, *utc};
}

// Fills in the values read after the node was created under its file name: the user name (name
// index 1), the source, the flag and all three times, each of which is required. A missing or
// unparsable flag becomes -1 and fails the 0..255 range check. The source is checked while still
// decoded bytes, before it becomes an engine string.
bool CReader::readNodeValues(const TiXmlElement* element, IProjectNode* node) {
    THold<IString> userName(stringAttribute(element, projectXml::kUserName));
    const auto source = textAttribute(element, projectXml::kSource);
    const auto flag = attribute(element, projectXml::kFlag);
    const int32_t flagNumber = flag ? integerOf<int32_t>(*flag).value_or(-1) : -1;
    if (!userName || !source || !isAcceptableSource(*source) || flagNumber < 0 || flagNumber > 255)
        return false;
    THold<IString> sourceText(CEngineString::fromText(source->data(), static_cast<int32_t>(source->size())));
    if (!node->setName(1, userName.get()) || !sourceText || !node->setSource(sourceText.get()))
        return false;
    node->setFlag(static_cast<uint8_t>(flagNumber));
    for (int32_t kind = 0; kind < 3; ++kind) {
        const auto text = attribute(element, projectXml::kTimes[kind]);
        const auto time = text ? timeOf(*text) : std::nullopt;
        if (!time || !node->setTime(kind, &*time))
            return false;
    }
    return true;
}

// The node is counted before any other check, so every child element counts toward the limit and
// the declared total.
bool CReader::readChild(const TiXmlElement* element, IProjectDirectory* parent, Pending& pending) {
    if (++m_nodes > kMaxProjectNodes)
        return false;
    const bool isDirectory = std::strcmp(element->Value(), projectXml::kDirectory) == 0;
    if (!isDirectory && std::strcmp(element->Value(), projectXml::kFile) != 0)
        return false;
    THold<IString> name(stringAttribute(element, projectXml::kName));
    // Nodes are created with an empty user name; readNodeValues sets the real one afterwards.
    THold<IString> empty(CEngineString::fromText("", 0));
    if (!name || !empty || !CProjectNode::isValidName(name.get()))
        return false;
    if (isDirectory) {
        if (!onlyAttributes(element, kDirectoryAttributes))
            return false;
        IProjectDirectory* directory = parent->createDirectory(name.get(), empty.get());
        if (!directory)
            return false;
        // The directory goes onto pending before its values are read. That way its reference is
        // released by readTree even when readNodeValues fails. Its children are read later, when
        // it is popped.
        pending.emplace_back(element, directory);
        return readNodeValues(element, directory);
    }
    // A file element may have no child nodes at all, text included.
    if (element->FirstChild() ||
        !onlyAttributes(element, {projectXml::kName, projectXml::kUserName, projectXml::kSource,
                                  projectXml::kFlag, projectXml::kTimes[0], projectXml::kTimes[1],
                                  projectXml::kTimes[2], projectXml::kKind, projectXml::kSize}))
        return false;
    const auto kind = attribute(element, projectXml::kKind);
    const auto size = attribute(element, projectXml::kSize);
    const int32_t kindNumber = kind ? integerOf<int32_t>(*kind).value_or(-1) : -1;
    const int64_t sizeNumber = size ? integerOf<int64_t>(*size).value_or(-1) : -1;
    // The kind must be 1 or 2, and the size a non-negative int64.
    if ((kindNumber != 1 && kindNumber != 2) || sizeNumber < 0)
        return false;
    THold<IProjectNode> file(parent->createFile(name.get(), empty.get(), sizeNumber));
    if (!file)
        return false;
    if (kindNumber == 2) {
        // A file copied from another disc: the same values in a node of that kind.
        THold<CProjectNode> copy(CProjectNode::create(2, name.get(), empty.get(), sizeNumber, nullptr));
        if (!copy || !parent->replaceChild(file.get(), copy.get()))
            return false;
        return readNodeValues(element, copy.get());
    }
    return readNodeValues(element, file.get());
}

bool CReader::readTree(const TiXmlElement* element, IProjectDirectory* root) {
    if (!onlyAttributes(element, {projectXml::kNodes}))
        return false;
    const auto claimed = attribute(element, projectXml::kNodes);
    const auto claimedNodes = claimed ? integerOf<int64_t>(*claimed) : std::nullopt;
    if (!claimedNodes || *claimedNodes < 0 || *claimedNodes > kMaxProjectNodes)
        return false;
    const TiXmlElement* rootElement = element->FirstChildElement();
    if (!rootElement || rootElement->NextSiblingElement() ||
        std::strcmp(rootElement->Value(), projectXml::kDirectory) != 0 ||
        !onlyAttributes(rootElement, kDirectoryAttributes))
        return false;
    // The root keeps its empty names; its other values are read.
    const auto rootName = textAttribute(rootElement, projectXml::kName);
    const auto rootUserName = textAttribute(rootElement, projectXml::kUserName);
    if (!rootName || !rootName->empty() || !rootUserName || !rootUserName->empty())
        return false;
    // An explicit stack walks the tree, so deep nesting does not grow the call stack. The AddRef
    // gives the root the same owned reference that every queued directory has, and the THold below
    // releases it.
    Pending pending;
    root->AddRef();
    pending.emplace_back(rootElement, root);
    bool fine = true;
    while (!pending.empty()) {
        // Entries are popped from the back, so sibling directories are descended last-first. Nodes
        // within one directory are still created in document order.
        auto [directoryElement, directory] = pending.back();
        pending.pop_back();
        THold<IProjectDirectory> held(directory);
        // After a failure, the remaining entries are only popped, so that their holders release
        // them.
        if (!fine)
            continue;
        // Every directory needs a folder attribute, which may be empty. A non-empty folder must be
        // an acceptable source and is then set; an empty one is not set.
        THold<IString> folder(stringAttribute(directoryElement, projectXml::kSourceFolder));
        fine = folder && (folder->getLength() == 0 || isAcceptableSource(folder->getText())) &&
               (folder->getLength() == 0 || directory->setSourceFolder(folder.get()));
        // Only the root's source, flag and times are read here, because readChild already read
        // them for every other directory. The root's source must be empty.
        if (directory == root) {
            const auto source = textAttribute(directoryElement, projectXml::kSource);
            const auto flag = attribute(directoryElement, projectXml::kFlag);
            const int32_t flagNumber = flag ? integerOf<int32_t>(*flag).value_or(-1) : -1;
            fine = fine && source && source->empty() && flagNumber >= 0 && flagNumber <= 255;
            if (fine)
                directory->setFlag(static_cast<uint8_t>(flagNumber));
            for (int32_t kind = 0; fine && kind < 3; ++kind) {
                const auto text = attribute(directoryElement, projectXml::kTimes[kind]);
                const auto time = text ? timeOf(*text) : std::nullopt;
                fine = time && directory->setTime(kind, &*time);
            }
        }
        // Any child node that is not an element, such as text, fails the load.
        for (const TiXmlNode* child = directoryElement->FirstChild(); fine && child; child = child->NextSibling()) {
            const TiXmlElement* childElement = child->ToElement();
            fine = childElement && readChild(childElement, directory, pending);
        }
    }
    for (auto& left : pending)
        left.second->Release();
    // Success also needs the number of elements read to equal the declared count, so a tree with
    // elements missing or added fails.
    return fine && m_nodes == *claimedNodes;
}

// The top element must be crvprj with only version, type, kind and subtype. The version is
// compared as text, so "01" fails where "1" passes.
IDataProject* CReader::read(TiXmlElement* top) {
    if (!top || std::strcmp(top->Value(), projectXml::kRoot) != 0 ||
        !onlyAttributes(top, {projectXml::kVersion, projectXml::kType, projectXml::kDataKind, projectXml::kSubType}))
        return nullptr;
    const auto version = attribute(top, projectXml::kVersion);
    const auto type = attribute(top, projectXml::kType);
    const auto kind = attribute(top, projectXml::kDataKind);
    const int32_t kindNumber = kind ? integerOf<int32_t>(*kind).value_or(-1) : -1;
    if (!version || *version != std::to_string(projectXml::kCurrentVersion) || !type ||
        *type != projectXml::kDataType || (kindNumber != 0 && kindNumber != CDataProject::kScratchProtection))
        return nullptr;
    THold<IString> subType(stringAttribute(top, projectXml::kSubType));
    // A project is created only when the subtype decodes.
    THold<CDataProject> project(subType ? CDataProject::create(kindNumber) : nullptr);
    if (!project || !project->setSubType(subType.get()))
        return nullptr;
    THold<IOptions> options(project->getOptions());
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    THold<IProjectDirectory> root(filesystem ? filesystem->getRoot() : nullptr);
    const TiXmlElement* sections[3] = {};
    const char* const names[3] = {projectXml::kOptions, projectXml::kFilesystem, projectXml::kTree};
    int32_t index = 0;
    // index counts every child node, not only elements. Anything other than options, filesystem
    // and tree, in that order, fails. Fewer than three children fails through the index != 3 test
    // below.
    for (const TiXmlNode* child = top->FirstChild(); child; child = child->NextSibling(), ++index) {
        const TiXmlElement* element = child->ToElement();
        if (index >= 3 || !element || std::strcmp(element->Value(), names[index]) != 0)
            return nullptr;
        sections[index] = element;
    }
    if (index != 3 || !options || !root || !readOptions(sections[0], options.get()) ||
        !readFilesystem(sections[1], filesystem.get()) || !readTree(sections[2], root.get()))
        return nullptr;
    return static_cast<IDataProject*>(project.release());
}

}  // namespace

// out is cleared first, so it is null after every failure. Input of more than 1 GiB fails before
// it is copied.
int32_t parseProjectFile(const char* data, size_t size, IDataProject** out) {
    if (!out)
        return kResultInvalidArgument;
    *out = nullptr;
    if (!data || static_cast<int64_t>(size) > kMaxProjectFileBytes)
        return kResultProjectFileDamaged;
    // The copy supplies the terminating NUL that Parse needs for its C string. Because an embedded
    // NUL would cut that string short, one is refused below.
    const std::string text(data, size);
    const int64_t nesting = nestingOf(text);
    // The limit is 1024 + 2 + 1 = 1027, counting crvprj, tree and the root dir. A tree holding
    // only a root directory with content nests 3 deep.
    if (text.find('\0') != std::string::npos || nesting < 0 || nesting > kMaxProjectDepth + kLevelsAboveTree + 1)
        return kResultProjectFileDamaged;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return kResultProjectFileDamaged;
    // An element adds 1, a declaration 0 and any other node 2. The sum is 1 only for exactly one
    // element plus any declarations. For example, one element plus a top-level text node gives 3.
    int32_t elements = 0;
    for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
        elements += node->ToElement() ? 1 : (node->ToDeclaration() ? 0 : 2);
    if (elements != 1)
        return kResultProjectFileDamaged;
    // A new reader for each parse keeps the node count starting at zero.
    CReader reader;
    *out = reader.read(document.RootElement());
    return *out ? 0 : kResultProjectFileDamaged;
}

// The length is measured by seeking to the end, so an oversized file fails before any allocation.
// An unopenable or short-reading file also reports "damaged".
int32_t loadProjectFile(const std::string& path, IDataProject** out) {
    if (!out)
        return kResultInvalidArgument;
    *out = nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return kResultProjectFileDamaged;
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    if (length < 0 || length > kMaxProjectFileBytes)
        return kResultProjectFileDamaged;
    std::string bytes(static_cast<size_t>(length), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), length))
        return kResultProjectFileDamaged;
    return parseProjectFile(bytes.data(), bytes.size(), out);
}

}  // namespace vlmx::engine
