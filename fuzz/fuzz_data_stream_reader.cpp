// Feeds arbitrary bytes to the data-stream reader: a nested serialised object
// (a node with typed fields, a memory block and a child of its own kind), then
// each typed read in turn until the input ends. Only the reader's own errors
// may come out.

#include <cstddef>
#include <cstdint>

#include "peru/CDataInStream.h"
#include "peru/CException.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/IMemoryBlock.h"
#include "peru/ISerializable.h"
#include "peru/createObject.h"

namespace {

using namespace peru;

class CFuzzNode : public CObject, public virtual ISerializable {
public:
    void serialize(IDataOutStream*) override {}
    bool deserialize(IDataInStream* in) override {
        (void)in->readInt64();
        (void)in->readString();
        (void)in->readWString();
        (void)in->readURI();
        P<IMemoryBlock> block = createMemoryBlock(0);
        (void)in->readSerializable(block);
        P<CFuzzNode> child = createObject<CFuzzNode>(__FILE__, __LINE__);
        (void)in->readSerializable(child);
        return true;
    }
};

void readEverything(CDataInStream* in) {
    P<CFuzzNode> root = createObject<CFuzzNode>(__FILE__, __LINE__);
    try {
        (void)in->readSerializable(root);
    } catch (const CException&) {
    }
    while (!in->isEndOfStream()) {
        try {
            switch (in->readUInt8() % 8) {
            case 0: (void)in->readDouble(); break;
            case 1: (void)in->readFloat(); break;
            case 2: (void)in->readString(); break;
            case 3: (void)in->readWString(); break;
            case 4: (void)in->readStringOrNull(); break;
            case 5: (void)in->readURI(); break;
            case 6: (void)in->readSerializable(root); break;
            default: (void)in->readInt16(); break;
            }
        } catch (const CException&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    // The block holds exactly the input, so a read past it shows.
    P<IMemoryBlock> block = createObject<CMemoryBlock>(__FILE__, __LINE__, static_cast<int32_t>(size),
                                                       size ? data : nullptr);
    P<CDataInStream> in = createObject<CDataInStream>(__FILE__, __LINE__, createMemoryIOStream(block));
    readEverything(in);
    return 0;
}
