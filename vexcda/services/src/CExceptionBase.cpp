/*
 * Keeps an exception's texts by key, and its details as tab-indented XML text.
 */
#include "vexcda/services/CExceptionBase.h"

#include <tinyxml.h>

CExceptionBase::~CExceptionBase() = default;

std::u16string CExceptionBase::GetText(const char* key) {
    if (key) {
        // Lookups add empty entries for unknown keys; an empty text falls back to the entry under
        // the empty key.
        const std::u16string& text = m_texts[key];
        if (!text.empty()) return text;
    }
    return m_texts[""];
}

void CExceptionBase::SetDetailsFromXml(const TiXmlNode& node) {
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    node.Accept(&printer);
    m_details = printer.Str();
}
