/*
 * Builds on the global multi-URL serializer. serializer fetches it from the engine entry point,
 * and save and load each hold it for one call, passing the URL and the fixed format name as
 * IString values. describe first writes header lines for the data kind, subtype, set options,
 * filesystem label and names. describeNode then walks the tree from the root, writing one indented
 * line per node. shown renders every string field quoted with odd bytes escaped, so two projects
 * compare as two plain strings.
 */
#pragma once
// Project files in tests: saving and loading through the global serializer,
// and a text that shows every field of a project, for comparing two.

#include <cstdio>
#include <string>

#include "core/THold.h"
#include "creator/projectTreeSupport.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/IOptions.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine::projectFileTest {

// Format name given to both SaveProject and LoadProject, so a project saved here is read back
// through the same format.
inline constexpr char kFormat[] = "fileformat.project.vlmx";

inline IMultiURLSerializer* serializer() {
    // Starts null, so if the entry point hands out nothing the caller gets null rather than an
    // indeterminate pointer.
    IMultiURLSerializer* answer = nullptr;
    VLMX_Project_GetGlobalMultiURLSerializer(IMultiURLSerializer::kId, reinterpret_cast<void**>(&answer));
    return answer;
}

// Returns what SaveProject reports; the serializer and both strings are held only for this one
// call.
inline bool save(IInterface* project, const std::string& url) {
    THold<IMultiURLSerializer> held(serializer());
    THold<IString> path(projectTree::text(url));
    THold<IString> format(projectTree::text(kFormat));
    return held->SaveProject(project, path.get(), format.get());
}

// The loaded project (one reference), or null.
inline IDataProject* load(const std::string& url) {
    THold<IMultiURLSerializer> held(serializer());
    THold<IString> path(projectTree::text(url));
    THold<IString> format(projectTree::text(kFormat));
    // Starts null and LoadProject's own result is not checked, so a loader that writes nothing
    // here leaves null, which the caller sees as the failure.
    void* project = nullptr;
    held->LoadProject(path.get(), format.get(), IDataProject::kId, &project);
    return static_cast<IDataProject*>(project);
}

// Holds the string in THold here, so callers pass a getter's result straight in; a null string
// prints as <null> without quotes, which keeps it apart from an empty string "".
inline std::string shown(IString* text) {
    THold<IString> held(text);
    if (!held)
        return "<null>";
    std::string bytes;
    for (const char* c = held->getText(); *c; ++c) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*c));
        // Printable ASCII 0x20 to 0x7E is kept and any other byte becomes \xHH, e.g. a tab gives
        // \x09 and a byte 0xC3 gives \xC3, so each node stays on one line; the unsigned char cast
        // stops high bytes printing as negative numbers.
        bytes += (*c >= 0x20 && *c < 0x7F) ? std::string(1, *c) : std::string(escaped);
    }
    return "\"" + bytes + "\"";
}

inline void describeNode(IProjectNode* node, const std::string& indent, std::string& out) {
    out += indent + "kind " + std::to_string(node->getKind()) + " name " + shown(node->getName(0)) + " user " +
           shown(node->getName(1)) + " source " + shown(node->getSource()) + " size " +
           std::to_string(node->getDataSize()) + " flag " + std::to_string(node->getFlag());
    for (int32_t kind = 0; kind < 3; ++kind) {
        // Zeroed first, so if getTime writes nothing the printout shows 0/0 rather than stale
        // stack contents.
        EngineTime time{};
        node->getTime(&time, kind);
        out += " t" + std::to_string(kind) + " " + std::to_string(time.utcNs) + "/" + std::to_string(time.utcOffsetNs);
    }
    void* copyMark = nullptr;
    // The reference a successful query adds is dropped at once; only whether the node answers this
    // id matters, and copyMark stays non-null after the release to record it.
    if (node->QueryInterface(63, &copyMark))
        static_cast<IInterface*>(copyMark)->Release();
    out += copyMark ? " copy" : "";
    IProjectDirectory* directory = nullptr;
    // A node that is not a directory ends its line here; a directory adds its source folder and
    // then one line per child.
    if (!node->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&directory))) {
        out += "\n";
        return;
    }
    THold<IProjectDirectory> held(directory);
    out += " folder " + shown(directory->getSourceFolder()) + "\n";
    THold<IEnum> children(directory->enumerate(7));
    while (children->hasMore()) {
        IProjectNode* child = nullptr;
        children->next(IProjectNode::kId, reinterpret_cast<void**>(&child));
        THold<IProjectNode> heldChild(child);
        // Each level indents two more spaces, and children follow the enumerator's order, so the
        // text shows the shape of the tree.
        describeNode(child, indent + "  ", out);
    }
}

// Every field of the project, one node a line.
inline std::string describe(IDataProject* project) {
    std::string out = "data kind " + std::to_string(project->getDataKind()) + " subtype " +
                      shown(project->getSubType()) + " finalize " + std::to_string(project->requiresFinalizing()) +
                      "\noptions";
    THold<IOptions> options(project->getOptions());
    // Probes ids -5 through 299 and prints only the set ones as id=value in ascending order, so an
    // unset option leaves no trace.
    for (int32_t id = -5; id < 300; ++id)
        if (options->IsOptionSet(id))
            out += " " + std::to_string(id) + "=" + std::to_string(options->GetOption(id));
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    out += "\nlabel " + shown(filesystem->getLabel()) + "\nnames";
    for (int32_t i = 0; i < filesystem->getNameCount(); ++i)
        out += " " + shown(filesystem->getName(i));
    out += "\n";
    THold<IProjectDirectory> root(filesystem->getRoot());
    describeNode(root.get(), "", out);
    return out;
}

}  // namespace vlmx::engine::projectFileTest
