// Speed of JSON text: parsing and printing a document of about 1 MB made of
// records with strings, integers, doubles, truth values and nested arrays.

#include <benchmark/benchmark.h>

#include <string>

#include "peru/CJsonParser.h"
#include "peru/CJsonPrinter.h"
#include "peru/CVariantArray.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantMap.h"
#include "peru/createObject.h"

namespace {

using namespace peru;

P<IVariant> makeDocument(int records) {
    P<CVariantArray> list = createObject<CVariantArray>(__FILE__, __LINE__);
    for (int i = 0; i < records; ++i) {
        P<CVariantMap> record = newVariantMap(__FILE__, __LINE__);
        record->setString(String("name"), String(("track \"" + std::to_string(i) + "\" \xC3\xA9t\xC3\xA9").c_str()));
        record->setInt64(String("id"), i * 7919LL);
        record->setDouble(String("gain"), i / 3.0);
        record->setBool(String("enabled"), i % 2 == 0);
        P<CVariantArray> marks = createObject<CVariantArray>(__FILE__, __LINE__);
        for (int m = 0; m < 4; ++m) marks->add(createObject<CVariantInt64>(__FILE__, __LINE__, m * 1000LL + i));
        record->set(String("marks"), marks);
        list->add(record);
    }
    P<CVariantMap> root = newVariantMap(__FILE__, __LINE__);
    root->set(String("records"), list);
    return root;
}

// About 100 bytes a record in the compact form.
constexpr int RECORDS = 10000;

void jsonPrint(benchmark::State& state) {
    const P<IVariant> document = makeDocument(RECORDS);
    P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, false);
    int64_t bytes = 0;
    for (auto _ : state) {
        const String text = printer->printValue(document);
        bytes += text->getLength();
        benchmark::DoNotOptimize(text.get());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(jsonPrint)->Unit(benchmark::kMillisecond);

void jsonParse(benchmark::State& state) {
    P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, false);
    const String text = printer->printValue(makeDocument(RECORDS));
    for (auto _ : state) {
        CJsonParser parser;
        P<IVariant> tree = parser.parse(text);
        benchmark::DoNotOptimize(tree.get());
    }
    state.SetBytesProcessed(state.iterations() * text->getLength());
}
BENCHMARK(jsonParse)->Unit(benchmark::kMillisecond);

} // namespace
