// Writing project files: the project as XML text, then a temporary file in
// the target's folder that is synced and renamed over the target.

#include <cstdio>
#include <cstring>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "core/THold.h"
#include "core/resultCodes.h"
#include "files/CReplacingFile.h"
#include "projectfile/percentText.h"
#include "projectfile/projectFile.h"
#include "projectfile/projectFileText.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IOptions.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// Takes over the reference passed in and releases it. A null string or null text gives empty
// bytes. The text is read up to its first NUL.
std::string bytesOf(IString* text) {
    THold<IString> held(text);
    return held && held->getText() ? std::string(held->getText()) : std::string();
}

// Consumes the string's reference through bytesOf, so callers can pass getter results straight in.
void setText(TiXmlElement& element, const char* attribute, IString* text) {
    element.SetAttribute(attribute, percentEncoded(bytesOf(text)));
}

// Writes UTC first, then the offset, in the form timeOf reads. For example, UTC 0 with offset
// -3600000000000 gives "0 -3600000000000".
std::string timeText(const EngineTime& time) {
    return std::to_string(time.utcNs) + " " + std::to_string(time.utcOffsetNs);
}

// The values every node has: names, source, flag and times.
void writeNodeValues(TiXmlElement& element, IProjectNode* node) {
    // Name index 0 is the file name, which the reader uses to create the node; index 1 is the user
    // name.
    setText(element, projectXml::kName, node->getName(0));
    setText(element, projectXml::kUserName, node->getName(1));
    setText(element, projectXml::kSource, node->getSource());
    element.SetAttribute(projectXml::kFlag, node->getFlag());
    for (int32_t kind = 0; kind < 3; ++kind) {
        EngineTime time{};
        node->getTime(&time, kind);
        element.SetAttribute(projectXml::kTimes[kind], timeText(time));
    }
}

void writeDirectoryValues(TiXmlElement& element, IProjectDirectory* directory) {
    writeNodeValues(element, directory);
    setText(element, projectXml::kSourceFolder, directory->getSourceFolder());
}

// depth counts directory levels below the root, which is at depth 0.
struct Pending {
    IProjectDirectory* directory;  // one reference
    TiXmlElement* element;
    int32_t depth;
};

// Appends the tree below root to element; false beyond the limits.
bool writeTree(IProjectDirectory* root, TiXmlElement& element, int64_t& nodes) {
    // Each entry holds one reference. The AddRef on root matches the THold that releases every
    // popped entry.
    std::vector<Pending> pending{{root, &element, 0}};
    root->AddRef();
    bool fits = true;
    while (!pending.empty()) {
        Pending next = pending.back();
        pending.pop_back();
        THold<IProjectDirectory> directory(next.directory);
        // After a failure, entries are not enumerated; they are only popped and released.
        THold<IEnum> children(fits ? directory->enumerate(7) : nullptr);
        while (children && children->hasMore()) {
            IProjectNode* node = nullptr;
            children->next(IProjectNode::kId, reinterpret_cast<void**>(&node));
            THold<IProjectNode> child(node);
            // The count covers every child, and the walk stops at the 2000001st.
            if (!child || ++nodes > kMaxProjectNodes) {
                fits = false;
                break;
            }
            IProjectDirectory* subdirectory = nullptr;
            // A node becomes a directory only when its kind is 0 and the query succeeds.
            // subdirectory then holds a reference, which pending takes over or which is released
            // below.
            const bool isDirectory =
                child->getKind() == 0 &&
                child->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&subdirectory));
            auto* made = new TiXmlElement(isDirectory ? projectXml::kDirectory : projectXml::kFile);
            // The element is linked before its values are set, so the document owns it even when
            // the walk stops early.
            next.element->LinkEndChild(made);
            if (!isDirectory) {
                writeNodeValues(*made, child.get());
                made->SetAttribute(projectXml::kKind, child->getKind());
                made->SetAttribute(projectXml::kSize, std::to_string(child->getDataSize()));
                continue;
            }
            writeDirectoryValues(*made, subdirectory);
            // A directory may sit 1024 levels below the root; one at 1025 fails the whole save,
            // because projectText then returns empty.
            if (next.depth + 1 > kMaxProjectDepth) {
                subdirectory->Release();
                fits = false;
                break;
            }
            pending.push_back({subdirectory, made, next.depth + 1});
        }
    }
    for (Pending& left : pending)
        left.directory->Release();
    return fits;
}

