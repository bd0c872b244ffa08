// The suite installed for a user as desktop programs are (scripts/desktop-install.sh), on a
// private home and the build tree the tests run in: the menu entries pass desktop-file-validate,
// a program starts through its entry's Exec line as a desktop's menu starts it, a second install
// and the uninstall keep what the programs wrote, and links or folders put in place of installed
// files are never followed or removed. On small stand-in builds: a run stopped at any point is
// finished by the next one, one run at a time, folders outside the install's own are never
// removed; and the command lines of ./run and the script.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"

#include <QImage>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Program {
    std::string id, title;
};
const std::vector<Program> kMenuPrograms = {
    {"tessavel", "テッサベル"}, {"lumasol", "ルマソル"},   {"vinoreo", "ヴィノレオ"},  {"diarvo", "カレンダー"},
    {"portelle", "ランチャー"}, {"murivex", "ムリベクス"}, {"mirevane", "マスコット"},
};
const std::vector<std::string> kSavers = {"kendrilo", "yumorin", "pestivo", "codrixa", "carapino", "fikkaro"};
const int kIconSizes[] = {16, 32, 48, 128};

std::string Quote(const std::string& a) {
    std::string q = "'";
    for (char ch : a) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

struct Result {
    int status = -1;
    std::string output;
};

// The value of a key of the [Desktop Entry] group, as written (still escaped).
std::optional<std::string> EntryValue(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return std::nullopt;
}

// The Exec key as a freedesktop.org launcher reads it: the string escapes first
// (\s \n \t \r \\), then the command line split into arguments, double-quoted arguments with
// '"', '`', '$' and '\' escaped by a backslash, field codes dropped and "%%" as '%'. Empty when
// the line breaks a rule (an unterminated quote, a reserved character outside quotes).
std::vector<std::string> ParseExec(const std::string& value) {
    std::string s;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char c = value[++i];
            s += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            s += value[i];
        }
    }
    std::vector<std::string> args;
    std::string cur;
    bool inArg = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ' ') {
            if (inArg) args.push_back(cur), cur.clear(), inArg = false;
            continue;
        }
        inArg = true;
        if (c == '"') {
            for (++i;; ++i) {
                if (i >= s.size()) return {};
                if (s[i] == '"') break;
                if (s[i] == '\\' && i + 1 < s.size() && std::string("\"`$\\").find(s[i + 1]) != std::string::npos) ++i;
                if (s[i] == '%') {
                    if (i + 1 < s.size() && s[i + 1] == '%') ++i;
                    else return {};  // no field code inside quotes
                }
                cur += s[i];
            }
        } else if (c == '%') {
            if (i + 1 < s.size() && s[i + 1] == '%') cur += '%';
            ++i;  // a field code: nothing to expand for a program started with no files
        } else if (std::string("\t\n\"'\\><~|&;$*?#()`").find(c) != std::string::npos) {
            return {};
        } else {
            cur += c;
        }
    }
    if (inArg) args.push_back(cur);
    return args;
}

