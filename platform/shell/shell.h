#pragma once
// Opening a file the way a desktop's file manager opens it, and what it shows of a file: its
// title and its icon.
//
// Opening never goes through a command string: a program (an executable file) is started
// directly, a desktop entry (".desktop") is launched as the application it describes, and any
// other file is handed to its associated application, each by an argument vector with the
// file's absolute path ("--" before it where the tool takes options). The started process is
// detached from ours; whether it could start is not reported.
//
// Tests install a FakeShell, which records what would have been started and where.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"

namespace platform {

// What is started to open a file, and in which working folder.
struct ShellCommand {
    std::vector<std::string> argv;
    std::filesystem::path workingFolder;
    bool operator==(const ShellCommand&) const = default;
};

// The command that opens `file` (made absolute against the current folder):
//   an existing desktop entry        gio launch -- <path>
//   an existing executable file      <path>
//   anything else (a missing file)   gio open -- <path>
ShellCommand OpenCommand(const std::filesystem::path& file, const std::filesystem::path& workingFolder);

// Opens the file as OpenCommand says, through the installed shell. Failures are silent.
void ShellOpen(const std::filesystem::path& file, const std::filesystem::path& workingFolder);

// Where ShellOpen's commands go: the live shell starts processes; tests install a fake.
class ShellBackend {
public:
    virtual ~ShellBackend() = default;
    virtual void Start(const ShellCommand& command) = 0;
};
// Installs a backend (the caller keeps it alive); nullptr returns to the live one.
void SetShellBackend(ShellBackend* backend);

// Records every command instead of starting it.
class FakeShell final : public ShellBackend {
public:
    void Start(const ShellCommand& command) override { started.push_back(command); }
    std::vector<ShellCommand> started;
};

// True for a file the application filter of the file dialog offers: an executable regular file
// or a desktop entry.
bool IsApplicationFile(const std::filesystem::path& file);

// The description of that filter and its pattern for OpenFileOptions::filter; the filter's
// test is IsApplicationFile.
inline constexpr const char* kApplicationFilter = "アプリケーション|*";

// The file's title as a file manager shows it: a desktop entry's name (in the user's language
// where the entry has one), else the last part of the path. A missing file shows the last part
// of its path.
std::string FileTitle(const std::filesystem::path& file);

// Draws the file's associated 32x32 icon into `target` at (x, y), over what is there: a desktop
// entry's own icon, else the icon theme's icon of the file's type, else a generic file icon.
// A file that does not exist draws nothing and gives false.
bool DrawFileIcon(Picture& target, int x, int y, const std::filesystem::path& file);

}  // namespace platform
