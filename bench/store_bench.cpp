// INI reads as the programs make them: every read opens and parses the whole file.

#include "platform/store/ini.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A folder removed at exit.
struct BenchFolder {
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A calendar-like file: 200 date sections of four keys each, Japanese notes in CP932.
std::filesystem::path MakeFile(const char* name) {
    static BenchFolder folder;
    std::filesystem::path file = folder.path / name;
    std::ofstream out(file, std::ios::binary);
    out << "[Setting]\r\nLeft=10\r\nTop=20\r\n";
    for (int i = 0; i < 200; ++i) {
        out << "[2026/" << (i / 28 + 1) << "/" << (i % 28 + 1) << "]\r\n"
            << "Memo=\x97\x5c\x92\xe8" << i << "\r\nCircle=" << i % 4 << "\r\nBirth=0\r\nKinenbi=0\r\n";
    }
    return file;
}

void BM_ReadOneKeyOf200Sections(benchmark::State& state) {
    static const std::filesystem::path file = MakeFile("read.ini");
    for (auto _ : state) {
        // The last section: the whole file is scanned.
        std::string value = platform::GetPrivateProfileString("2026/8/4", "Memo", "", 156, file);
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel(std::to_string(std::filesystem::file_size(file)) + " bytes");
}
BENCHMARK(BM_ReadOneKeyOf200Sections);

void BM_WriteOneKeyOf200Sections(benchmark::State& state) {
    static const std::filesystem::path file = MakeFile("write.ini");
    int n = 0;
    for (auto _ : state) {
        bool ok = platform::WritePrivateProfileString("2026/8/4", "Circle",
                                                      std::to_string(n++ % 4), file);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_WriteOneKeyOf200Sections);

}  // namespace