// A process started from an argument vector in a given working folder, as a menu starts one.
class Launched {
public:
    Launched(const std::vector<std::string>& argv, const fs::path& workdir, const std::map<std::string, std::string>& env) {
        pid_ = fork();
        if (pid_ == 0) {
            for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            if (chdir(workdir.c_str()) != 0) _exit(126);
            std::vector<char*> a;
            for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            execv(a[0], a.data());
            _exit(127);
        }
    }
    ~Launched() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::optional<int> EndWith(int signal, std::chrono::milliseconds limit) {
        kill(pid_, signal);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

class DesktopInstallTest : public ::testing::Test {
protected:
    DesktopInstallTest() {
        root = fs::temp_directory_path() / ("suite-install-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
    }
    ~DesktopInstallTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Runs the install script with HOME (and the XDG folders when given) set, nothing else of
    // the caller's XDG folders.
    // `env` adds variables ("A=b C=d"); the script runs in a process group of its own, as a
    // command started from a terminal does. `onLine` sees each line of output as it comes.
    Result Script(const std::string& args, const std::string& env = "",
                  const std::function<void(const std::string&)>& onLine = {}) {
        std::string command = "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u POMURIKA_INSTALL_WAIT HOME=" + Quote(home.string());
        if (!dataHome.empty()) command += " XDG_DATA_HOME=" + Quote(dataHome.string());
        if (!configHome.empty()) command += " XDG_CONFIG_HOME=" + Quote(configHome.string());
        if (!env.empty()) command += " " + env;
        command += " setsid -w " + Quote(std::string(SUITE_SOURCE_DIR) + "/scripts/desktop-install.sh") + " " + args + " 2>&1";
        Result r;
        if (FILE* f = popen(command.c_str(), "r")) {
            char buf[512];
            while (fgets(buf, sizeof buf, f)) {
                r.output += buf;
                if (onLine) onLine(buf);
            }
            const int status = pclose(f);
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return r;
    }
    Result Install(const std::string& extra = "") {
        return Script("install " + Quote(SUITE_BINARY_DIR) + (extra.empty() ? "" : " " + extra));
    }
    Result InstallFrom(const fs::path& build, const std::string& env = "", const std::string& extra = "") {
        return Script("install " + Quote(build.string()) + (extra.empty() ? "" : " " + extra), env);
    }
    Result Uninstall() { return Script("uninstall"); }

    fs::path Data() const { return dataHome.empty() ? home / ".local/share" : dataHome; }
    fs::path Config() const { return configHome.empty() ? home / ".config" : configHome; }
    fs::path Suite() const { return Data() / "pomurika"; }
    fs::path Entry(const std::string& id) const { return Data() / "applications" / ("pomurika-" + id + ".desktop"); }
    fs::path Autostart(const std::string& id) const { return Config() / "autostart" / ("pomurika-" + id + ".desktop"); }
    fs::path Icon(const std::string& id, int n) const {
        return Data() / "icons/hicolor" / (std::to_string(n) + "x" + std::to_string(n)) / "apps" /
               ("pomurika-" + id + ".png");
    }

    // desktop-file-validate's verdict: empty when the entry is valid (hints included).
    static std::string Validate(const fs::path& entry) {
        const std::string out = testing_support::Shell("desktop-file-validate " + Quote(entry.string()) + " 2>&1; echo status=$?");
        return out == "status=0\n" ? "" : out;
    }

    // Every file (not folder) under a folder, relative to it.
    static std::set<std::string> FilesUnder(const fs::path& dir) {
        std::set<std::string> out;
        std::error_code ec;
        if (!fs::exists(dir, ec)) return out;
        for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_directory(ec) || it->is_symlink(ec)) out.insert(it->path().lexically_relative(dir).string());
        return out;
    }

    // Checks the entries of the menu programs: valid, the title as Name, the theme icon, Exec
    // naming the installed program's absolute path; returns each Exec as argv.
    std::map<std::string, std::vector<std::string>> CheckEntries() {
        std::map<std::string, std::vector<std::string>> execs;
        for (const Program& p : kMenuPrograms) {
            SCOPED_TRACE(p.id);
            const fs::path entry = Entry(p.id);
            EXPECT_TRUE(fs::is_regular_file(entry));
            EXPECT_EQ(Validate(entry), "");
            const std::string text = Read(entry);
            EXPECT_EQ(EntryValue(text, "Type"), "Application");
            EXPECT_EQ(EntryValue(text, "Name"), p.title);
            EXPECT_EQ(EntryValue(text, "Icon"), "pomurika-" + p.id);
            EXPECT_TRUE(EntryValue(text, "Comment").has_value());
            EXPECT_FALSE(EntryValue(text, "Path").has_value()) << "the programs find their files themselves";
            const std::vector<std::string> argv = ParseExec(EntryValue(text, "Exec").value_or(""));
            EXPECT_EQ(argv, std::vector<std::string>{(Suite() / p.id / p.id).string()});
            EXPECT_EQ(access((Suite() / p.id / p.id).c_str(), X_OK), 0);
            for (int n : kIconSizes) {
                const QImage icon(QString::fromStdString(Icon(p.id, n).string()));
                EXPECT_EQ(icon.size(), QSize(n, n)) << Icon(p.id, n);
            }
            execs[p.id] = argv;
        }
        for (const std::string& saver : kSavers) {
            EXPECT_FALSE(fs::exists(Entry(saver))) << saver << ": the savers have no menu entry";
            EXPECT_TRUE(fs::is_regular_file(Suite() / saver / saver)) << saver;
        }
        return execs;
    }

    fs::path root, home, dataHome, configHome;
};

// Install, start the dress-up clock through its entry, uninstall: with a home whose path holds a
// space and characters the Exec line must quote.
TEST_F(DesktopInstallTest, InstallsStartsFromTheEntryAndUninstallsKeepingSettings) {
    home = root / "a home & \"its\" $HOME 100% (odd) `name`\\";
    fs::create_directories(home);

    const Result installed = Install();
    ASSERT_EQ(installed.status, 0) << installed.output;
    auto execs = CheckEntries();
    EXPECT_FALSE(fs::exists(Config() / "autostart")) << "no autostart without --autostart";
    EXPECT_TRUE(fs::is_regular_file(Suite() / "install-list.txt"));
    EXPECT_TRUE(fs::is_directory(Suite() / "tessavel" / "wav"));
    EXPECT_TRUE(fs::is_directory(Suite() / "murivex" / "image"));
    EXPECT_TRUE(fs::is_regular_file(Suite() / "discs" / "demo.cue"));

    // Started as a menu starts it: the Exec line's arguments, from the home folder. The clock
    // finds its pictures and voices from its own path and writes its settings beside itself
    // (its place, when it ends; the period 9 plays no scene that would hold the ending up).
    Write(Suite() / "tessavel" / "Tessaro.ini", "[Setting]\r\nEvent=9\r\n");
    {
        Launched clock(execs["tessavel"], home,
                       {{"HOME", home.string()}, {"XDG_RUNTIME_DIR", (root / "runtime").string()}});
        const std::string id = testing_support::FindWindowByClass("^tessavel$", 20000ms);
        ASSERT_FALSE(id.empty()) << "the clock started through its entry shows no window";
        const testing_support::WindowGeometry g = testing_support::GetWindowGeometry(id);
        EXPECT_EQ(g.width, 196);
        EXPECT_EQ(g.height, 210);
        // Ended as a session ends it: it saves its place beside itself.
        EXPECT_TRUE(clock.EndWith(SIGTERM, 20000ms).has_value());
    }
    EXPECT_NE(Read(Suite() / "tessavel" / "Tessaro.ini").find("Left"), std::string::npos)
        << "the clock wrote no settings file beside itself in the installed folder";

    // What the programs write: settings files, a region file, the per-user store.
    const std::string calendar = "[2024/01/01]\r\nMemo=note\r\n";
    Write(Suite() / "diarvo" / "calen.ini", calendar);
    Write(Suite() / "mirevane" / "crd1.dt0", std::string(64, '\x01'));
    Write(Config() / "pomurika" / "settings" / "store.ini", "[a]\nb=c\n");

    const Result removed = Uninstall();
    ASSERT_EQ(removed.status, 0) << removed.output;
    for (const Program& p : kMenuPrograms) {
        EXPECT_FALSE(fs::exists(Entry(p.id))) << p.id;
        for (int n : kIconSizes) EXPECT_FALSE(fs::exists(Icon(p.id, n))) << p.id << " " << n;
    }
    EXPECT_EQ(FilesUnder(Suite()),
              (std::set<std::string>{"tessavel/Tessaro.ini", "diarvo/calen.ini", "mirevane/crd1.dt0"}))
        << "only the files the programs wrote stay";
    EXPECT_EQ(Read(Suite() / "diarvo" / "calen.ini"), calendar);
    EXPECT_TRUE(fs::is_regular_file(Config() / "pomurika" / "settings" / "store.ini"));
    for (const std::string kept : {"tessavel/Tessaro.ini", "diarvo/calen.ini", "mirevane/crd1.dt0"})
        EXPECT_NE(removed.output.find(kept), std::string::npos) << "not said as kept: " << kept << "\n" << removed.output;
    EXPECT_NE(removed.output.find((Config() / "pomurika").string()), std::string::npos) << removed.output;
    EXPECT_FALSE(fs::exists(Data() / "applications")) << "the folders the install made go when empty";
    EXPECT_FALSE(fs::exists(Data() / "icons"));

    // Nothing left to do a second time.
    EXPECT_EQ(Uninstall().status, 0);
}

// A second install keeps what the programs wrote and follows --autostart; links and folders put
// in place of installed files are left alone, and nothing is written or removed through them.
TEST_F(DesktopInstallTest, SecondInstallKeepsSettingsAndFollowsAutostart) {
    home = root / "home";
    dataHome = root / "data home";
    configHome = root / "config";
    fs::create_directories(home);
    // Someone else's autostart entry, and a file a link will point to.
    Write(Config() / "autostart" / "other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nExec=true\n");
    Write(root / "outside" / "victim.wav", "not the suite's");

    Result r = Install("--autostart");
    ASSERT_EQ(r.status, 0) << r.output;
    CheckEntries();
    for (const std::string id : {"murivex", "mirevane"}) {
        EXPECT_EQ(Validate(Autostart(id)), "") << id;
        EXPECT_EQ(Read(Autostart(id)), Read(Entry(id))) << id;
    }
    EXPECT_EQ(FilesUnder(Config() / "autostart"),
              (std::set<std::string>{"other.desktop", "pomurika-murivex.desktop", "pomurika-mirevane.desktop"}));

    // The programs at work: settings, a region file, a bonus wallpaper unlocked (written over
    // the locked one). A link and a folder where installed files were.
    const std::string ini = "[Setting]\r\nLeft=10\r\nTop=20\r\nChar0=True\r\n";
    Write(Suite() / "tessavel" / "Tessaro.ini", ini);
    Write(Suite() / "mirevane" / "crd2.dt3", std::string(40, '\x02'));
    const fs::path bonus = Suite() / "murivex" / "image" / "QV_28.bmp";
    ASSERT_TRUE(fs::is_regular_file(bonus));
    const std::string unlocked = "BM unlocked " + std::string(100, 'x');
    fs::remove(bonus);
    Write(bonus, unlocked);
    const fs::path linked = Suite() / "lumasol" / "wav" / "0001.wav";
    ASSERT_TRUE(fs::is_regular_file(linked));
    fs::remove(linked);
    fs::create_symlink(root / "outside" / "victim.wav", linked);
    const fs::path folderEntry = Entry("portelle");
    fs::remove(folderEntry);
    Write(folderEntry / "inside", "mine");
    const auto exeTime = fs::last_write_time(Suite() / "tessavel" / "tessavel");

    r = Install();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(FilesUnder(Config() / "autostart"), (std::set<std::string>{"other.desktop"}))
        << "a plain install takes away only the autostart entries an earlier one added";
    EXPECT_EQ(Read(Suite() / "tessavel" / "Tessaro.ini"), ini);
    EXPECT_EQ(Read(Suite() / "mirevane" / "crd2.dt3"), std::string(40, '\x02'));
    EXPECT_EQ(Read(bonus), unlocked) << "the unlocked bonus wallpaper was overwritten";
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_EQ(Read(root / "outside" / "victim.wav"), "not the suite's");
    EXPECT_EQ(Read(folderEntry / "inside"), "mine");
    EXPECT_TRUE(fs::is_regular_file(Suite() / "tessavel" / "tessavel"));
    EXPECT_GE(fs::last_write_time(Suite() / "tessavel" / "tessavel"), exeTime);
    EXPECT_NE(r.output.find(bonus.string()), std::string::npos) << "the kept wallpaper is not named\n" << r.output;
    EXPECT_FALSE(fs::exists(home / ".local")) << "the XDG folders given are the ones used";

    r = Uninstall();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Read(Suite() / "tessavel" / "Tessaro.ini"), ini);
    EXPECT_EQ(Read(bonus), unlocked);
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_EQ(Read(root / "outside" / "victim.wav"), "not the suite's");
    EXPECT_EQ(Read(folderEntry / "inside"), "mine");
    EXPECT_FALSE(fs::exists(Suite() / "tessavel" / "tessavel"));
    EXPECT_FALSE(fs::exists(Suite() / "install-list.txt"));
    EXPECT_EQ(FilesUnder(Config() / "autostart"), (std::set<std::string>{"other.desktop"}));
    EXPECT_EQ(FilesUnder(Suite()),
              (std::set<std::string>{"tessavel/Tessaro.ini", "mirevane/crd2.dt3", "murivex/image/QV_28.bmp",
                                     "lumasol/wav/0001.wav"}));
}

// A small stand-in for a build tree, as `cmake --install` reads one: version 1 and 2 differ in
// some files (the voices, the locked bonus wallpaper, a file each has alone), share the others.
fs::path FakeBuild(const fs::path& dir, int version) {
    const fs::path tree = dir / "tree";
    const std::string v = std::to_string(version);
    for (const Program& p : kMenuPrograms) {
        Write(tree / p.id / p.id, "#!/bin/sh\necho " + p.id + " " + v + "\n");
        fs::permissions(tree / p.id / p.id, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        Write(tree / p.id / "wav" / "0001.wav", "voice " + p.id + " " + v);
        Write(tree / p.id / "wav" / "0002.wav", "the same voice of " + p.id);
        for (int n : kIconSizes)
            Write(tree / "icons/hicolor" / (std::to_string(n) + "x" + std::to_string(n)) / "apps" / ("pomurika-" + p.id + ".png"),
                  "icon " + p.id + " " + std::to_string(n) + " " + v);
    }
    Write(tree / "murivex/image/QV_28.bmp", "BM locked " + v);
    if (version == 1) Write(tree / "tessavel/old.txt", "only in 1");
    else Write(tree / "tessavel/added/new.txt", "only in 2");
    Write(dir / "cmake_install.cmake", "file(INSTALL DESTINATION \"${CMAKE_INSTALL_PREFIX}\" TYPE DIRECTORY FILES \"" +
                                           tree.string() + "/\" USE_SOURCE_PERMISSIONS)\n");
    return dir;
}

// Everything under a folder: each folder, link and file (the install list as its sorted lines,
// its order being of no meaning).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(dir).string();
        if (it->is_symlink(ec)) out[rel] = "link " + fs::read_symlink(it->path(), ec).string();
        else if (it->is_directory(ec)) out[rel] = "folder";
        else if (it->path().filename() == "install-list.txt") {
            std::istringstream in(Read(it->path()));
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            std::sort(lines.begin(), lines.end());
            std::string joined;
            for (const std::string& l : lines) joined += l + "\n";
            out[rel] = joined;
        } else {
            out[rel] = Read(it->path());
        }
    }
    return out;
}

// The paths said to be kept: the lines under each heading that begins with "Kept".
std::set<std::string> KeptIn(const std::string& output) {
    std::set<std::string> kept;
    std::istringstream in(output);
    bool under = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Kept", 0) == 0) under = true;
        else if (line.rfind("  ", 0) == 0 && under) kept.insert(line.substr(2));
        else under = false;
    }
    return kept;
}

