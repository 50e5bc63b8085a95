#pragma once

#include "ImageOperations.h"
#include "LuaSandbox.h"

#include <zep.h>

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zep {

struct EngineSettings {
    // Worker threads of the instance's pool; 0: one per hardware thread.
    unsigned workerCount = 0;
    LuaLimits limits;
};

// The instance behind a handle of the exported interface: one interpreter,
// the lock that serialises work on it, the status queue, the operations log
// with its subscriber, and the image operations with their worker pool.
// Failures are raised as ZEPLuaException, ZEPImageException or standard
// exceptions; the exported functions turn them into status codes.
class CorrectionEngine {
public:
    static constexpr std::size_t kQueueLimit = 50;

    explicit CorrectionEngine(const EngineSettings& settings = {});
    ~CorrectionEngine();
    CorrectionEngine(const CorrectionEngine&) = delete;
    CorrectionEngine& operator=(const CorrectionEngine&) = delete;

    // Compile and run a script, then define the operations. The profiles it
    // declares become callable with registerProfiles.
    void loadString(const char* source);
    void loadScript(const char* path);
    void registerProfiles();
    // Checks the image arguments as ZEP_execute takes them and runs the profile
    // over the pixels.
    void execute(const char* profile, std::uint8_t* pixels, int width, int height, int channels, int bitsPerChannel);
    void runProfile(const char* name, const ZEP_ImageArgument& image);
    void callFunction(const char* name, const ZEP_Argument* arguments, int count);
    // Defines _lua_operations_userdata and the Lua functions of the operations.
    void registerOperations();

    void subscribe(ZEP_OperationsLogCallback callback, void* userData);
    // Appends prefix + text to the status queue; a failure to record is dropped.
    void recordStatus(std::string_view prefix, std::string_view text) noexcept;
    // Called by the bindings while a run holds the lock.
    void logOperation(const std::string& line);
    // "" before the first failure.
    const char* newestStatus();
    std::size_t statusCount();

    ImageOperations& operations() { return operations_; }
    lua_State* luaState() const { return sandbox_.state(); }
    // The image that "ptr" of an image table names: one of the images of the run
    // under way (the image of ZEP_execute or one of ZEP_call's image arguments),
    // null for anything else. "ptr" holds a token the instance hands out once,
    // so a table kept from an earlier run never names a later image.
    Image* liveImage(const void* token) const;

private:
    class LiveImages;

    lua_State* requireState();
    void runChunk(const char* text, const std::string& failurePrefix);
    void defineOperations();

    std::mutex lock_;
    std::deque<std::string> statusQueue_;    // guarded by lock_
    std::deque<std::string> operationsLog_;  // written by the run that holds lock_
    bool subscribed_ = false;
    ZEP_OperationsLogCallback logCallback_ = nullptr;
    void* logUserData_ = nullptr;
    ImageOperations operations_;
    std::vector<std::pair<const void*, Image*>> liveImages_;  // guarded by lock_
    std::uintptr_t imageTokens_ = 0;                          // guarded by lock_
    LuaSandbox sandbox_;
};

}  // namespace zep
