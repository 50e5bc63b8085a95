#pragma once

#include "CorrectionEngine.h"
#include "Image.h"

#include <zep.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zep::test {

// A pixel buffer between two guard areas that no engine call may touch.
class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t size, std::uint8_t fill = 0);
    std::uint8_t* data() { return storage_.data() + kGuard; }
    std::size_t size() const { return size_; }
    std::vector<std::uint8_t> pixels() const;
    void assign(const std::vector<std::uint8_t>& pixels);
    bool guardsIntact() const;

private:
    static constexpr std::size_t kGuard = 64;
    std::size_t size_;
    std::vector<std::uint8_t> storage_;
};

// Deterministic pseudo-random samples.
std::vector<std::uint8_t> randomPixels(std::size_t size, std::uint32_t seed);

// An RGB image of 256 pixels in one row, pixel i = (i, i, i): after an
// operation, sample r of pixel i is the operation's table at level i.
struct Ramp {
    Ramp();
    std::vector<std::uint8_t> pixels;
    Image image;
    int at(int level) const { return pixels[std::size_t(level) * 3]; }
};

// An RGB or RGBA image over its own pixels.
struct TestImage {
    TestImage(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> samples, bool alpha = false);
    std::vector<std::uint8_t> pixels;
    Image image;
};

// An engine instance reached through the exported functions; its limits and
// pool size are set directly.
struct Engine {
    explicit Engine(EngineSettings settings = {});
    ZEP_Handle handle() { return engine.get(); }
    int load(const std::string& source) { return ZEP_load_lua_string(handle(), source.c_str()); }
    std::string status() { return ZEP_get_status_description(handle()); }
    std::unique_ptr<CorrectionEngine> engine;
};

// A fresh folder under the temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& contents) const;

private:
    std::filesystem::path path_;
};

// Runs /usr/bin/python3 on a script of tests/python with the arguments and
// returns what it writes to standard output; fails the test on a non-zero exit.
std::string runPython(const std::string& script, const std::vector<std::string>& arguments);

}  // namespace zep::test