void CopyTree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// An install or uninstall stopped at each point of its run (by SIGKILL, and by SIGINT and
// SIGTERM as a terminal's Ctrl-C and a session's end send them) is finished by the next run:
// the next install, and then an uninstall, leave exactly what the same steps leave uninterrupted,
// and so does an uninstall run at once. What the programs and the user wrote is kept and named.
TEST_F(DesktopInstallTest, AnInterruptedRunIsFinishedByTheNext) {
    const fs::path v1 = FakeBuild(root / "build1", 1), v2 = FakeBuild(root / "build2", 2);
    enum class Before { Nothing, InstallOne, InstallTwo };  // what ran before the stopped step
    struct Stop {
        const char* point;
        const char* signal;
        Before before;
        bool uninstall;  // the stopped step is an uninstall (else the install of version 2)
    };
    const Stop kStops[] = {
        {"before-copy", "KILL", Before::InstallOne, false},
        {"in-copy", "KILL", Before::Nothing, false},
        {"in-moves", "KILL", Before::Nothing, false},
        {"in-moves", "KILL", Before::InstallOne, false},
        {"after-moves", "KILL", Before::InstallOne, false},
        {"in-list", "KILL", Before::InstallOne, false},
        {"in-removal", "KILL", Before::InstallTwo, true},
        {"after-moves", "INT", Before::InstallOne, false},
        {"in-moves", "TERM", Before::Nothing, false},
    };

    home = root / "home";
    const fs::path saved = root / "saved";
    const fs::path bonus = Suite() / "murivex/image/QV_28.bmp", ini = Suite() / "tessavel/Tessaro.ini";
    const fs::path ownEntry = Entry("diarvo");
    // The user's own menu entry under the suite's name, and what the programs write.
    const auto prepare = [&](Before before) {
        fs::remove_all(home);
        Write(ownEntry, "[Desktop Entry]\nType=Application\nName=Mine\nExec=true\n");
        if (before == Before::Nothing) return;
        const Result r = InstallFrom(before == Before::InstallOne ? v1 : v2, "", "--autostart");
        ASSERT_EQ(r.status, 0) << r.output;
        Write(ini, "[Setting]\r\nLeft=10\r\n");
        Write(bonus, "BM unlocked");
    };
    const std::set<std::string> keptByInstall[] = {{ownEntry.string()}, {ownEntry.string(), bonus.string()}};
    const std::set<std::string> keptByUninstall[] = {{}, {bonus.string(), ini.string()}};

    // What the steps leave uninterrupted: after the install of version 2 and the uninstall that
    // follows it, and after an uninstall in place of the stopped step.
    struct Expected {
        std::map<std::string, std::string> installed, uninstalled, uninstalledAtOnce;
    };
    std::map<std::pair<Before, bool>, Expected> expected;
    for (const Stop& stop : kStops) {
        const auto key = std::make_pair(stop.before, stop.uninstall);
        if (expected.count(key)) continue;
        SCOPED_TRACE(std::string("uninterrupted, after ") + (stop.uninstall ? "an uninstall" : "an install"));
        Expected& e = expected[key];
        const bool changed = stop.before != Before::Nothing;
        ASSERT_NO_FATAL_FAILURE(prepare(stop.before));
        if (stop.uninstall) {
            ASSERT_EQ(Uninstall().status, 0);
        }
        Result r = InstallFrom(v2);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(KeptIn(r.output), keptByInstall[changed]) << r.output;
        e.installed = Snapshot(home);
        r = Uninstall();
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(KeptIn(r.output), keptByUninstall[changed]) << r.output;
        e.uninstalled = Snapshot(home);
        ASSERT_NO_FATAL_FAILURE(prepare(stop.before));
        r = Uninstall();
        ASSERT_EQ(r.status, 0) << r.output;
        e.uninstalledAtOnce = Snapshot(home);
    }
    // Nothing of the suite's is left after an uninstall: only the user's entry and what the
    // programs wrote.
    for (const auto& [key, e] : expected)
        for (const auto& [path, content] : e.uninstalled)
            EXPECT_TRUE(content == "folder" || path.find("pomurika-diarvo") != std::string::npos ||
                        path.find("QV_28") != std::string::npos || path.find("Tessaro") != std::string::npos)
                << path;

    for (const Stop& stop : kStops) {
        SCOPED_TRACE(std::string(stop.point) + " by SIG" + stop.signal + (stop.uninstall ? " in an uninstall" : " in an install"));
        const bool changed = stop.before != Before::Nothing;
        const Expected& e = expected.at({stop.before, stop.uninstall});
        ASSERT_NO_FATAL_FAILURE(prepare(stop.before));
        const std::string env = std::string("POMURIKA_INSTALL_STOP_AT=") + stop.point + " POMURIKA_INSTALL_STOP_WITH=" + stop.signal;
        const Result stopped = stop.uninstall ? Script("uninstall", env) : InstallFrom(v2, env);
        ASSERT_NE(stopped.status, 0) << "the run was not stopped\n" << stopped.output;
        CopyTree(home, saved);

        Result r = InstallFrom(v2);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Snapshot(home), e.installed);
        EXPECT_EQ(KeptIn(r.output), keptByInstall[changed]) << r.output;
        r = Uninstall();
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Snapshot(home), e.uninstalled);
        EXPECT_EQ(KeptIn(r.output), keptByUninstall[changed]) << r.output;

        CopyTree(saved, home);
        r = Uninstall();
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Snapshot(home), e.uninstalledAtOnce);
    }
}

