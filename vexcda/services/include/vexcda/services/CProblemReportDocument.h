#pragma once
// The application's report log: an XML document into which the program
// writes log lines, errors, named values, message boxes and named process
// sections as it runs; it becomes part of problem and crash reports. Every
// operation takes the document's lock, so any thread may write.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <mfc/CString.h>

class CFile;
class TiXmlElement;

namespace peru {
class CException;
}

// What the report's header says of the program; the application fills it.
struct CProblemReportHeader {
    std::string product;
    std::string version;
    std::string language;
    std::string programFolder;
    std::string logFolder;
    std::string operatingSystem;
};

class CProblemReportDocument {
public:
    // A process section before it is pushed: its type, begin time and id are
    // set; callers add attributes of their own.
    class CProcessElement {
    public:
        void SetAttribute(const std::string& name, const std::string& value);
        const std::vector<std::pair<std::string, std::string>>& Attributes() const { return m_attributes; }

    private:
        friend class CProblemReportDocument;
        std::vector<std::pair<std::string, std::string>> m_attributes;
    };

    // Told of every message box entry (entry name, caption, text).
    using MessageBoxListener = std::function<void(const std::string&, const CString&, const CString&)>;

    CProblemReportDocument();
    ~CProblemReportDocument();
    CProblemReportDocument(const CProblemReportDocument&) = delete;
    CProblemReportDocument& operator=(const CProblemReportDocument&) = delete;

    // A new empty report; the attached text log and the listener stay.
    void Reset();

    // An "app-process" section of the type with the begin time now and the
    // next running id; PushElement opens it below the current section.
    CProcessElement MakeProcessElement(const char* type);
    void PushElement(const CProcessElement& process);
    // Closes the innermost open section of the type (end time now), and the
    // sections still open inside it; nothing when none of the type is open.
    void EndProcess(const char* type);

    void AddLog(const char* text);
    void AddLog(const CString& text);
    void AddError(const char* text);
    void AddError(const CString& text);
    void AddLogValue(const CString& name, const CString& value);
    // An error entry for the exception's message, with the details (the
    // error's XML text) when given.
    void AddException(const std::exception& error, const char* details);
    // An entry of that name with the caption, the text (line breaks as
    // "<br />") and the time; the listener is told first. Without a name the
    // entry is the message boxes' own "messsagebox".
    void AddMessageBox(const char* entryName, const CString& caption, const CString& text);
    // An error entry: the text, " - Windows Error: (", the code, ") " and
    // the code's system message.
    void AddWindowsError(const CString& text, uint32_t errorCode);
    // An error entry for the framework's exception: its title and message.
    void AddPeruException(const peru::CException& error);
    // A copy of the element below the current section.
    void AddEntry(const TiXmlElement& element);

    // "system-info" and "logfile-info" children of the report root, replaced
    // by id; text that does not parse is kept in an "invalid-..." element.
    void SetSystemInfo(const std::string& xmlText, const std::string& id, bool wrap);
    void SetLogfileInfo(const std::string& xmlText, const std::string& id, bool wrap);

    // Every entry from now on is also written as a line to the text file at
    // the path (appended); false when it cannot be opened.
    bool AttachTextLog(const CString& path);
    void SetMessageBoxListener(MessageBoxListener listener);

    // The header the next BuildReport writes.
    void SetReportHeader(const CProblemReportHeader& header);
    // Writes the "report-header" element (the first child of the report
    // root, replaced on every build): product, version, language, folders,
    // the report form's description and title, and the build time.
    void BuildReport(const CString& description, const CString& title);
    // Writes the whole report as XML (UTF-8, with its declaration) into the
    // open file; false when the file refuses the bytes.
    bool WriteTo(CFile& file) const;

    // The whole document as XML text (UTF-8).
    std::string GetXmlText() const;

private:
    struct Document;

    void appendEntry(const char* name, const std::string& text,
                     const std::vector<std::pair<std::string, std::string>>& attributes);
    void setInfo(const char* elementName, const std::string& xmlText, const std::string& id, bool wrap);

    mutable std::recursive_mutex m_lock;  // guards everything below
    std::unique_ptr<Document> m_document;
    int m_nextProcessId = 1;
    MessageBoxListener m_listener;
    CProblemReportHeader m_header;
};
