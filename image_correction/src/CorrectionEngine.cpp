/*
 * Runs the engine behind one handle: a mutex serialises script loading, profile registration,
 * profile runs and ZEP_call functions on a single sandboxed Lua state. Each step that touches the
 * interpreter runs as a protected C function through sandbox_.run, which takes a plain request
 * struct; a failure there becomes a ZEPLuaException carrying the sandbox's error text. Images
 * given to a run are first admitted into liveImages_ under fresh tokens. The image table's "ptr"
 * carries the token rather than an address, and LiveImages empties the list when the run ends.
 * Status texts and operation lines each go into a deque capped at kQueueLimit entries, and
 * operation lines also reach an optional subscriber.
 */
#include "CorrectionEngine.h"

#include "LuaBindings.h"
#include "NumericConversion.h"
#include "ZEPException.h"

#include <lua.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace zep {

// Pins the exported records to the sizes and offset the header documents, so a build with a
// different layout fails to compile.
static_assert(sizeof(ZEP_ImageArgument) == 40, "ZEP_ImageArgument is 40 bytes");
static_assert(sizeof(ZEP_Argument) == 48, "ZEP_Argument is 48 bytes");
static_assert(offsetof(ZEP_Argument, value) == 8, "the value of a ZEP_Argument starts at byte 8");

