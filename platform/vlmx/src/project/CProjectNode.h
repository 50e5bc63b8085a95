#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/TObjectList.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDataComponentListener.h"
#include "vlmx/IFilesystemObjectCreator.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IString.h"

namespace vlmx::engine {

// The listeners of one data project, shared by its nodes so that every edit
// of the tree reaches them.
using ProjectListeners = TObjectList<IDataComponentListener>;

// A node of a data project's tree: a directory (kind 0, answers 60 and 61)
// or a file (kind 1, answers 60; kind 2 also answers the copy mark 63).
// Every node answers 103 with a face that gives its source as a locator. A
// directory holds its children with one reference each; a child knows its
// parent without one. The tree is edited by one thread at a time.
class CProjectNode final : public IProjectDirectory {
public:
    static constexpr int32_t kCopyMarkId = 63;

    // Null when the name is refused (see isValidName) or the size negative.
    static CProjectNode* create(int32_t kind, IString* name, IString* source, int64_t size,
                                std::shared_ptr<ProjectListeners> listeners);
    // The root directory of a project: its names are empty.
    static CProjectNode* createRoot(std::shared_ptr<ProjectListeners> listeners);
    // A name a node may carry: not empty, no '/', no NUL, not "." or "..".
    static bool isValidName(IString* name);

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(int32_t id, void** out) override;

    int32_t getKind() override;
    IString* getName(int32_t which) override;
    bool setName(int32_t which, IString* name) override;
    IString* getSource() override;
    bool setSource(IString* source) override;
    int64_t getDataSize() override;
    bool setDataSize(int64_t size) override;
    EngineTime* getTime(EngineTime* out, int32_t kind) override;
    bool setTime(int32_t kind, const EngineTime* time) override;
    uint8_t getFlag() override;
    void setFlag(uint8_t flag) override;
    IProjectDirectory* getParent() override;

    IEnum* enumerate(int32_t mode) override;
    int32_t getChildCount() override;
    IProjectDirectory* createDirectory(IString* name, IString* source) override;
    IProjectNode* createFile(IString* name, IString* source, int64_t size) override;
    bool removeChild(IProjectNode* node) override;
    bool replaceChild(IProjectNode* existing, IProjectNode* replacement) override;
    IProjectNode* findChild(IString* name) override;
    IString* getSourceFolder() override;
    bool setSourceFolder(IString* folder) override;

    // Sets no listeners: for nodes made outside a tree and for the root of a
    // project, which shares its project's list.
    void attachListeners(std::shared_ptr<ProjectListeners> listeners);
    // Tells the listeners that a value of this node changed.
    void notifyValueChanged(int32_t what);

private:
    // The 103 face: shares the node's count and queries.
    class CSourceFace final : public IFilesystemObjectCreator {
    public:
        explicit CSourceFace(CProjectNode& node) : m_node(node) {}
        int32_t AddRef() override { return m_node.AddRef(); }
        int32_t Release() override { return m_node.Release(); }
        bool QueryInterface(int32_t id, void** out) override { return m_node.QueryInterface(id, out); }
        // A new locator (31) over the source URL, or null without a source.
        IInterface* getSource() override;

    private:
        ~CSourceFace() override = default;
        friend class CProjectNode;
        CProjectNode& m_node;
    };

    CProjectNode(int32_t kind, IString* name, IString* source, int64_t size,
                 std::shared_ptr<ProjectListeners> listeners);
    ~CProjectNode();

    bool isDirectory() const { return m_kind == 0; }
    // The child that is this node, or null; nodes of other trees do not match.
    CProjectNode* childOf(IProjectNode* node);
    bool nameTaken(IString* name);
    // The children by both of their names, so that a directory of many
    // children finds a name without walking them all.
    void indexChild(CProjectNode* child);
    void unindexChild(CProjectNode* child);
    // Whether this node is the directory or lies below it.
    bool isInside(const CProjectNode* directory) const;
    IProjectNode* adopt(CProjectNode* child);

    int32_t m_refCount = 1;
    const int32_t m_kind;
    IString* m_names[2] = {nullptr, nullptr};
    IString* m_source = nullptr;
    IString* m_sourceFolder = nullptr;
    int64_t m_dataSize = 0;
    EngineTime m_times[3] = {};
    uint8_t m_flag = 0;
    CProjectNode* m_parent = nullptr;
    std::vector<CProjectNode*> m_children;
    std::unordered_multimap<std::string, CProjectNode*> m_childrenByName;
    std::shared_ptr<ProjectListeners> m_listeners;
    CSourceFace m_sourceFace{*this};
};

}  // namespace vlmx::engine
