#pragma once
// Engine strings, a recording data-component listener and tree listings for
// the tests of the project adapters and the population walker.

#include <string>
#include <vector>

#include "CLocatedReadStream.h"
#include "disc_filesystems/engine/CString_Impl.h"
#include "vlmx/IDataComponentListener.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IEnum.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/entryPoints.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IString.h"

namespace projecttest {

// An engine string that releases itself.
struct Text {
    explicit Text(const std::string& text)
        : string(new CString_Impl(text.c_str(), 0, static_cast<int32_t>(text.size()))) {}
    ~Text() { string->Release(); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator vlmx::IString*() const { return string; }
    vlmx::IString* string;
};

// The text of a string handed out with a reference, which is released.
inline std::string take(vlmx::IString* string) {
    if (!string)
        return "<null>";
    std::string text = string->getText();
    string->Release();
    return text;
}

template <class Object>
void release(Object* object) {
    if (object)
        object->Release();
}

// Every node below the directory, depth first in the enumerators' order:
// "path/" for directories, "path size" for files.
inline void listTree(vlmx::IDirectory* directory, const std::string& path, std::vector<std::string>& lines) {
    vlmx::IEnum* children = directory->enumerate(3);
    while (children && children->hasMore()) {
        vlmx::INode* node = nullptr;
        children->next(vlmx::INode::kId, reinterpret_cast<void**>(&node));
        const std::string name = path + "/" + take(node->getName());
        const std::string flag = node->getFlag() ? " flag " + std::to_string(node->getFlag()) : "";
        vlmx::IDirectory* sub = nullptr;
        if (node->QueryInterface(vlmx::IDirectory::kId, reinterpret_cast<void**>(&sub))) {
            lines.push_back(name + "/" + flag);
            listTree(sub, name, lines);
            sub->Release();
        } else {
            lines.push_back(name + " " + std::to_string(node->getDataSize()) + flag);
        }
        node->Release();
    }
    release(children);
}

// A stream of `size` zero bytes whose locator names `url`.
inline vlmx::IReadStream* sourceStream(const std::string& url, int64_t size) {
    vlmx::IManager* manager = VLMX_GetMan();
    vlmx::IReadStream* data = manager->createZeroStream(size, nullptr);
    Text name(url);
    vlmx::IReadStreamLocator* locator = manager->createLocator(name, 1, 0, 0, 0);
    vlmx::IReadStream* stream = new CLocatedReadStream(data, locator);
    data->Release();
    locator->Release();
    return stream;
}

inline std::vector<std::string> treeOf(vlmx::IDirectory* directory) {
    std::vector<std::string> lines;
    listTree(directory, "", lines);
    return lines;
}

inline std::string projectPath(vlmx::IProjectNode* node) {
    std::string path = take(node->getName(0));
    vlmx::IProjectDirectory* parent = node->getParent();
    while (parent) {
        vlmx::IProjectDirectory* above = parent->getParent();
        if (above)
            path = take(parent->getName(0)) + "/" + path;
        parent->Release();
        parent = above;
    }
    return "/" + path;
}

// A stand-in that never deletes itself, so that a test can check that every
// reference taken was given back (count back at 1). Answers 0 and its own id.
template <class Interface>
class TCountedFake : public Interface {
public:
    int32_t AddRef() override { return ++count; }
    int32_t Release() override { return --count; }
    bool QueryInterface(int32_t id, void** out) override {
        if (!out)
            return false;
        *out = nullptr;
        if (id != 0 && id != Interface::kId)
            return false;
        *out = static_cast<Interface*>(this);
        AddRef();
        return true;
    }

    int32_t count = 1;
};

// Records each notification as "opN …" by the slot it arrived in.
class CRecordingListener final : public TCountedFake<vlmx::IDataComponentListener> {
public:
    void reserved1() override { calls.push_back("op1"); }
    void reserved2() override { calls.push_back("op2"); }
    void onNodeAdded(vlmx::IProjectDirectory* parent, vlmx::IProjectNode* node) override {
        calls.push_back("op3 " + projectPath(parent) + " " + projectPath(node));
    }
    void reserved4() override { calls.push_back("op4"); }
    void onNodeReplaced(vlmx::IProjectDirectory* parent, vlmx::IProjectNode* existing,
                        vlmx::IProjectNode* replacement) override {
        calls.push_back("op5 " + projectPath(parent) + " " + take(existing->getName(0)) + " " +
                        take(replacement->getName(0)));
    }
    void onValueChanged(vlmx::IProjectNode* node, int32_t what) override {
        calls.push_back("op6 " + projectPath(node) + " " + std::to_string(what));
    }
    void onNodeRemoved(vlmx::IProjectDirectory* parent, int32_t position, vlmx::IProjectNode* node) override {
        calls.push_back("op7 " + projectPath(parent) + " " + std::to_string(position) + " " + take(node->getName(0)));
    }
    // The calls since the last look.
    std::vector<std::string> drain() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
};

}  // namespace projecttest
