// A fresh folder below /tmp for one test's files, removed with the object: also when a
// failed assertion ends the test early.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace vok_test {

struct ScratchDir {
    std::filesystem::path path;  // canonical, so that it matches what a program is told
    bool keep = false;           // set: left in place for a look, and named on stderr

    explicit ScratchDir(const std::string& prefix = "vok-test") {
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("no scratch folder " + tmpl);
        path = std::filesystem::canonical(tmpl);
    }
    ~ScratchDir() {
        if (path.empty()) return;
        if (keep) {
            std::fprintf(stderr, "the test's files are kept in %s\n", path.c_str());
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(ScratchDir&& other) noexcept : path(std::exchange(other.path, {})), keep(other.keep) {}
    ScratchDir& operator=(ScratchDir&& other) noexcept {
        if (this != &other) {
            ScratchDir old(std::move(*this));
            path = std::exchange(other.path, {});
            keep = other.keep;
        }
        return *this;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path / rel; }
};

}  // namespace vok_test
