/* The image auto-correction engine's C interface (libzep.so).
 *
 * A caller creates an instance, loads Lua scripts that define correction
 * profiles, runs a profile over an 8-bit RGB or RGBA picture in its own memory
 * (changed in place), and reads an integer status and, after a failure, a text.
 * ZEP_call runs one global Lua function, in practice an image operation, on a
 * temporary instance. Scripts run in a restricted Lua environment with a memory
 * cap and an instruction budget. */
#ifndef ZEP_H
#define ZEP_H

#include <stdint.h>

#if defined(__GNUC__)
#define ZEP_API __attribute__((visibility("default")))
#else
#define ZEP_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZEP_STATUS_OK = 0,
    ZEP_STATUS_LUA_ERROR = 100,
    ZEP_STATUS_IMAGE_ERROR = 200,
    ZEP_STATUS_OUT_OF_MEMORY = 300,
    ZEP_STATUS_UNKNOWN_ERROR = 400
};

/* An instance; valid from ZEP_create until ZEP_destroy. */
typedef void* ZEP_Handle;

/* Receives one line per image operation a profile runs; the line is valid only
 * during the call, which runs on the thread of ZEP_execute. */
typedef void (*ZEP_OperationsLogCallback)(const char* line, void* userData);

/* A Lua C function (lua_CFunction) handed to ZEP_call. */
struct lua_State;
typedef int (*ZEP_LuaFunction)(struct lua_State* state);

typedef enum ZEP_ArgumentKind {
    ZEP_ARG_INTEGER = 0,
    ZEP_ARG_FLOAT = 1,
    ZEP_ARG_STRING = 2,
    ZEP_ARG_POINTER = 3,
    ZEP_ARG_FUNCTION = 4,
    ZEP_ARG_IMAGE = 5
} ZEP_ArgumentKind;

/* A picture for ZEP_call (40 bytes): the pixel bytes and its numbers as
 * doubles; a 4-byte pointer is followed by 4 unused bytes. */
typedef struct ZEP_ImageArgument {
    union {
        void* data;
        uint64_t dataSpace;
    };
    double width;
    double height;
    double channels;
    double bitsPerChannel;
} ZEP_ImageArgument;

/* One argument of ZEP_call (48 bytes); kind is a ZEP_ArgumentKind, records of
 * any other kind are skipped. */
typedef struct ZEP_Argument {
    int32_t kind;
    int32_t unused;
    union {
        int32_t integer;
        float real;
        const char* string;
        void* pointer;
        ZEP_LuaFunction function;
        ZEP_ImageArgument image;
    } value;
} ZEP_Argument;

ZEP_API ZEP_Handle ZEP_create(void);
ZEP_API void ZEP_destroy(ZEP_Handle handle);
ZEP_API void ZEP_subscribeToOperationsLog(ZEP_Handle handle, ZEP_OperationsLogCallback callback, void* userData);
ZEP_API int ZEP_load_lua_script(ZEP_Handle handle, const char* path);
ZEP_API int ZEP_load_lua_string(ZEP_Handle handle, const char* source);
ZEP_API int ZEP_execute(ZEP_Handle handle, const char* profile, unsigned char* pixels, int width, int height,
                        int channels, int bitsPerChannel);
ZEP_API int ZEP_call(const char* function, const ZEP_Argument* arguments, int count);
ZEP_API const char* ZEP_get_status_description(ZEP_Handle handle);
ZEP_API int ZEP_Status_ok(int status);
ZEP_API int ZEP_Status_nok(int status);

#ifdef __cplusplus
}
#endif

#endif