void writeOptions(IDataProject* project, TiXmlElement& element) {
    THold<IOptions> options(project->getOptions());
    // Options are written in enumeration order, and null entries are skipped.
    THold<IEnum> entries(options ? options->EnumEntries() : nullptr);
    while (entries && entries->hasMore()) {
        IOptionsEntry* entry = nullptr;
        entries->next(IOptionsEntry::kId, reinterpret_cast<void**>(&entry));
        THold<IOptionsEntry> held(entry);
        if (!held)
            continue;
        auto* option = new TiXmlElement(projectXml::kOption);
        option->SetAttribute(projectXml::kId, held->GetOptionId());
        option->SetAttribute(projectXml::kValue, held->GetValue());
        element.LinkEndChild(option);
    }
}

void writeFilesystem(IFilesystemObject* filesystem, TiXmlElement& element) {
    // A project whose label was never set has none, which differs from an
    // empty label.
    IString* label = filesystem->getLabel();
    if (label)
        setText(element, projectXml::kLabel, label);
    for (int32_t i = 0; i < filesystem->getNameCount(); ++i) {
        auto* name = new TiXmlElement(projectXml::kFilesystemName);
        // Each name is written as an empty element whose only attribute is the percent-encoded
        // value.
        setText(*name, projectXml::kValue, filesystem->getName(i));
        element.LinkEndChild(name);
    }
}

// The file's text, or empty when the project lies beyond the limits.
std::string projectText(IDataProject* project) {
    // The sections are written as options, filesystem and tree, the order the reader requires. The
    // nodes count is set only after the walk, once it is known.
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    THold<IProjectDirectory> root(filesystem ? filesystem->getRoot() : nullptr);
    if (!root)
        return {};
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* top = new TiXmlElement(projectXml::kRoot);
    document.LinkEndChild(top);
    top->SetAttribute(projectXml::kVersion, projectXml::kCurrentVersion);
    top->SetAttribute(projectXml::kType, projectXml::kDataType);
    top->SetAttribute(projectXml::kDataKind, project->getDataKind());
    setText(*top, projectXml::kSubType, project->getSubType());
    auto* options = new TiXmlElement(projectXml::kOptions);
    top->LinkEndChild(options);
    writeOptions(project, *options);
    auto* names = new TiXmlElement(projectXml::kFilesystem);
    top->LinkEndChild(names);
    writeFilesystem(filesystem.get(), *names);
    auto* tree = new TiXmlElement(projectXml::kTree);
    top->LinkEndChild(tree);
    auto* rootElement = new TiXmlElement(projectXml::kDirectory);
    tree->LinkEndChild(rootElement);
    writeDirectoryValues(*rootElement, root.get());
    int64_t nodes = 0;
    if (!writeTree(root.get(), *rootElement, nodes))
        return {};
    tree->SetAttribute(projectXml::kNodes, std::to_string(nodes));
    TiXmlPrinter printer;
    // The printer indents with one space per level.
    printer.SetIndent(" ");
    document.Accept(&printer);
    return printer.Str();
}

}  // namespace

int32_t saveProjectFile(IInterface* project, const std::string& path) {
    IDataProject* data = nullptr;
    // A null project, an empty path or a failed query for the data-project interface is an invalid
    // argument. The queried reference is released by held.
    if (!project || path.empty() || !project->QueryInterface(IDataProject::kId, reinterpret_cast<void**>(&data)))
        return kResultInvalidArgument;
    THold<IDataProject> held(data);
    const std::string text = projectText(data);
    // Empty text means the project has no root or lies beyond the limits.
    if (text.empty() || static_cast<int64_t>(text.size()) > kMaxProjectFileBytes)
        return kResultInvalidArgument;
    CReplacingFile file(path);
    // commit runs only after write succeeds, and either failing gives "not written".
    return file.write(text.data(), text.size()) && file.commit() ? 0 : kResultProjectFileNotWritten;
}

}  // namespace vlmx::engine
