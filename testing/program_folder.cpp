#include "testing/program_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/forms/application.h"
#include "platform/sound/wav.h"
#include "platform/store/ini.h"

namespace fs = std::filesystem;

namespace testing_support {

ProgramFolder::ProgramFolder(std::string iniFileName, std::string voiceFolder)
    : iniFileName_(std::move(iniFileName)), voiceFolder_(std::move(voiceFolder)) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::path(::testing::TempDir()) /
             (fs::path(iniFileName_).stem().string() + "-" + std::to_string(::getpid()) + "-" +
              (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("test")));
    fs::remove_all(folder);
    fs::create_directories(folder / voiceFolder_);
    platform::App::SetPath(folder);
}

ProgramFolder::~ProgramFolder() {
    platform::App::SetPath({});
    SetWritable(true);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

std::string ProgramFolder::Read(std::string_view section, std::string_view key) const {
    return platform::GetPrivateProfileString(section, key, "<absent>", 256, Ini());
}

void ProgramFolder::Write(std::string_view section, std::string_view key, std::string_view value) const {
    platform::WritePrivateProfileString(section, key, value, Ini());
}

std::string ProgramFolder::IniText() const {
    std::ifstream in(Ini(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ProgramFolder::SetWritable(bool writable) const {
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto options = writable ? fs::perm_options::add : fs::perm_options::remove;
    std::error_code ec;
    fs::permissions(folder, writable ? fs::perms::owner_write : write, options, ec);
    if (fs::exists(Ini(), ec)) fs::permissions(Ini(), writable ? fs::perms::owner_write : write, options, ec);
}

void ProgramFolder::Voice(int number, std::int64_t ms) const {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.wav", number);
    const auto bytes = platform::EncodeWav(platform::MakeTone({1, 8000, 16}, 440, ms));
    std::ofstream(folder / voiceFolder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace testing_support
