// The characters the desktop's keyboard layout or input method gave for the
// key downs it delivered, kept per receiving thread in the order the key
// downs were posted, until TranslateMessage turns each into its characters.

#include <deque>
#include <map>
#include <mutex>

#include "internal.h"

namespace win32core {

namespace {

struct KeyCharacters {
    UINT virtualKey;
    std::u16string characters;
};

// A program that never translates its key downs would let the list grow:
// only the newest are kept.
constexpr size_t MAX_REMEMBERED = 64;

struct Remembered {
    std::mutex lock;
    std::map<DWORD, std::deque<KeyCharacters>> byThread;  // guarded by lock
};

Remembered& remembered() {
    static Remembered* instance = new Remembered;
    return *instance;
}

} // namespace

void rememberKeyCharacters(DWORD threadId, UINT virtualKey, std::u16string characters) {
    Remembered& all = remembered();
    std::lock_guard<std::mutex> guard(all.lock);
    std::deque<KeyCharacters>& list = all.byThread[threadId];
    list.push_back(KeyCharacters{virtualKey, std::move(characters)});
    if (list.size() > MAX_REMEMBERED) list.pop_front();
}

std::optional<std::u16string> takeKeyCharacters(DWORD threadId, UINT virtualKey) {
    Remembered& all = remembered();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.byThread.find(threadId);
    if (found == all.byThread.end()) return std::nullopt;
    std::deque<KeyCharacters>& list = found->second;
    // Key downs before this one that were never translated lose theirs.
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if (entry->virtualKey != virtualKey) continue;
        std::u16string characters = std::move(entry->characters);
        list.erase(list.begin(), entry + 1);
        if (list.empty()) all.byThread.erase(found);
        return characters;
    }
    return std::nullopt;
}

void forgetKeyCharacters() {
    Remembered& all = remembered();
    std::lock_guard<std::mutex> guard(all.lock);
    all.byThread.clear();
}

} // namespace win32core
