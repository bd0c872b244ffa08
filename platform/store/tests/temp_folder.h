/*
 * Test helpers: a TempFolder made by mkdtemp under the system temporary directory and removed with
 * its contents when destroyed, and functions that read or write a whole file as raw bytes and
 * count a folder's entries.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace platform::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "store-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern must be a writable buffer.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // Give back write permission a test took away, so the folder can be removed.
        for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
            ::chmod(entry.path().c_str(), 0700);
        ::chmod(path_.c_str(), 0700);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps CR and NUL bytes; a file that cannot be opened reads as empty.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline int CountEntries(const std::filesystem::path& folder) {
    std::error_code ec;
    int n = 0;
    // With the error_code overload, a missing folder gives an end iterator and a count of 0.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

}  // namespace platform::testing