namespace {

constexpr const char* kNotInitialized = "Lua Interpreter not initialized. Do you call ZEP_create()?";
// Caps width × height × channels at 2^31 bytes.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 31;
constexpr off_t kMaxScriptBytes = off_t{16} << 20;
constexpr char kProfilePrefix[] = "profile_";
// The length excludes the terminating zero byte, so it matches the 8 characters of "profile_".
constexpr std::size_t kProfilePrefixLength = sizeof kProfilePrefix - 1;

// The checks of ZEP_execute, also applied to every image argument of ZEP_call.
void checkImage(CorrectionEngine* owner, int bitsPerChannel, int width, int height, int channels, const void* pixels) {
    // Only 8 is accepted, whatever the message lists.
    if (bitsPerChannel != 8)
        throw ZEPImageException(
            "bitsPerChannel must be positive and a multiple of 8 (e.g. 8, 16, 24, 32). "
            "Unfortunatly ZEP currently supports only 8 bits per channel",
            owner);
    if (width < 1 || height < 1)
        throw ZEPImageException("Width and Height expected to be greater than 0. Found: " + std::to_string(width) +
                                    " and " + std::to_string(height) + "\n",
                                owner);
    if (channels != 3 && channels != 4)
        throw ZEPImageException("ZEP currently supports only 3 image channels (RGB) or 4 image channels (RGBA)", owner);
    if (!pixels)
        throw ZEPImageException("ImageData is empty/null.", owner);
    // The product is taken in 64 bits so it cannot wrap. For example, 50000 × 50000 × 4 = 10^10 is
    // compared as is and rejected.
    if (std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(channels) > kMaxImageBytes)
        throw ZEPImageException("image too large", owner);
}

// Leaves a table with five fields on top of the stack. "ptr" receives image.data unchanged, and
// every caller stores a token there.
void pushImageTable(lua_State* state, const ZEP_ImageArgument& image) {
    lua_createtable(state, 0, 5);
    lua_pushnumber(state, image.width);
    lua_setfield(state, -2, "width");
    lua_pushnumber(state, image.height);
    lua_setfield(state, -2, "height");
    lua_pushnumber(state, image.channels);
    lua_setfield(state, -2, "channels");
    lua_pushnumber(state, image.bitsPerChannel);
    lua_setfield(state, -2, "bits_per_channel");
    lua_pushlightuserdata(state, image.data);
    lua_setfield(state, -2, "ptr");
}

// The protected steps below run inside the interpreter: they receive their
// request as a light userdata and hold no object with a destructor.

struct ProfileRequest {
    const char* name;
    const ZEP_ImageArgument* image;
    bool notFound;
};

int runProfileProtected(lua_State* state) {
    auto* request = static_cast<ProfileRequest*>(lua_touserdata(state, 1));
    // A missing global sets notFound and returns without a call, so runProfile can tell a missing
    // profile from one that fails.
    if (lua_getglobal(state, request->name) == LUA_TNIL) {
        request->notFound = true;
        return 0;
    }
    pushImageTable(state, *request->image);
    // An error from the profile is not caught here; it unwinds to the protected call inside
    // sandbox_.run.
    lua_call(state, 1, 0);
    return 0;
}

// One argument of ZEP_call; image arguments point at their zep::Image.
struct PreparedArgument {
    const ZEP_Argument* record;
    ZEP_ImageArgument image;
};

struct CallRequest {
    const char* name;
    const PreparedArgument* arguments;
    int count;
};

int callProtected(lua_State* state) {
    auto* request = static_cast<CallRequest*>(lua_touserdata(state, 1));
    lua_getglobal(state, request->name);
    // Raises a Lua error if the stack cannot grow by count slots.
    luaL_checkstack(state, request->count, "too many arguments");
    int pushed = 0;
    for (int i = 0; i < request->count; ++i) {
        const PreparedArgument& argument = request->arguments[i];
        const auto& value = argument.record->value;
        // A record of unknown kind skips ++pushed through continue, so pushed counts only the
        // values pushed. For example, three records with one unknown kind call the function with
        // two arguments.
        switch (argument.record->kind) {
            case ZEP_ARG_INTEGER:
                lua_pushinteger(state, value.integer);
                break;
            case ZEP_ARG_FLOAT:
                lua_pushnumber(state, value.real);
                break;
            case ZEP_ARG_STRING:
                if (value.string)
                    lua_pushstring(state, value.string);
                else
                    lua_pushnil(state);
                break;
            case ZEP_ARG_POINTER:
                lua_pushlightuserdata(state, value.pointer);
                break;
            case ZEP_ARG_FUNCTION:
                if (value.function)
                    lua_pushcfunction(state, reinterpret_cast<lua_CFunction>(value.function));
                else
                    lua_pushnil(state);
                break;
            case ZEP_ARG_IMAGE:
                pushImageTable(state, argument.image);
                break;
            default:
                continue;
        }
        ++pushed;
    }
    lua_call(state, pushed, 0);
    return 0;
}

enum ProfileFailure { kNoFailure = 0, kNotATable = 1, kNoFunction = 2 };

// Collects the profile functions first and defines them after the walk: new
// globals must not appear while the global table is traversed. Returns the
// failure and the offending global's name; the profiles found before a
// failure are still defined.
int registerProfilesProtected(lua_State* state) {
    // Clearing the stack drops the null request and fixes the indices: globals at 1, collected
    // profiles at 2, and on failure the offending key at 3.
    lua_settop(state, 0);
    lua_pushglobaltable(state);  // 1
    lua_newtable(state);         // 2: profile name -> function
    int failure = kNoFailure;
    lua_pushnil(state);
    while (failure == kNoFailure && lua_next(state, 1)) {
        std::size_t length = 0;
        const char* key = lua_type(state, -2) == LUA_TSTRING ? lua_tolstring(state, -2, &length) : nullptr;
        // For example, a global "profile_sharp" holding a table of functions is registered as
        // "sharp" if the inner walk below finds a function in it.
        if (key && length >= kProfilePrefixLength && std::memcmp(key, kProfilePrefix, kProfilePrefixLength) == 0) {
            if (!lua_istable(state, -1)) {
                failure = kNotATable;
                break;
            }
            bool found = false;
            lua_pushnil(state);
            // The first function in lua_next order is taken, which need not be the first one
            // written in the script.
            while (lua_next(state, -2)) {
                if (lua_isfunction(state, -1)) {
                    // Turns key/function into name/function so rawset on table 2 stores it. The
                    // following pop removes the inner key and leaves the outer key and value.
                    lua_pushlstring(state, key + kProfilePrefixLength, length - kProfilePrefixLength);
                    lua_insert(state, -2);
                    lua_rawset(state, 2);
                    lua_pop(state, 1);
                    found = true;
                    break;
                }
                lua_pop(state, 1);
            }
            if (!found)
                failure = kNoFunction;
        }
        // On failure the key and value stay at indices 3 and 4; the loop condition then ends the
        // walk without another lua_next.
        if (failure == kNoFailure)
            lua_pop(state, 1);
    }
    lua_pushnil(state);
    // Copies each collected profile into the global table with rawset. Each pass leaves only the
    // key for the next lua_next.
    while (lua_next(state, 2)) {
        lua_pushvalue(state, -2);
        lua_insert(state, -2);
        lua_rawset(state, 1);
    }
    lua_pushinteger(state, failure);
    if (failure == kNoFailure)
        lua_pushnil(state);
    else
        lua_pushvalue(state, 3);
    // The failure code and the name (or nil) are the two results sandbox_.run is asked for in
    // registerProfiles.
    return 2;
}

int defineOperationsProtected(lua_State* state) {
    void* engine = lua_touserdata(state, 1);
    lua_pushglobaltable(state);
    lua_pushliteral(state, "_lua_operations_userdata");
    lua_pushlightuserdata(state, engine);
    lua_rawset(state, -3);
    // The list ends at the entry whose name is null.
    for (const luaL_Reg* function = operationFunctions(); function->name; ++function) {
        lua_pushstring(state, function->name);
        lua_pushcfunction(state, function->func);
        lua_rawset(state, -3);
    }
    return 0;
}

// A script file descriptor, closed on every path.
struct ScriptFile {
    // Holds -1 when open fails, which the destructor skips.
    int descriptor;
    ~ScriptFile() {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

}  // namespace

// The images of the run under way, for the bindings' check of "ptr".
class CorrectionEngine::LiveImages {
public:
    explicit LiveImages(CorrectionEngine& engine) : engine_(engine) {}
    // The list is also cleared when the run throws, so a token from a finished run names no image.
    ~LiveImages() { engine_.liveImages_.clear(); }
    LiveImages(const LiveImages&) = delete;
    LiveImages& operator=(const LiveImages&) = delete;

