#pragma once
// The CD player laid out in a folder of the test's own, as the install lays it out: the program,
// the demo disc beside its folder, a settings file that places the window at (100, 80) with no
// play mode stored (normal mode), and private runtime and settings folders (no instance lock or
// image list of the user's). Removed with the object.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vinoreo_testing {

struct PlayerFolder {
    std::filesystem::path suite, exe;

    explicit PlayerFolder(const std::string& name) {
        namespace fs = std::filesystem;
        suite = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(suite);
        fs::create_directories(suite / "vinoreo");
        fs::create_directories(suite / "discs");
        exe = suite / "vinoreo" / "vinoreo";
        fs::copy_file(VINOREO_EXE, exe);
        const fs::path discs = fs::path(VINOREO_EXE).parent_path().parent_path() / "discs";
        fs::copy_file(discs / "demo.cue", suite / "discs" / "demo.cue");
        fs::copy_file(discs / "demo.bin", suite / "discs" / "demo.bin");
        std::ofstream(suite / "vinoreo" / "CD_Set.ini") << "[Setting]\r\nLeft=100\r\nTop=80\r\n";
        for (const char* d : {"runtime", "config"}) fs::create_directories(suite / d);
        fs::permissions(suite / "runtime", fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (suite / "runtime").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (suite / "config").c_str(), 1);
    }
    ~PlayerFolder() {
        std::error_code ec;
        std::filesystem::remove_all(suite, ec);
    }
    PlayerFolder(const PlayerFolder&) = delete;
    PlayerFolder& operator=(const PlayerFolder&) = delete;
};

}  // namespace vinoreo_testing
