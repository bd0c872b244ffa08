// Where a program keeps its instance lock when the session names no runtime folder: in the
// user's own settings folder, never in the shared /tmp; what it does with an odd file at the
// lock's name, and without a home in the environment. The sample program runs under a name of its own, so that its
// lock names are this test's alone; it prints "prev 1" when it sees another instance.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// QProcess wants an application object.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "instance_lock_desktop_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<QCoreApplication> app;
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a program's standard error that speak of a lock file.
std::vector<std::string> LockLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.find(".lock") != std::string::npos) lines.push_back(line);
    return lines;
}

class InstanceLockTest : public ::testing::Test {
protected:
    InstanceLockTest() {
        dir = fs::path(tmp.path().toStdString());
        id = "lockprobe-" + std::to_string(::getpid());
        exe = dir / id;
        fs::copy_file(FORMS_SAMPLE_EXE, exe);
        lockName = "pomurika-" + std::to_string(::getuid()) + "-" + id + ".lock";
        oldLock = fs::path("/tmp") / lockName;
        fs::remove(oldLock);
    }
    ~InstanceLockTest() override {
        for (auto& p : running) Stop(*p);
        std::error_code ec;
        fs::remove(oldLock, ec);
    }

    // The sample started with the test's environment changed by `env` (an empty value unsets
    // the variable), once it has said whether it sees another instance; null when it did not.
    QProcess* Start(const std::map<std::string, std::string>& env) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const auto& [k, v] : env) {
            if (v.empty())
                e.remove(QString::fromStdString(k));
            else
                e.insert(QString::fromStdString(k), QString::fromStdString(v));
        }
        p->setProcessEnvironment(e);
        p->setWorkingDirectory(QString::fromStdString(dir.string()));
        p->start(QString::fromStdString(exe.string()), {"hold"});
        if (!p->waitForStarted(10000)) return nullptr;
        std::string out;
        for (int i = 0; i < 200 && out.find('\n', out.find("prev ")) == std::string::npos; ++i) {
            p->waitForReadyRead(100);
            out += p->readAllStandardOutput().toStdString();
            if (p->state() == QProcess::NotRunning) break;
        }
        outputs[p.get()] = out;
        running.push_back(std::move(p));
        return running.back().get();
    }
    // "prev 0" or "prev 1" as the program printed it.
    std::string Prev(QProcess* p) {
        const std::string& out = outputs[p];
        const auto at = out.find("prev ");
        return at == std::string::npos ? "(nothing)" : out.substr(at, 6);
    }
    // Ends the program and returns what it wrote on standard error.
    std::string Stop(QProcess& p) {
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            if (!p.waitForFinished(10000)) {
                p.kill();
                p.waitForFinished(5000);
            }
        }
        return p.readAllStandardError().toStdString();
    }

    QTemporaryDir tmp;
    fs::path dir, exe, oldLock;
    std::string id, lockName;
    std::vector<std::unique_ptr<QProcess>> running;
    std::map<QProcess*, std::string> outputs;
};

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheLockIsInTheSettingsFolderAndNotInTmp) {
    // What another user could have put at the old shared name: a file of theirs that they hold
    // locked, or a link to a file of this user's.
    const fs::path target = dir / "linked-from-tmp";
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        fs::path settings;  // the suite's settings folder the environment names
    };
    const std::vector<Case> cases = {
        {"XDG_CONFIG_HOME", {{"XDG_RUNTIME_DIR", ""}, {"XDG_CONFIG_HOME", (dir / "config").string()}},
         dir / "config/pomurika"},
        {"HOME", {{"XDG_RUNTIME_DIR", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", (dir / "home").string()}},
         dir / "home/.config/pomurika"},
    };
    for (const char* foreign : {"a locked file", "a link"}) {
        fs::remove(oldLock);
        int held = -1;
        if (std::string(foreign) == "a link") {
            fs::create_symlink(target, oldLock);
        } else {
            std::ofstream(oldLock) << "theirs";
            held = ::open(oldLock.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(foreign) + " in /tmp, settings folder from " + c.name);
            QProcess* first = Start(c.env);
            ASSERT_TRUE(first);
            EXPECT_EQ(Prev(first), "prev 0");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.settings / lockName)));
            EXPECT_EQ(ModeOf(c.settings), 0700u);
            // The lock there is a real one: a second instance sees the first.
            QProcess* second = Start(c.env);
            ASSERT_TRUE(second);
            EXPECT_EQ(Prev(second), "prev 1");
            EXPECT_TRUE(LockLines(Stop(*second)).empty());
            EXPECT_TRUE(LockLines(Stop(*first)).empty());
            fs::remove_all(c.settings);
        }
        EXPECT_EQ(ModeOf(dir / "home/.config"), 0700u) << "made where absent, for the user alone";
        // What lay in /tmp is as it was.
        if (held >= 0) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(oldLock)));
            EXPECT_EQ(ReadText(oldLock), "theirs");
            ::close(held);
        } else {
            EXPECT_EQ(fs::read_symlink(oldLock), target);
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
    }
    // A settings folder that exists keeps its mode.
    fs::create_directories(dir / "shared/pomurika");
    ::chmod((dir / "shared/pomurika").c_str(), 0755);
    QProcess* p = Start({{"XDG_RUNTIME_DIR", ""}, {"XDG_CONFIG_HOME", (dir / "shared").string()}});
    ASSERT_TRUE(p);
    EXPECT_EQ(Prev(p), "prev 0");
    EXPECT_TRUE(fs::is_regular_file(dir / "shared/pomurika" / lockName));
    EXPECT_EQ(ModeOf(dir / "shared/pomurika"), 0755u);
}

