/*
 * Takes a snapshot of the running processes at construction and renders it as a system-info XML
 * section. Each process keeps its id, its parent id and its UTF-8 name.
 */
#include "vexcda/services/CProcessList.h"

#include <tinyxml.h>

#include "peru/IArray.h"
#include "peru/IProcessInformation.h"
#include "peru/ISystemInformation.h"
#include "peru/cast.h"
#include "vexcda/services/textConversion.h"

CProcessList::CProcessList() {
    try {
        peru::P<peru::IArray> processes = peru::getGlobalObject<peru::ISystemInformation>()->getProcesses();
        // A null process array ends the loop at once, and items that are not process information
        // are skipped.
        for (int i = 0; processes && i < processes->getLength(); ++i) {
            auto* process = peru::tryCast<peru::IProcessInformation>(processes->get(i));
            if (!process) continue;
            m_processes.push_back(
                {process->getProcessId(), process->getParentProcessId(), ToUtf8(FromPeruString(process->getName()))});
        }
    } catch (...) {
        // No snapshot: an empty list.
    }
}

// Produces one process element per entry, for example <process id="42" parent="1" name="sh" />,
// printed with tab indents.
std::string CProcessList::GetSystemInfoXml() const {
    TiXmlElement root("system-info");
    for (const Process& process : m_processes) {
        auto* element = new TiXmlElement("process");
        element->SetAttribute("id", std::to_string(process.id));
        element->SetAttribute("parent", std::to_string(process.parentId));
        element->SetAttribute("name", process.name);
        root.LinkEndChild(element);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    root.Accept(&printer);
    return printer.Str();
}