    // The token that names image in its image table during this run.
    void* admit(Image& image) {
        // Tokens are multiples of the alignment and start at one step, so none is null and none
        // repeats while the counter grows. For example, with an alignment of 16 the tokens are 16,
        // 32 and so on.
        void* token = reinterpret_cast<void*>(++engine_.imageTokens_ * alignof(std::max_align_t));
        engine_.liveImages_.emplace_back(token, &image);
        return token;
    }

private:
    CorrectionEngine& engine_;
};

CorrectionEngine::CorrectionEngine(const EngineSettings& settings)
    : operations_(settings.workerCount), sandbox_(settings.limits, this) {}

CorrectionEngine::~CorrectionEngine() = default;

// Every entry point starts from an empty stack, so its protected step and its results begin at
// index 1.
lua_State* CorrectionEngine::requireState() {
    lua_State* state = sandbox_.state();
    if (!state)
        throw ZEPLuaException(kNotInitialized, this);
    lua_settop(state, 0);
    return state;
}

void CorrectionEngine::runChunk(const char* text, const std::string& failurePrefix) {
    // The source text also serves as the chunk name.
    if (sandbox_.load(text, std::strlen(text), text) && sandbox_.call(0, 0))
        return;
    throw ZEPLuaException(failurePrefix + "LuaError: " + sandbox_.takeError() + "\n", this);
}

void CorrectionEngine::loadString(const char* source) {
    std::lock_guard<std::mutex> guard(lock_);
    requireState();
    if (*source == '\0')
        throw ZEPLuaException("Lua String is Empty", this);
    runChunk(source, "");
    defineOperations();
}

void CorrectionEngine::loadScript(const char* path) {
    std::lock_guard<std::mutex> guard(lock_);
    requireState();
    // Both messages are built before the file is opened; "unreadable" is used for oversized files
    // and for failed reads alike.
    const std::string missing = std::string("File does not exists at: ") + path;
    const std::string unreadable = std::string("Empty File at: ") + path;
    // Regular files only: a FIFO would block for ever, a device never end.
    ScriptFile file{::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat status {};
    if (file.descriptor < 0 || ::fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        throw ZEPLuaException(missing, this);
    if (status.st_size > kMaxScriptBytes)
        throw ZEPLuaException(unreadable, this);

    const auto size = static_cast<std::size_t>(status.st_size);
    std::string text(size, '\0');
    std::size_t read = 0;
    while (read < size) {
        const ssize_t got = ::read(file.descriptor, text.data() + read, size - read);
        // A return of 0, as when the file shrank after fstat, ends the load with the same error as
        // a read failure. Short reads just continue the loop.
        if (got <= 0)
            throw ZEPLuaException(unreadable, this);
        read += static_cast<std::size_t>(got);
    }
    // The script is text up to its first zero byte.
    runChunk(text.c_str(), "Error Loading Lua Script at: " + std::string(path) + "\n");
    // Defining the operations after the script rebinds their names with rawset, whatever the
    // script assigned to them.
    defineOperations();
}

void CorrectionEngine::registerOperations() {
    std::lock_guard<std::mutex> guard(lock_);
    requireState();
    defineOperations();
}

void CorrectionEngine::defineOperations() {
    if (!sandbox_.run(defineOperationsProtected, this))
        throw ZEPLuaException("LuaError: " + sandbox_.takeError() + "\n", this);
    lua_settop(sandbox_.state(), 0);
}

void CorrectionEngine::registerProfiles() {
    std::lock_guard<std::mutex> guard(lock_);
    lua_State* state = requireState();
    // Two results are requested, and the cleared stack puts them at indices 1 and 2.
    if (!sandbox_.run(registerProfilesProtected, nullptr, 2))
        throw ZEPLuaException("LuaError: " + sandbox_.takeError() + "\n", this);
    const auto failure = lua_tointeger(state, 1);
    if (failure == kNoFailure) {
        lua_settop(state, 0);
        return;
    }
    std::size_t length = 0;
    const char* name = lua_tolstring(state, 2, &length);
    const std::string message = "Profile '" + std::string(name, length) +
                                (failure == kNotATable ? "' is not a LuaTable." : "' has no LuaFunction.");
    lua_settop(state, 0);
    throw ZEPLuaException(message, this);
}

void CorrectionEngine::execute(const char* profile, std::uint8_t* pixels, int width, int height, int channels,
                               int bitsPerChannel) {
    checkImage(this, bitsPerChannel, width, height, channels, pixels);
    // Four channels set the image's alpha flag.
    Image image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), channels == 4, pixels);
    image.bitsPerChannel = static_cast<std::uint32_t>(bitsPerChannel);
    image.sourceName = ":memory:";
    ZEP_ImageArgument argument{};
    // argument.data holds the Image's address; runProfile replaces it with a token before Lua sees
    // the table.
    argument.data = &image;
    argument.width = image.width;
    argument.height = image.height;
    argument.channels = image.channels;
    argument.bitsPerChannel = image.bitsPerChannel;
    runProfile(profile, argument);
}

void CorrectionEngine::runProfile(const char* name, const ZEP_ImageArgument& image) {
    std::lock_guard<std::mutex> guard(lock_);
    if (*name == '\0')
        throw ZEPLuaException("An empty profile cannot be executed.", this);
    requireState();
    LiveImages live(*this);
    ZEP_ImageArgument table = image;
    // image.data must point to a zep::Image, as execute guarantees.
    table.data = live.admit(*static_cast<Image*>(image.data));
    ProfileRequest request{name, &table, false};
    const bool succeeded = sandbox_.run(runProfileProtected, &request);
    // notFound is tested first so a missing profile gets its own message; its stack is then
    // cleared here.
    if (request.notFound) {
        lua_settop(sandbox_.state(), 0);
        throw ZEPLuaException(std::string("Profile '") + name + "' not found!", this);
    }
    if (!succeeded)
        throw ZEPLuaException(sandbox_.takeError() + "\n", this);
    lua_settop(sandbox_.state(), 0);
}

void CorrectionEngine::callFunction(const char* name, const ZEP_Argument* arguments, int count) {
    // An empty name does nothing and returns before the lock is taken.
    if (*name == '\0')
        return;
    std::lock_guard<std::mutex> guard(lock_);
    requireState();
    LiveImages live(*this);
    // Owns the Image wrappers over the caller's pixels until the call returns, outliving
    // LiveImages, which is declared earlier and destroyed later.
    std::vector<std::unique_ptr<Image>> images;
    std::vector<PreparedArgument> prepared;
    for (int i = 0; i < count; ++i) {
        // Every record gets an entry, so prepared and arguments share indices; callProtected skips
        // the unknown kinds.
        PreparedArgument argument{&arguments[i], {}};
        if (arguments[i].kind == ZEP_ARG_IMAGE) {
            const ZEP_ImageArgument& record = arguments[i].value.image;
            // The doubles are truncated before the shared checks. For example, a width of 640.9
            // becomes 640.
            const int width = truncateTo<int>(record.width);
            const int height = truncateTo<int>(record.height);
            const int channels = truncateTo<int>(record.channels);
            checkImage(this, truncateTo<int>(record.bitsPerChannel), width, height, channels, record.data);
            auto image = std::make_unique<Image>(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                                 channels == 4, static_cast<std::uint8_t*>(record.data));
            // checkImage has already required the truncated value to be 8.
            image->bitsPerChannel = 8;
            argument.image = record;
            argument.image.data = live.admit(*image);
            images.push_back(std::move(image));
        }
        prepared.push_back(argument);
    }
    CallRequest request{name, prepared.data(), count};
    if (!sandbox_.run(callProtected, &request))
        throw ZEPLuaException(sandbox_.takeError() + "\n", this);
    lua_settop(sandbox_.state(), 0);
}

// A linear search; a stale or foreign token gives null.
Image* CorrectionEngine::liveImage(const void* token) const {
    for (const auto& [liveToken, image] : liveImages_) {
        if (liveToken == token)
            return image;
    }
    return nullptr;
}

void CorrectionEngine::subscribe(ZEP_OperationsLogCallback callback, void* userData) {
    logCallback_ = callback;
    logUserData_ = userData;
    // Passing a null callback unsubscribes.
    subscribed_ = callback != nullptr;
}

void CorrectionEngine::recordStatus(std::string_view prefix, std::string_view text) noexcept {
    try {
        std::string status;
        status.reserve(prefix.size() + text.size());
        status.append(prefix).append(text);
        std::lock_guard<std::mutex> guard(lock_);
        statusQueue_.push_back(std::move(status));
        // The 51st status pushes out the oldest.
        if (statusQueue_.size() > kQueueLimit)
            statusQueue_.pop_front();
    } catch (...) {
        // The status code still reaches the caller; only its text is lost.
    }
}

void CorrectionEngine::logOperation(const std::string& line) {
    operationsLog_.push_back(line);
    if (operationsLog_.size() > kQueueLimit)
        operationsLog_.pop_front();
    // The callback receives the stored entry's text.
    if (subscribed_)
        logCallback_(operationsLog_.back().c_str(), logUserData_);
}

const char* CorrectionEngine::newestStatus() {
    std::lock_guard<std::mutex> guard(lock_);
    // Appending to a deque leaves references valid, so the pointer stays usable until fifty later
    // statuses push its entry out.
    return statusQueue_.empty() ? "" : statusQueue_.back().c_str();
}

std::size_t CorrectionEngine::statusCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return statusQueue_.size();
}

}  // namespace zep
