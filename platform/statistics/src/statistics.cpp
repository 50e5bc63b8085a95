/*
 * Keeps one process-wide pair of JSON value stores behind a mutex: the root store over
 * statistics.json and the product's sub-store inside it. stats_init first drops any open stores,
 * then picks the folder, creates it and opens both stores; any failure leaves both null, so every
 * later call returns early. stats_add and stats_set go through change, which checks the name,
 * edits the product store and flushes the root, so each change reaches the file at once. stats_get
 * reads under the same lock and turns any failure into 0.
 */
#include "statistics/statistics.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "peru/CJsonValueStore.h"
#include "peru/CURI.h"
#include "peru/IValueStore.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace {

// Access mode passed both when opening the file store and when taking the product's sub-store.
constexpr int32_t READ_WRITE = 3;

struct Statistics {
    std::mutex lock;  // guards everything below
    // Owns the file; null means the library is off.
    peru::P<peru::IValueStore> root;
    // Sub-store taken from root; checked by every call that reads or changes values.
    peru::P<peru::IValueStore> product;
};

Statistics& statistics() {
    static Statistics* instance = new Statistics;  // outlives every caller's static objects
    return *instance;
}

// A relative XDG_DATA_HOME is ignored. For example, with it unset and HOME=/home/u the folder is
// /home/u/.local/share/.../statistics. An empty result makes stats_init return 2.
std::string defaultFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') return std::string(dataHome) + "/corvane/statistics";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return std::string();
    return std::string(home) + "/.local/share/corvane/statistics";
}

peru::String text(const char* value) { return peru::stringFromUTF8(value); }

// Escapes the path so characters such as spaces survive in the file URI.
peru::P<peru::IURI> fileURI(const std::string& path) {
    return peru::createObject<peru::CURI>(
        __FILE__, __LINE__, "file://" + peru::CURI::escape(text(path.c_str()), peru::CURI::PATH_CHARS));
}

// Runs the change on the product's store and writes the file; 0 on success.
template <typename Change>
int32_t change(const char* name, Change apply) {
    // A null or empty name is rejected with 2 before the lock is taken.
    if (!name || !*name) return 2;
    Statistics& state = statistics();
    std::lock_guard guard(state.lock);
    // 1 while not initialised, disabled, or after a failed init or a close.
    if (!state.product) return 1;
    try {
        apply(*state.product, text(name));
        // Flushes the root, which holds every product's sub-store, so the file is current after
        // each call; any exception from the edit or the flush gives 3.
        state.root->flush();
        return 0;
    } catch (...) {
        return 3;
    }
}

} // namespace

extern "C" {

int32_t stats_init(const char* productName, bool enabled, const char* folder, const void*) {
    Statistics& state = statistics();
    std::lock_guard guard(state.lock);
    // Drops the old stores before anything else, so a failed re-init leaves the library off; the
    // sub-store is released before the root it came from.
    state.product = nullptr;
    state.root = nullptr;
    if (!enabled || !productName || !*productName) return 1;
    const std::string storeFolder = folder && *folder ? std::string(folder) : defaultFolder();
    if (storeFolder.empty()) return 2;
    std::error_code ignored;
    // Errors are ignored here; opening the store below decides the result.
    std::filesystem::create_directories(storeFolder, ignored);
    try {
        state.root = peru::createObject<peru::CJsonValueStore>(__FILE__, __LINE__,
                                                               fileURI(storeFolder + "/statistics.json"), READ_WRITE);
        state.product = state.root->getSubStore(text(productName), READ_WRITE);
        return 0;
    } catch (...) {
        // A file that does not parse is left as it is; the library stays off.
        state.product = nullptr;
        state.root = nullptr;
        return 3;
    }
}

int32_t stats_add(const char* name, int32_t count) {
    return change(name, [count](peru::IValueStore& store, const peru::String& key) {
        // A missing key reads as 0, so adding 1 and then 2 stores 3; a negative count lowers the
        // value.
        store.setInt64(key, store.getInt64(key, 0) + count);
    });
}

int32_t stats_set(const char* name, int32_t value) {
    return change(name, [value](peru::IValueStore& store, const peru::String& key) { store.setInt64(key, value); });
}

int32_t stats_sign(void) {
    Statistics& state = statistics();
    std::lock_guard guard(state.lock);
    if (!state.root) return 1;
    try {
        state.root->flush();
        return 0;
    } catch (...) {
        return 3;
    }
}

int32_t stats_get(const char* name) {
    if (!name) return 0;
    Statistics& state = statistics();
    std::lock_guard guard(state.lock);
    if (!state.product) return 0;
    try {
        // The stored 64-bit value is narrowed to int32_t.
        return int32_t(state.product->getInt64(text(name), 0));
    } catch (...) {
        return 0;
    }
}

void stats_close(void) {
    Statistics& state = statistics();
    std::lock_guard guard(state.lock);
    // No flush is needed, because every change has already been written.
    state.product = nullptr;
    state.root = nullptr;
}
}