TEST_F(InstanceLockTest, AnOddFileAtTheLocksNameIsReportedAndTheProgramStarts) {
    const std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", ""},
                                                    {"XDG_CONFIG_HOME", (dir / "config").string()}};
    const fs::path folder = dir / "config/pomurika", lock = folder / lockName, target = dir / "target";
    struct Case {
        const char* name;
        std::function<void()> put;
        std::function<bool()> stays;
    };
    const std::vector<Case> cases = {
        {"a link", [&] { fs::create_symlink(target, lock); },
         [&] { return fs::is_symlink(fs::symlink_status(lock)) && !fs::exists(fs::symlink_status(target)); }},
        {"a FIFO", [&] { ::mkfifo(lock.c_str(), 0600); }, [&] { return fs::is_fifo(fs::symlink_status(lock)); }},
        {"a folder", [&] { fs::create_directory(lock); }, [&] { return fs::is_directory(fs::symlink_status(lock)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.put();
        // Started as if no other instance ran, the second one too.
        QProcess* first = Start(env);
        ASSERT_TRUE(first);
        EXPECT_EQ(Prev(first), "prev 0");
        QProcess* second = Start(env);
        ASSERT_TRUE(second);
        EXPECT_EQ(Prev(second), "prev 0");
        Stop(*second);
        const std::string err = Stop(*first);
        const std::vector<std::string> lines = LockLines(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_NE(lines[0].find(lock.string()), std::string::npos) << lines[0];
        EXPECT_TRUE(c.stays());
    }
}

// Neither the session nor HOME names a folder (HOME unset or relative): the lock lies where the
// settings store then keeps its files, in the account's home folder from the password
// database; an account without a home folder gets no lock. The password database is a file of
// the test's own (nss_wrapper), so the real account's home stays untouched.
TEST_F(InstanceLockTest, WithoutAHomeInTheEnvironmentTheAccountsHomeHoldsTheLock) {
    ASSERT_TRUE(fs::exists(NSS_WRAPPER_LIB)) << NSS_WRAPPER_LIB;
    struct Case {
        const char* name;
        std::string accountHome;  // the home folder the password database gives
        std::optional<fs::path> settings;  // where the lock must be; nothing: no lock
    };
    const std::vector<Case> cases = {
        {"an account's home", (dir / "account").string(), dir / "account/.config/pomurika"},
        {"an account without a home", "", std::nullopt},
        {"an account with a relative home", "relative/home", std::nullopt},
    };
    for (const Case& c : cases) {
        const fs::path passwd = dir / "passwd", group = dir / "group";
        std::ofstream(passwd) << "me:x:" << ::getuid() << ":" << ::getgid() << ":me:" << c.accountHome << ":/bin/sh\n";
        std::ofstream(group) << "me:x:" << ::getgid() << ":\n";
        for (const char* home : {"", "relative/home"}) {
            SCOPED_TRACE(std::string(c.name) + ", HOME=" + home);
            const std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", ""},
                                                            {"XDG_CONFIG_HOME", ""},
                                                            {"HOME", home},
                                                            {"LD_PRELOAD", NSS_WRAPPER_LIB},
                                                            {"NSS_WRAPPER_PASSWD", passwd.string()},
                                                            {"NSS_WRAPPER_GROUP", group.string()}};
            QProcess* first = Start(env);
            ASSERT_TRUE(first);
            EXPECT_EQ(Prev(first), "prev 0");
            QProcess* second = Start(env);
            ASSERT_TRUE(second);
            // One instance only where the store has a folder of the user's.
            EXPECT_EQ(Prev(second), c.settings ? "prev 1" : "prev 0");
            EXPECT_TRUE(LockLines(Stop(*second)).empty());
            EXPECT_TRUE(LockLines(Stop(*first)).empty());
            if (c.settings) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(*c.settings / lockName)));
                EXPECT_EQ(ModeOf(*c.settings), 0700u);
            }
            EXPECT_FALSE(fs::exists(fs::symlink_status(oldLock)));
            EXPECT_FALSE(fs::exists(dir / "relative"));
            fs::remove_all(dir / "account");
        }
    }
}

}  // namespace
