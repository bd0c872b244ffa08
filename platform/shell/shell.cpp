// Opening files: the command for a file, the live shell that starts it detached, and the fake.

#include "platform/shell/shell.h"

#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdlib>
#include <optional>

#include "platform/shell/desktop_entry.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The variables the forms run time sets for itself at start (pixel scale, event dispatcher,
// window system), as they were before: a started program gets the user's environment.
struct StartVariable {
    const char* name;
    std::optional<std::string> value;
};

std::array<StartVariable, 3> SnapshotStartVariables() {
    std::array<StartVariable, 3> vars{{{"QT_ENABLE_HIGHDPI_SCALING", {}}, {"QT_NO_GLIB", {}}, {"QT_QPA_PLATFORM", {}}}};
    for (auto& v : vars)
        if (const char* s = std::getenv(v.name)) v.value = s;
    return vars;
}

// Taken before main() runs, so before the run time changes them.
const std::array<StartVariable, 3> g_startVariables = SnapshotStartVariables();

class LiveShell final : public ShellBackend {
public:
    void Start(const ShellCommand& command) override {
        if (command.argv.empty()) return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& v : g_startVariables) {
            if (v.value)
                env.insert(QString::fromLatin1(v.name), QString::fromStdString(*v.value));
            else
                env.remove(QString::fromLatin1(v.name));
        }
        QStringList args;
        for (std::size_t i = 1; i < command.argv.size(); ++i) args << QString::fromStdString(command.argv[i]);
        QProcess process;
        process.setProgram(QString::fromStdString(command.argv[0]));
        process.setArguments(args);
        process.setWorkingDirectory(QString::fromStdString(command.workingFolder.string()));
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        process.startDetached();  // a failure is not reported
    }
};

ShellBackend*& CurrentBackend() {
    static ShellBackend* backend = nullptr;
    return backend;
}

bool IsDesktopEntryName(const fs::path& file) { return file.extension() == ".desktop"; }

bool IsExecutableFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

ShellCommand OpenCommand(const fs::path& file, const fs::path& workingFolder) {
    std::error_code ec;
    fs::path path = fs::absolute(file, ec);
    if (ec) path = file;
    ShellCommand c;
    c.workingFolder = workingFolder;
    if (IsDesktopEntryName(path) && fs::is_regular_file(path, ec))
        c.argv = {"gio", "launch", "--", path.string()};  // never run as a script
    else if (IsExecutableFile(path))
        c.argv = {path.string()};
    else
        c.argv = {"gio", "open", "--", path.string()};
    return c;
}

void ShellOpen(const fs::path& file, const fs::path& workingFolder) {
    static LiveShell live;
    ShellBackend* backend = CurrentBackend() ? CurrentBackend() : &live;
    backend->Start(OpenCommand(file, workingFolder));
}

void SetShellBackend(ShellBackend* backend) { CurrentBackend() = backend; }

bool IsApplicationFile(const fs::path& file) {
    std::error_code ec;
    if (IsDesktopEntryName(file)) return fs::is_regular_file(file, ec);
    return IsExecutableFile(file);
}

std::string FileTitle(const fs::path& file) {
    std::error_code ec;
    if (IsDesktopEntryName(file) && fs::is_regular_file(file, ec)) {
        const DesktopEntry entry = ReadDesktopEntry(file);
        if (!entry.name.empty()) return entry.name;
    }
    fs::path name = file.filename();
    if (name.empty()) name = file.parent_path().filename();  // "/usr/bin/" names "bin"
    return name.empty() ? file.string() : name.string();
}

}  // namespace platform
