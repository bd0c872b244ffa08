#pragma once
// Test support for headless program tests: the program's own folder, made afresh for each
// test, with its settings file and voice folder. App::Path names it while the object lives.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class ProgramFolder {
public:
    // iniFileName: the program's settings file; voiceFolder: the folder of its voice files.
    explicit ProgramFolder(std::string iniFileName, std::string voiceFolder = "wav");
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    std::filesystem::path Ini() const { return folder / iniFileName_; }
    // The stored value, "<absent>" when there is none.
    std::string Read(std::string_view section, std::string_view key) const;
    void Write(std::string_view section, std::string_view key, std::string_view value) const;
    // A voice file "NNNN.wav" of the given length (a tone) in the voice folder.
    void Voice(int number, std::int64_t ms) const;
    // The settings file's bytes, empty when there is none.
    std::string IniText() const;
    // Takes the write permission from the folder and its settings file, as in an install the
    // user cannot write to (the store refuses a file or folder without any write bit, also
    // for root), or gives it back. The folder is made writable again before it is removed.
    void SetWritable(bool writable) const;

    std::filesystem::path folder;

private:
    std::string iniFileName_;
    std::string voiceFolder_;
};

}  // namespace testing_support
