#pragma once

#include <exception>
#include <new>
#include <string>
#include <utility>

namespace zep {

class CorrectionEngine;

// The failures the engine raises itself: a fixed English message and the
// instance on whose behalf the work ran. The exported functions turn them
// into a status code and record prefix + message in that instance.
class ZEPException : public std::exception {
public:
    const char* what() const noexcept override { return message_.c_str(); }
    // Records the failure's text in its instance and returns its status code.
    virtual int reportStatus() const noexcept = 0;

protected:
    ZEPException(std::string message, CorrectionEngine* owner);
    int record(const char* prefix, int status) const noexcept;

private:
    std::string message_;
    CorrectionEngine* owner_;
};

// A Lua error, a missing or malformed profile, a script that cannot be read:
// recorded as "LuaError: " + message, status 100.
class ZEPLuaException : public ZEPException {
public:
    ZEPLuaException(std::string message, CorrectionEngine* owner) : ZEPException(std::move(message), owner) {}
    int reportStatus() const noexcept override { return record("LuaError: ", 100); }
};

// Invalid image arguments: recorded as "ImageError: " + message, status 200.
class ZEPImageException : public ZEPException {
public:
    ZEPImageException(std::string message, CorrectionEngine* owner) : ZEPException(std::move(message), owner) {}
    int reportStatus() const noexcept override { return record("ImageError: ", 200); }
};

// The interpreter ran out of the memory an instance allows (status 300).
class LuaMemoryError : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "not enough memory"; }
};

}  // namespace zep