// One install or uninstall at a time: a second one says that it waits and for how long at
// most, goes on once the first has ended, and stops with a message when the wait runs out.
TEST_F(DesktopInstallTest, ASecondRunWaitsForTheFirst) {
    const fs::path build = FakeBuild(root / "build", 1);
    home = root / "home";
    fs::create_directories(Data());
    const fs::path lockFile = Data() / ".pomurika-install.lock";
    int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);

    Result r = Script("install " + Quote(build.string()), "POMURIKA_INSTALL_WAIT=1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("waiting for it to end (at most 1 seconds)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("still runs after 1 seconds"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(Suite()));

    // Released while the second one waits: it goes on.
    std::atomic<bool> waiting{false};
    std::thread second([&] {
        r = Script("install " + Quote(build.string()), "POMURIKA_INSTALL_WAIT=600",
                   [&](const std::string& line) { if (line.find("waiting") != std::string::npos) waiting = true; });
    });
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!waiting && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(fs::exists(Suite()));
    close(fd);
    second.join();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::is_regular_file(Suite() / "tessavel/tessavel"));
    EXPECT_FALSE(fs::exists(lockFile)) << "the lock goes with the run";
}

// The uninstall removes folders only where the install made them, in its own folders: a folder
// named in the list anywhere else stays, empty or not.
TEST_F(DesktopInstallTest, UninstallRemovesNoFolderOutsideItsOwn) {
    const fs::path build = FakeBuild(root / "build", 1);
    home = root / "home";
    ASSERT_EQ(InstallFrom(build).status, 0);
    const std::vector<fs::path> outside = {root / "elsewhere", Data() / "other", home / "Documents", Config()};
    for (const fs::path& d : outside) fs::create_directories(d);
    {
        std::ofstream list(Suite() / "install-list.txt", std::ios::app);
        for (const fs::path& d : outside) list << "dir\t-\t" << d.string() << "\n";
        list << "dir\t-\t" << (Suite() / ".." / "other").string() << "\n";
    }
    const Result r = Uninstall();
    ASSERT_EQ(r.status, 0) << r.output;
    for (const fs::path& d : outside) EXPECT_TRUE(fs::is_directory(d)) << d;
    EXPECT_FALSE(fs::exists(Suite()));
    EXPECT_FALSE(fs::exists(Data() / "applications"));
}

