#pragma once
#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/INode.h"
#include "vlmx/IString.h"

// A node shown under another name: every operation goes to the node, except
// that getName answers the given name. The walker shows a candidate that waits
// under a free name to the feedback under the name it will carry.
class CNamedNodeView final : public vlmx::CInterface_Impl<vlmx::INode, vlmx::INode::kId> {
public:
    // Takes a reference on both.
    CNamedNodeView(vlmx::INode* node, vlmx::IString* name) : m_node(node), m_name(name) {
        m_node->AddRef();
        m_name->AddRef();
    }

    vlmx::IDirectory* getParent() override { return m_node->getParent(); }
    uint8_t getFlag() override { return m_node->getFlag(); }
    void setFlag(uint8_t flag) override { m_node->setFlag(flag); }
    vlmx::IString* getName() override {
        m_name->AddRef();
        return m_name;
    }
    int64_t getDataSize() override { return m_node->getDataSize(); }
    int64_t getTotalSize() override { return m_node->getTotalSize(); }
    vlmx::EngineTime* getTime(vlmx::EngineTime* out, int32_t kind) override { return m_node->getTime(out, kind); }
    int32_t reserved8() override { return m_node->reserved8(); }
    bool rename(vlmx::IString*) override { return false; }
    bool setTime(int32_t kind, const vlmx::EngineTime* time) override { return m_node->setTime(kind, time); }

private:
    ~CNamedNodeView() override {
        m_name->Release();
        m_node->Release();
    }

    vlmx::INode* m_node;
    vlmx::IString* m_name;
};
