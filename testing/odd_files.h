#pragma once
// The odd files a reader of files from outside may meet in place of the file it wants: a FIFO,
// a link to a FIFO, a link to /dev/zero, an oversized file and a crafted one. Each reader must
// come back at once and read them as missing or damaged by its own rule.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

inline const char* const kOddFileKinds[] = {"fifo", "link to a fifo", "/dev/zero", "oversized", "crafted"};

// Puts an odd file of `kind` at `file`: "oversized" is `crafted` grown (sparse, so it costs no
// disk) to `oversize` bytes, "crafted" is `crafted` alone.
inline void MakeOddFile(const std::filesystem::path& file, const std::string& kind, std::size_t oversize,
                        const std::string& crafted) {
    namespace fs = std::filesystem;
    fs::remove(file);
    if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else if (kind == "link to a fifo") {
        const fs::path fifo = file.string() + ".fifo";
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        fs::create_symlink(fifo, file);
    } else if (kind == "/dev/zero") {
        fs::create_symlink("/dev/zero", file);
    } else if (kind == "oversized") {
        std::ofstream(file, std::ios::binary) << crafted;
        fs::resize_file(file, oversize);
    } else {
        std::ofstream(file, std::ios::binary) << crafted;
    }
}

// A crafted BMP: a header that claims a picture of `width` x `height` in 24 bits, no pixels.
inline std::string CraftedBmpHeader(std::uint32_t width, std::uint32_t height) {
    std::string b(54, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + std::size_t(i)] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, 54, 4), put(10, 54, 4), put(14, 40, 4), put(18, width, 4), put(22, height, 4), put(26, 1, 2), put(28, 24, 2);
    return b;
}

}  // namespace testing_support
