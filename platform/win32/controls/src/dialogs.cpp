// The open, save and folder dialogs: headless ones that cancel, and the
// test responder.

#include <win32/dialogs.h>

#include <atomic>

namespace win32::dialogs {

namespace {

// Each request gets a default-constructed Answer, so callers behave as if the user dismissed the
// dialog whenever no other implementation is installed.
class HeadlessDialogs : public IDialogs {
public:
    Answer openFile(const FileRequest&) override { return Answer{}; }
    Answer saveFile(const FileRequest&) override { return Answer{}; }
    Answer chooseFolder(const FolderRequest&) override { return Answer{}; }
};

HeadlessDialogs g_headless;
// Null makes getDialogs fall back to g_headless. The pointer is atomic so setDialogs and
// getDialogs can run on different threads without a data race on it.
std::atomic<IDialogs*> g_dialogs{nullptr};

} // namespace

void setDialogs(IDialogs* dialogs) { g_dialogs.store(dialogs); }

IDialogs& getDialogs() {
    IDialogs* installed = g_dialogs.load();
    return installed ? *installed : g_headless;
}

// Saves whatever was installed before and installs this object. The destructor reinstalls the
// saved one, so nested responders unwind correctly when destroyed in reverse order of creation.
TestResponder::TestResponder() : m_previous(g_dialogs.load()) { setDialogs(this); }

TestResponder::~TestResponder() { setDialogs(m_previous); }

// Queued answers are used first in, first out. Once the queue is empty, every further request gets
// a default-constructed Answer.
Answer TestResponder::next() {
    if (m_answers.empty()) return Answer{};
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

// The request is recorded before it is answered, so a test can check every request even when no
// answer was queued.
Answer TestResponder::openFile(const FileRequest& request) {
    m_requests.push_back(Request{Kind::Open, request, {}});
    return next();
}

Answer TestResponder::saveFile(const FileRequest& request) {
    m_requests.push_back(Request{Kind::Save, request, {}});
    return next();
}

Answer TestResponder::chooseFolder(const FolderRequest& request) {
    m_requests.push_back(Request{Kind::Folder, {}, request});
    return next();
}

} // namespace win32::dialogs
