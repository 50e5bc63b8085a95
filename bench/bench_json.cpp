// Speed of JSON text: parsing and printing a document of about 1 MB made of
// records with strings, integers, doubles, truth values and nested arrays,
// each against nlohmann::json doing the same in the same run (counters
// ours_ms, peer_ms and ratio = ours / peer). nlohmann::json reads and writes
// UTF-8, the framework UTF-16 strings; each gets the text in its own form.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "peerComparison.h"
#include "peru/stringConv.h"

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

std::string utf8Of(const String& text) {
    const String utf8 = toUTF8String(text);
    return std::string(static_cast<const char*>(utf8.getData()), size_t(utf8->getByteLength()));
}

void jsonPrint(benchmark::State& state) {
    const P<IVariant> document = makeDocument(RECORDS);
    P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, false);
    const nlohmann::json peerDocument = nlohmann::json::parse(utf8Of(printer->printValue(document)));
    int64_t bytes = 0;
    benchPeer::againstPeer(
        state,
        [&] {
            const String text = printer->printValue(document);
            bytes += text->getLength();
            benchmark::DoNotOptimize(text.get());
        },
        [&] { benchmark::DoNotOptimize(peerDocument.dump()); });
    state.SetBytesProcessed(bytes);
}
BENCHMARK(jsonPrint)->Unit(benchmark::kMillisecond);

void jsonParse(benchmark::State& state) {
    P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, false);
    const String text = printer->printValue(makeDocument(RECORDS));
    const std::string peerText = utf8Of(text);
    benchPeer::againstPeer(
        state,
        [&] {
            CJsonParser parser;
            P<IVariant> tree = parser.parse(text);
            benchmark::DoNotOptimize(tree.get());
        },
        [&] { benchmark::DoNotOptimize(nlohmann::json::parse(peerText)); });
    state.SetBytesProcessed(state.iterations() * text->getLength());
}
BENCHMARK(jsonParse)->Unit(benchmark::kMillisecond);

} // namespace
