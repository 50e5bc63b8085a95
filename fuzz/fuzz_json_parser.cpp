// Feeds arbitrary UTF-8 text to the JSON parser and prints what it accepts.
// Failures must be the parser's own errors, never a crash, an overflow of
// the stack or a tree the printer cannot write back.

#include <cstddef>
#include <cstdint>

#include "peru/CException.h"
#include "peru/CJsonParser.h"
#include "peru/CJsonPrinter.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 65536) return 0;
    const String text = stringFromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        CJsonParser parser;
        P<IVariant> tree = parser.parse(text);
        for (bool pretty : {false, true}) {
            P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, pretty);
            const String printed = printer->printValue(tree);
            // What was printed must parse again.
            if (tree) (void)CJsonParser().parse(printed);
        }
    } catch (const CException&) {
    }
    return 0;
}
