#pragma once
// The open, save and folder dialogs behind one interface: headless, every
// request is cancelled; the wx back end installs real dialogs; tests install
// a TestResponder that answers from a queue and keeps the requests.

#include <deque>
#include <string>
#include <vector>

#include <win32/types.h>

namespace win32::dialogs {

struct FileFilter {
    std::u16string description;
    // "*.iso;*.img"
    std::u16string patterns;
};

struct FileRequest {
    HWND owner = nullptr;
    std::u16string title;
    std::u16string folder;
    std::u16string fileName;
    std::vector<FileFilter> filters;
    int filterIndex = 0;
    std::u16string defaultExtension;
    bool multipleFiles = false;
    bool mustExist = true;
    bool confirmOverwrite = true;
};

struct FolderRequest {
    HWND owner = nullptr;
    std::u16string title;
    std::u16string folder;
};

struct Answer {
    bool accepted = false;
    std::vector<std::u16string> paths;
    int filterIndex = 0;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual Answer openFile(const FileRequest& request) = 0;
    virtual Answer saveFile(const FileRequest& request) = 0;
    virtual Answer chooseFolder(const FolderRequest& request) = 0;
};

// Null restores the headless dialogs. The dialogs must outlive their installation.
void setDialogs(IDialogs* dialogs);
IDialogs& getDialogs();

// Answers from a queue (an empty queue cancels) and records every request;
// installs itself for its lifetime.
class TestResponder : public IDialogs {
public:
    enum class Kind { Open, Save, Folder };
    struct Request {
        Kind kind;
        FileRequest file;
        FolderRequest folder;
    };

    TestResponder();
    ~TestResponder() override;
    TestResponder(const TestResponder&) = delete;
    TestResponder& operator=(const TestResponder&) = delete;

    void queue(Answer answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<Request>& requests() const { return m_requests; }

    Answer openFile(const FileRequest& request) override;
    Answer saveFile(const FileRequest& request) override;
    Answer chooseFolder(const FolderRequest& request) override;

private:
    Answer next();

    IDialogs* m_previous;
    std::deque<Answer> m_answers;
    std::vector<Request> m_requests;
};

} // namespace win32::dialogs
