#pragma once
#include <cstdint>

#include "disc_filesystems/project/IP2VNode.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IFilesystemObjectCreator.h"
#include "vlmx/IProjectNode.h"
#include "vlmx/IString.h"

class CV2PDirectory;

// What a project volume's directory knows of each child, whatever its face.
class CV2PNode {
public:
    virtual vlmx::INode* node() = 0;
    // The directory adapter, or null for a file.
    virtual CV2PDirectory* directory() { return nullptr; }
    // The project node, no reference added.
    vlmx::IProjectNode* projectNode() const { return m_projectNode; }
    void setParent(CV2PDirectory* parent) { m_parent = parent; }

protected:
    CV2PNode(vlmx::IProjectNode* projectNode, CV2PDirectory* parent) : m_projectNode(projectNode), m_parent(parent) {
        m_projectNode->AddRef();
    }
    virtual ~CV2PNode() { m_projectNode->Release(); }
    CV2PNode(const CV2PNode&) = delete;
    CV2PNode& operator=(const CV2PNode&) = delete;

    vlmx::IProjectNode* m_projectNode;
    // Not counted: the parent lists this node while it lives.
    CV2PDirectory* m_parent;
    vlmx::IInterface* m_attachment = nullptr;
};

// The parent's directory face with a reference (null for the root).
vlmx::IDirectory* directoryFaceOf(CV2PDirectory* directory);
// Files: their data size; directories: the total size of their children.
int64_t totalSizeOf(CV2PNode& node);

// A node adapter over one project node, offering `Face` (vlmx::IDirectory or
// vlmx::IFile, both vlmx::INode), the source face 103 and the project face
// 20001. The count is plain: adapters belong to the thread that owns the
// project.
template <class Face>
class TV2PNode : public Face, public CV2PNode {
public:
    int32_t AddRef() override { return ++m_refCount; }

    int32_t Release() override {
        if (--m_refCount > 0)
            return m_refCount;
        delete this;
        return 0;
    }

    bool QueryInterface(int32_t id, void** out) override {
        if (!out)
            return false;
        *out = nullptr;
        if (id == 0 || id == vlmx::INode::kId || id == Face::kId)
            *out = static_cast<Face*>(this);
        else if (id == vlmx::IFilesystemObjectCreator::kId)
            *out = &m_sourceFace;
        else if (id == IP2VNode::kId)
            *out = &m_layerFace;
        else
            *out = answerOwnQuery(id);
        if (!*out)
            return false;
        AddRef();
        return true;
    }

    vlmx::INode* node() override { return this; }

    vlmx::IDirectory* getParent() override { return directoryFaceOf(m_parent); }
    uint8_t getFlag() override { return m_projectNode->getFlag(); }
    void setFlag(uint8_t flag) override { m_projectNode->setFlag(flag); }
    vlmx::IString* getName() override { return m_projectNode->getName(0); }
    int64_t getDataSize() override { return m_projectNode->getDataSize(); }
    int64_t getTotalSize() override { return totalSizeOf(*this); }

    vlmx::EngineTime* getTime(vlmx::EngineTime* out, int32_t kind) override {
        return m_projectNode->getTime(out, kind == 0 || kind == 2 ? kind : 1);
    }

    int32_t reserved8() override { return 0; }
    bool rename(vlmx::IString* name) override { return m_projectNode->setName(-1, name); }

    bool setTime(int32_t kind, const vlmx::EngineTime* time) override {
        if (kind < 0 || kind > 2 || !time)
            return false;
        return m_projectNode->setTime(kind, time);
    }

protected:
    TV2PNode(vlmx::IProjectNode* projectNode, CV2PDirectory* parent) : CV2PNode(projectNode, parent) {}
    ~TV2PNode() override = default;

    // Further ids a kind of node answers (no reference added), or null.
    virtual void* answerOwnQuery(int32_t) { return nullptr; }

private:
    class CSourceFace final : public vlmx::IFilesystemObjectCreator {
    public:
        explicit CSourceFace(TV2PNode& node) : m_node(node) {}
        int32_t AddRef() override { return m_node.AddRef(); }
        int32_t Release() override { return m_node.Release(); }
        bool QueryInterface(int32_t id, void** out) override { return m_node.QueryInterface(id, out); }

        vlmx::IInterface* getSource() override {
            vlmx::IFilesystemObjectCreator* creator = nullptr;
            if (!m_node.m_projectNode->QueryInterface(kId, reinterpret_cast<void**>(&creator)) || !creator)
                return nullptr;
            vlmx::IInterface* source = creator->getSource();
            creator->Release();
            return source;
        }

    private:
        TV2PNode& m_node;
    };

    class CLayerFace final : public IP2VNode {
    public:
        explicit CLayerFace(TV2PNode& node) : m_node(node) {}
        int32_t AddRef() override { return m_node.AddRef(); }
        int32_t Release() override { return m_node.Release(); }
        bool QueryInterface(int32_t id, void** out) override { return m_node.QueryInterface(id, out); }

        vlmx::IProjectNode* getProjectNode() override {
            m_node.m_projectNode->AddRef();
            return m_node.m_projectNode;
        }
        vlmx::IInterface* getAttachment() override { return m_node.m_attachment; }
        void setAttachment(vlmx::IInterface* attachment) override { m_node.m_attachment = attachment; }

    private:
        TV2PNode& m_node;
    };

    int32_t m_refCount = 1;
    CSourceFace m_sourceFace{*this};
    CLayerFace m_layerFace{*this};
};
