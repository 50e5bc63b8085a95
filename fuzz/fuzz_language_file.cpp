// Feeds arbitrary bytes to the language-file reader: header and string tables,
// then walks every entry as the language manager does. Damaged input may
// only end in the reader's errors, never in a crash, a read outside the bytes
// given or an allocation the bytes do not justify.

#include <cstddef>
#include <cstdint>

#include "crv_lang/CResourceFile.h"
#include "peru/CException.h"
#include "peru/chf/CMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    chf::CMemStream* stream = new chf::CMemStream(data, static_cast<int64_t>(size));
    try {
        crv_lang::CResourceFile file;
        file.load(*stream);
        size_t units = 0;
        for (auto cursor = file.getStringTable().createCursor(); cursor.next();) {
            const crv_lang::CStringEntry& entry = cursor.current();
            units += entry.key ? entry.key->size() : 0;
            units += entry.text ? entry.text->size() : 0;
        }
        (void)units;
        (void)file.getExtraValue(u"CRV_LANG_AUTHOR");
    } catch (const peru::CException&) {
    }
    stream->release();
    return 0;
}
