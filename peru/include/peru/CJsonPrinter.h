#pragma once
// Turns a tree of variants back into JSON text: objects with their keys in
// the map's order, compact ({"a":1}) or pretty (one entry a line, indented
// with tabs). Doubles are written so that they read back as the same double.
//
//   String text = createObject<CJsonPrinter>(__FILE__, __LINE__, false)->printValue(tree);

#include <string>

#include "peru/CObject.h"
#include "peru/IVariant.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CJsonPrinter : public CObject {
public:
    explicit CJsonPrinter(bool pretty);
    ~CJsonPrinter() override;

    CJsonPrinter(const CJsonPrinter&) = delete;
    CJsonPrinter& operator=(const CJsonPrinter&) = delete;

    // The JSON text of the variant and everything below it; empty for a null
    // pointer or a variant of a kind JSON has no form for.
    String printValue(const P<IVariant>& value);

private:
    void print(const IVariant* value, std::u16string& out);
    void openContainer(char16_t bracket, std::u16string& out);
    void beginEntry(bool first, std::u16string& out);
    void closeContainer(char16_t bracket, std::u16string& out);

    const bool m_pretty;
    std::u16string m_indentation;
    std::u16string m_scratch; // the UTF-16 units of a string being printed
};

} // namespace peru
