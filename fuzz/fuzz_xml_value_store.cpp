// Feeds arbitrary bytes to the XML value store as the content of a stream,
// reads every value and sub-store in both layouts, writes the store out and
// reads that again. Only CParseError may leave; the rewritten text must parse.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "peru/CMemoryIOStream.h"
#include "peru/CParseError.h"
#include "peru/CXmlValueStore.h"
#include "peru/IString.h"
#include "peru/createObject.h"

namespace {

// Bounds recursion into sub-stores, so a deeply nested document stops at sixteen levels instead of
// exhausting the stack.
constexpr int MAX_DEPTH = 16;

peru::String nextName(peru::IConstEnum& names) {
    peru::PC<peru::IBase> entry = names.nextConst();
    // An entry that is not an IString reaches the String constructor as a null pointer, since the
    // dynamic_cast fails.
    return peru::String(const_cast<peru::IString*>(dynamic_cast<const peru::IString*>(entry.get())));
}

void walk(peru::IValueStore& store, int depth) {
    using namespace peru;
    P<IConstEnum> values = store.getValueNames();
    while (values->hasMoreElements()) {
        const String name = nextName(*values);
        (void)store.getString(name, String(""));
        (void)store.getBool(name, false);
        (void)store.loadBinary(name);
        // Text that is not a number may raise CParseError from the numeric getters; it is caught
        // per value so the remaining names are still read.
        try {
            (void)store.getInt64(name, 0);
        } catch (const CParseError&) {
        }
        try {
            (void)store.getDouble(name, 0);
        } catch (const CParseError&) {
        }
    }
    // Values at the depth limit are still read; only the sub-stores below it are skipped.
    if (depth >= MAX_DEPTH) return;
    P<IConstEnum> subStores = store.getSubStoreNames();
    while (subStores->hasMoreElements()) {
        const String name = nextName(*subStores);
        (void)store.getString(name, String(""));
        if (P<IValueStore> subStore = store.getSubStore(name, 1)) walk(*subStore, depth + 1);
    }
}

peru::P<peru::CMemoryIOStream> streamOf(const void* data, size_t size) {
    using namespace peru;
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    // The int32 cast cannot truncate because the entry point rejects inputs over 65536 bytes; the
    // rewind lets the reader start at the first byte.
    stream->write(data, static_cast<int32_t>(size));
    stream->seekFromBegin(0);
    return stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 65536) return 0;
    P<CXmlValueStore> store;
    try {
        store = createObject<CXmlValueStore>(__FILE__, __LINE__, streamOf(data, size));
    } catch (const CParseError&) {
        return 0;
    }
    walk(*store, 0);
    // The same parsed store is walked a second time with attributes switched off, so both layouts
    // are read.
    store->setUseAttributes(false);
    walk(*store, 0);

    P<CMemoryIOStream> output = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    store->writeTo(output, true);
    P<IMemoryBlock> written = output->getMemoryBlock();
    try {
        // Only the parse is checked; the store built from the rewritten text is discarded at once.
        createObject<CXmlValueStore>(__FILE__, __LINE__,
                                     streamOf(written->getData(), size_t(written->getSize())));
    } catch (const CParseError&) {
        // Text the store wrote itself must parse again, so a failure aborts and the fuzzer records
        // the input as a crash.
        std::abort();
    }
    return 0;
}
