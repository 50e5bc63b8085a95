// Feeds arbitrary bytes to the XML document loader as the content of a
// stream, then writes any tree it read back out and reads that again. Only
// CParseError may leave a load; deep nesting must be refused, not recursed.

#include <cstddef>
#include <cstdint>

#include "peru/CError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CParseError.h"
#include "peru/CXmlDocument.h"
#include "peru/IEnum.h"
#include "peru/createObject.h"

namespace {

void walk(peru::CXmlNode& node) {
    (void)node.getName();
    (void)node.getContent();
    peru::P<peru::IEnum> properties = node.getProperties();
    while (properties->hasMoreElements()) (void)properties->next();
    peru::P<peru::IEnum> children = node.getChildren(peru::null);
    while (children->hasMoreElements()) {
        peru::P<peru::IBase> child = children->next();
        if (auto* childNode = dynamic_cast<peru::CXmlNode*>(child.get())) walk(*childNode);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 65536) return 0;
    P<CMemoryIOStream> input = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    input->write(data, static_cast<int32_t>(size));
    input->seekFromBegin(0);
    P<CXmlDocument> document =
        createObject<CXmlDocument>(__FILE__, __LINE__, String("utf-8"), String("1.0"));
    try {
        document->load(input);
    } catch (const CParseError&) {
        return 0;
    }
    P<CXmlNode> root = document->getRootElement();
    if (!root) return 0;
    walk(*root);
    (void)root->clone();

    P<CMemoryIOStream> output = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    try {
        document->save(output);
    } catch (const CError&) {
        return 0;
    }
    output->seekFromBegin(0);
    P<CXmlDocument> reloaded =
        createObject<CXmlDocument>(__FILE__, __LINE__, String("utf-8"), String("1.0"));
    try {
        reloaded->load(output);
    } catch (const CParseError&) {
        // Comments and CDATA are written as they are, so a tree read from
        // odd text may not read back.
    }
    return 0;
}