// --help prints the usage on standard output; a wrong option or combination says what is wrong
// on standard error and exits with 2. Nothing is built or installed for either.
TEST_F(DesktopInstallTest, HelpAndWrongCommandLines) {
    home = root / "home";
    struct Case {
        std::string command;
        int status;
        std::string out, err;  // a part each must hold
    };
    const std::string run = Quote(std::string(SUITE_SOURCE_DIR) + "/run");
    const std::string script = Quote(std::string(SUITE_SOURCE_DIR) + "/scripts/desktop-install.sh");
    const Case kCases[] = {
        {run + " --help", 0, "--autostart ", ""},
        {run + " -h", 0, "--uninstall ", ""},
        {run + " --bogus", 2, "", "unknown option '--bogus'"},
        {run + " --autostart", 2, "", "--autostart goes only with --install"},
        {run + " --install --uninstall", 2, "", "--install and --uninstall cannot be used together"},
        {run + " --install tessavel", 2, "", "--install takes no program name or argument (got 'tessavel')"},
        {run + " --uninstall --autostart", 2, "", "--autostart goes only with --install"},
        {script + " --help", 0, "uninstall ", ""},
        {script + " install", 2, "", "install needs the build folder"},
        {script + " install build --everything", 2, "", "not '--everything'"},
        {script + " remove", 2, "", "unknown command 'remove'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        const std::string out = testing_support::Shell("HOME=" + Quote(home.string()) + " " + c.command + " 2>/dev/null; echo status=$?");
        const std::string err = testing_support::Shell("HOME=" + Quote(home.string()) + " " + c.command + " 2>&1 >/dev/null");
        EXPECT_NE(out.find("status=" + std::to_string(c.status) + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
        if (c.status == 0) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(out, "status=2\n");
        }
    }
    EXPECT_FALSE(fs::exists(home));
}

}  // namespace
