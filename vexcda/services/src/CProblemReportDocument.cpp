/*
 * Builds a problem report as an XML tree whose root holds a report log, optional system and
 * logfile sections, and a header made by BuildReport. Log, error and message-box entries go into
 * the innermost open process element. Processes are made by MakeProcessElement, opened by
 * PushElement and closed by EndProcess, so entries nest under them. Each change can be mirrored as
 * a line in an attached text log. Every public operation holds m_lock, and GetXmlText or WriteTo
 * print the whole tree.
 */
#include "vexcda/services/CProblemReportDocument.h"

#include <tinyxml.h>

#include <cstdio>
#include <fstream>

#include <mfc/CFile.h>

#include "peru/CException.h"
#include "peru/win32/win32Errors.h"
#include "vexcda/services/GetUtcTimeText.h"
#include "vexcda/services/textConversion.h"

namespace {

constexpr const char* ROOT_NAME = "problem-report";
constexpr const char* LOG_NAME = "report-log";
constexpr const char* PROCESS_NAME = "app-process";
constexpr const char* HEADER_NAME = "report-header";

// Each CRLF pair, lone CR or lone LF becomes a single "<br />"; for example "a\r\nb\rc" becomes
// "a<br />b<br />c".
std::string withHtmlBreaks(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += "<br />";
        } else if (text[i] == '\n') {
            result += "<br />";
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

// The XML document owns all elements. The open list only points into the tree, so its entries
// become invalid when reset clears the document.
struct CProblemReportDocument::Document {
    TiXmlDocument xml;
    TiXmlElement* root = nullptr;
    // The open sections, outermost first; the first is the log element itself.
    std::vector<TiXmlElement*> open;
    std::ofstream textLog;

    Document() { reset(); }

    // Clearing deletes all earlier entries and sections. The open list restarts with just the log
    // element, which EndProcess never removes.
    void reset() {
        xml.Clear();
        root = xml.LinkEndChild(new TiXmlElement(ROOT_NAME))->ToElement();
        open.assign(1, root->LinkEndChild(new TiXmlElement(LOG_NAME))->ToElement());
    }
    TiXmlElement* current() { return open.back(); }
};

// An existing attribute is overwritten in place, so names stay unique and keep their first
// insertion order.
void CProblemReportDocument::CProcessElement::SetAttribute(const std::string& name, const std::string& value) {
    for (auto& attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

CProblemReportDocument::CProblemReportDocument() : m_document(std::make_unique<Document>()) {}

CProblemReportDocument::~CProblemReportDocument() = default;

void CProblemReportDocument::Reset() {
    std::lock_guard guard(m_lock);
    m_document->reset();
    // Process ids restart at 1 with each new report.
    m_nextProcessId = 1;
}

// Only builds the attribute set; nothing enters the tree until PushElement. The id comes from a
// counter that advances under the lock, so each process in a report gets a distinct id.
CProblemReportDocument::CProcessElement CProblemReportDocument::MakeProcessElement(const char* type) {
    std::lock_guard guard(m_lock);
    CProcessElement process;
    process.SetAttribute("type", type ? type : "");
    process.SetAttribute("id", std::to_string(m_nextProcessId++));
    process.SetAttribute("begin-time", GetUtcTimeText());
    return process;
}

void CProblemReportDocument::PushElement(const CProcessElement& process) {
    std::lock_guard guard(m_lock);
    auto* element = new TiXmlElement(PROCESS_NAME);
    for (const auto& [name, value] : process.Attributes()) element->SetAttribute(name, value);
    // The new process becomes a child of the current section and then the current section itself,
    // so later entries nest inside it.
    m_document->open.push_back(m_document->current()->LinkEndChild(element)->ToElement());
    if (m_document->textLog.is_open()) {
        const char* type = element->Attribute("type");
        m_document->textLog << GetUtcTimeText() << " begin " << (type ? type : "") << '\n' << std::flush;
    }
}

// Searches from the innermost open process outward, skipping the log element at index 0. With open
// = [log, A, B, C], ending B's type gives B and C the same end-time and leaves [log, A]. With no
// match nothing changes and no text-log line is written.
void CProblemReportDocument::EndProcess(const char* type) {
    std::lock_guard guard(m_lock);
    const std::string wanted = type ? type : "";
    auto& open = m_document->open;
    for (size_t index = open.size(); index-- > 1;) {
        const char* openType = open[index]->Attribute("type");
        if (!openType || wanted != openType) continue;
        const std::string now = GetUtcTimeText();
        for (size_t inner = index; inner < open.size(); ++inner) open[inner]->SetAttribute("end-time", now);
        open.resize(index);
        if (m_document->textLog.is_open()) m_document->textLog << now << " end " << wanted << '\n' << std::flush;
        return;
    }
}

void CProblemReportDocument::appendEntry(const char* name, const std::string& text,
                                         const std::vector<std::pair<std::string, std::string>>& attributes) {
    std::lock_guard guard(m_lock);
    const std::string now = GetUtcTimeText();
    auto* element = new TiXmlElement(name);
    element->SetAttribute("time", now);
    for (const auto& [attributeName, value] : attributes) element->SetAttribute(attributeName, value);
    // An empty text adds no text node, so the element stays empty and carries only its attributes.
    if (!text.empty()) element->LinkEndChild(new TiXmlText(text));
    m_document->current()->LinkEndChild(element);
    if (!m_document->textLog.is_open()) return;
    m_document->textLog << now << ' ' << name;
    // The text-log line reads time, entry name, then name=value pairs, then ": " and the text.
    for (const auto& [attributeName, value] : attributes) m_document->textLog << ' ' << attributeName << "=" << value;
    m_document->textLog << ": " << text << '\n' << std::flush;
}

void CProblemReportDocument::AddLog(const char* text) { appendEntry("log", text ? text : "", {}); }

void CProblemReportDocument::AddLog(const CString& text) { appendEntry("log", ToUtf8(text), {}); }

void CProblemReportDocument::AddError(const char* text) { appendEntry("ERROR", text ? text : "", {}); }

void CProblemReportDocument::AddError(const CString& text) { appendEntry("ERROR", ToUtf8(text), {}); }

void CProblemReportDocument::AddLogValue(const CString& name, const CString& value) {
    appendEntry("log", std::string(), {{"name", ToUtf8(name)}, {"value", ToUtf8(value)}});
}

void CProblemReportDocument::AddException(const std::exception& error, const char* details) {
    std::vector<std::pair<std::string, std::string>> attributes;
    if (details && *details) attributes.emplace_back("details", details);
    appendEntry("ERROR", error.what(), attributes);
}

void CProblemReportDocument::AddMessageBox(const char* entryName, const CString& caption, const CString& text) {
    const std::string name = entryName && *entryName ? entryName : "messsagebox";
    MessageBoxListener listener;
    {
        // The listener is copied under the lock but runs without it, and it is told of the message
        // box before the entry is added.
        std::lock_guard guard(m_lock);
        listener = m_listener;
    }
    if (listener) listener(name, caption, text);
    appendEntry(name.c_str(), withHtmlBreaks(ToUtf8(text)), {{"caption", ToUtf8(caption)}});
}

void CProblemReportDocument::AddWindowsError(const CString& text, uint32_t errorCode) {
    const CString systemText = FromPeruString(peru::win32::getSystemErrorText(errorCode));
    CString entry = text;
    // For example, "Open failed" with code 5 becomes "Open failed - Windows Error: (5) " followed
    // by the system's text for that code.
    entry.AppendFormat(u" - Windows Error: (%u) %s", errorCode, systemText.GetString());
    AddError(entry);
}

void CProblemReportDocument::AddPeruException(const peru::CException& error) {
    const std::string title = ToUtf8(FromPeruString(error.getTitle()));
    std::vector<std::pair<std::string, std::string>> attributes;
    if (!title.empty()) attributes.emplace_back("title", title);
    appendEntry("ERROR", ToUtf8(FromPeruString(error.getMessage())), attributes);
}

// Inserts a copy of the element into the current section, with no time attribute and no text-log
// line.
void CProblemReportDocument::AddEntry(const TiXmlElement& element) {
    std::lock_guard guard(m_lock);
    m_document->current()->InsertEndChild(element);
}

// Invalid XML is kept as text in an "invalid-" element, for example "invalid-system-info". With
// wrap, the parsed root goes inside the named element; without it, the root itself is renamed. The
// result always carries the given id.
void CProblemReportDocument::setInfo(const char* elementName, const std::string& xmlText, const std::string& id,
                                     bool wrap) {
    std::lock_guard guard(m_lock);
    TiXmlDocument parsed;
    parsed.Parse(xmlText.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* parsedRoot = parsed.Error() ? nullptr : parsed.RootElement();
    TiXmlElement result(elementName);
    if (!parsedRoot) {
        result = TiXmlElement((std::string("invalid-") + elementName).c_str());
        result.LinkEndChild(new TiXmlText(xmlText));
    } else if (wrap) {
        result.InsertEndChild(*parsedRoot);
    } else {
        // The section is of its kind whatever the text's root is called, so
        // the next build finds it by its id.
        result = *parsedRoot;
        result.SetValue(elementName);
    }
    result.SetAttribute("id", id);
    // A section of the id replaces the earlier one, valid or kept as text.
    const std::string invalidName = std::string("invalid-") + elementName;
    TiXmlElement* root = m_document->root;
    // Only direct children of the root are searched, and the first one with the same kind and id
    // is replaced.
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* childId = child->Attribute("id");
        if ((child->ValueStr() == elementName || child->ValueStr() == invalidName) && childId && id == childId) {
            root->ReplaceChild(child, result);
            return;
        }
    }
    root->InsertEndChild(result);
}

void CProblemReportDocument::SetSystemInfo(const std::string& xmlText, const std::string& id, bool wrap) {
    setInfo("system-info", xmlText, id, wrap);
}

void CProblemReportDocument::SetLogfileInfo(const std::string& xmlText, const std::string& id, bool wrap) {
    setInfo("logfile-info", xmlText, id, wrap);
}

bool CProblemReportDocument::AttachTextLog(const CString& path) {
    std::lock_guard guard(m_lock);
    if (m_document->textLog.is_open()) m_document->textLog.close();
    // Lines are appended to an existing file. A failed open leaves no text log, so later entries
    // go only into the XML.
    m_document->textLog.open(ToUtf8(path), std::ios::out | std::ios::app);
    return m_document->textLog.is_open();
}

void CProblemReportDocument::SetMessageBoxListener(MessageBoxListener listener) {
    std::lock_guard guard(m_lock);
    m_listener = std::move(listener);
}

void CProblemReportDocument::SetReportHeader(const CProblemReportHeader& header) {
    std::lock_guard guard(m_lock);
    m_header = header;
}

// Header fields become child elements with text, from the stored header plus the given title and
// description. An existing header is replaced; otherwise the header is inserted before the first
// child so it prints first.
void CProblemReportDocument::BuildReport(const CString& description, const CString& title) {
    std::lock_guard guard(m_lock);
    TiXmlElement header(HEADER_NAME);
    header.SetAttribute("time", GetUtcTimeText());
    const std::pair<const char*, std::string> fields[] = {
        {"product", m_header.product},
        {"version", m_header.version},
        {"language", m_header.language},
        {"os", m_header.operatingSystem},
        {"program-folder", m_header.programFolder},
        {"log-folder", m_header.logFolder},
        {"title", ToUtf8(title)},
        {"description", ToUtf8(description)},
    };
    for (const auto& [name, value] : fields) {
        TiXmlElement field(name);
        field.LinkEndChild(new TiXmlText(value));
        header.InsertEndChild(field);
    }
    TiXmlElement* root = m_document->root;
    if (TiXmlElement* old = root->FirstChildElement(HEADER_NAME)) {
        root->ReplaceChild(old, header);
    } else if (root->FirstChild()) {
        root->InsertBeforeChild(root->FirstChild(), header);
    } else {
        root->InsertEndChild(header);
    }
}

// Prepends the XML declaration. A file error thrown as an MFC exception pointer is deleted and
// reported as false.
bool CProblemReportDocument::WriteTo(CFile& file) const {
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n" + GetXmlText();
    try {
        file.Write(text.data(), static_cast<UINT>(text.size()));
        return true;
    } catch (CException* error) {
        error->Delete();
        return false;
    }
}

std::string CProblemReportDocument::GetXmlText() const {
    std::lock_guard guard(m_lock);
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    m_document->xml.Accept(&printer);
    return printer.Str();
}
