/*
 * Renders the manager's state to XML once, in the constructor: a system-info root with the engine
 * version and a drives list, printed tab-indented with newline breaks. getText then returns a
 * fresh engine string of that stored text on each call.
 */
#include "manager/CSystemInformation.h"

#include <tinyxml.h>

#include "core/CEngineString.h"
#include "manager/CManager.h"

namespace vlmx::engine {

CSystemInformation::CSystemInformation(CManager& manager) {
    TiXmlElement root("system-info");
    TiXmlElement engine("engine");
    engine.SetAttribute("version", kEngineVersion);
    root.InsertEndChild(engine);
    TiXmlElement drives("drives");
    // With zero drives the list is written with count 0 and no drive children.
    const int32_t count = manager.getDriveCount();
    drives.SetAttribute("count", count);
    for (int32_t index = 0; index < count; ++index) {
        // The drive's identity comes with the drive record; its place for now.
        TiXmlElement entry("drive");
        entry.SetAttribute("index", index);
        drives.InsertEndChild(entry);
    }
    root.InsertEndChild(drives);
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    root.Accept(&printer);
    m_text = printer.Str();
}

IString* CSystemInformation::getText() {
    return CEngineString::fromText(m_text.c_str(), static_cast<int32_t>(m_text.size()));
}

}  // namespace vlmx::engine
