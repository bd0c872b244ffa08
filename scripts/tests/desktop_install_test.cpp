// The suite installed for a user as desktop programs are (scripts/desktop-install.sh), on a
// private home and the build tree the tests run in: the menu entries pass desktop-file-validate,
// a program starts through its entry's Exec line as a desktop's menu starts it, a second install
// and the uninstall keep what the programs wrote, and links or folders put in place of installed
// files are never followed or removed.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"

#include <QImage>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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
    Result Script(const std::string& args) {
        std::string command = "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + Quote(home.string());
        if (!dataHome.empty()) command += " XDG_DATA_HOME=" + Quote(dataHome.string());
        if (!configHome.empty()) command += " XDG_CONFIG_HOME=" + Quote(configHome.string());
        command += " " + Quote(std::string(SUITE_SOURCE_DIR) + "/scripts/desktop-install.sh") + " " + args + " 2>&1";
        Result r;
        if (FILE* f = popen(command.c_str(), "r")) {
            char buf[512];
            while (fgets(buf, sizeof buf, f)) r.output += buf;
            const int status = pclose(f);
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return r;
    }
    Result Install(const std::string& extra = "") {
        return Script("install " + Quote(SUITE_BINARY_DIR) + (extra.empty() ? "" : " " + extra));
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

}  // namespace
