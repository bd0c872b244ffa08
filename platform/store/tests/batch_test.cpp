// Saves of several keys: one atomic rewrite per file, failures reported, one temporary file
// per settings file at most; and the store's readers on files that are no settings files.
#include "platform/store/file_io.h"
#include "platform/store/ini.h"
#include "platform/store/settings.h"
#include "platform/store/store_batch.h"
#include "platform/store/tests/temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using testing::CountEntries;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
namespace fs = std::filesystem;

// Counts the file replacements and fails the k-th one (k = 0: none fails).
class FailingWrite {
public:
    explicit FailingWrite(int k) {
        SetStoreWriteHook([this, k](const fs::path&) { return ++count != k; });
    }
    ~FailingWrite() { SetStoreWriteHook({}); }
    int count = 0;
};

TEST(StoreBatch, WritesOnceAtCommitAndReadsSeeItsPendingText) {
    TempFolder folder;
    const fs::path file = folder.path() / "calen.ini";
    WriteBytes(file, "[Setting]\r\nLeft=1\r\nTop=2\r\n");
    FailingWrite counter(0);
    {
        StoreBatch batch(file);
        ASSERT_TRUE(WritePrivateProfileString("Setting", "Left", "10", file));
        ASSERT_TRUE(WritePrivateProfileString("Setting", "Top", "20", file));
        EXPECT_EQ(GetPrivateProfileString("Setting", "Left", "0", 156, file), "10");
        EXPECT_EQ(ReadBytes(file), "[Setting]\r\nLeft=1\r\nTop=2\r\n");
        {
            StoreBatch joined(file);  // a routine that batches its own writes, called inside
            ASSERT_TRUE(WritePrivateProfileString("2026/08/04", "Memo", "メモ", file));
            EXPECT_TRUE(joined.Commit());
        }
        EXPECT_EQ(counter.count, 0);
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(ReadBytes(file), "[Setting]\r\nLeft=10\r\nTop=20\r\n[2026/08/04]\r\nMemo=\x83\x81\x83\x82\r\n");
}

TEST(StoreBatch, NothingIsWrittenWhenAnyPartFails) {
    const std::string original = "[Setting]\r\nLeft=1\r\nTop=2\r\n";
    enum class Case { NotCommitted, JoinedGivenUp, ReadOnlyFile, ReplacementFails };
    for (Case c : {Case::NotCommitted, Case::JoinedGivenUp, Case::ReadOnlyFile, Case::ReplacementFails}) {
        SCOPED_TRACE(static_cast<int>(c));
        TempFolder folder;
        const fs::path file = folder.path() / "CD_Set.ini";
        WriteBytes(file, original);
        if (c == Case::ReadOnlyFile) ::chmod(file.c_str(), 0444);
        FailingWrite failing(c == Case::ReplacementFails ? 1 : 0);
        {
            StoreBatch batch(file);
            WritePrivateProfileString("Setting", "Left", "10", file);
            if (c == Case::JoinedGivenUp) {
                StoreBatch joined(file);
                WritePrivateProfileString("Setting", "Top", "20", file);
            }
            if (c != Case::NotCommitted) {
                EXPECT_FALSE(batch.Commit());
            }
        }
        EXPECT_EQ(ReadBytes(file), original);
        EXPECT_EQ(CountEntries(folder.path()), 1);  // no temporary file stays behind
    }
}

TEST(StoreBatch, PerUserStoreSavesOfOneApplication) {
    TempFolder folder;
    SetSettingsFolder(folder.path() / "pomurika");
    SaveSetting("ランチャー", "IconPath0", "0", "/usr/bin/a");
    SaveSetting("ランチャー", "IconPath0", "1", "/usr/bin/b");
    for (int k = 0; k <= 2; ++k) {
        SCOPED_TRACE(k);
        FailingWrite failing(k);
        StoreBatch batch(SettingsFile("ランチャー"));
        EXPECT_TRUE(SaveSetting("ランチャー", "IconPath0", "0", "/usr/bin/b"));
        EXPECT_TRUE(SaveSetting("ランチャー", "IconPath0", "1", "/usr/bin/a"));
        EXPECT_EQ(GetSetting("ランチャー", "IconPath0", "1"), "/usr/bin/a");
        EXPECT_EQ(batch.Commit(), k != 1);
        EXPECT_LE(failing.count, 1);
        const std::string a = GetSetting("ランチャー", "IconPath0", "0");
        const std::string b = GetSetting("ランチャー", "IconPath0", "1");
        EXPECT_NE(a, b);  // swapped or not, never both the same program
        // Swap back for the next round.
        if (k != 1) {
            SetStoreWriteHook({});
            StoreBatch back(SettingsFile("ランチャー"));
            SaveSetting("ランチャー", "IconPath0", "0", "/usr/bin/a");
            SaveSetting("ランチャー", "IconPath0", "1", "/usr/bin/b");
            ASSERT_TRUE(back.Commit());
        }
    }
    SetSettingsFolder({});
}

TEST(TemporaryFile, OnePerFileAtMostAndLeftoversAreTakenOver) {
    TempFolder folder;
    const fs::path file = folder.path() / "calen.ini";
    WriteBytes(file, "[Setting]\r\nLeft=10\r\n");
    // Left by crashes: one of the fixed name, cut short, and a few of the earlier naming.
    WriteBytes(TemporaryFileFor(file), "[Setting]\r\nLeft=6");
    for (const char* old : {".calen.ini.0badf00d.tmp", ".calen.ini.12345678.tmp"})
        WriteBytes(folder.path() / old, "[Setting]\r\n");
    WriteBytes(folder.path() / ".other.ini.0badf00d.tmp", "not ours");
    EXPECT_EQ(GetPrivateProfileString("Setting", "Left", "0", 156, file), "10");

    ASSERT_TRUE(WritePrivateProfileString("Setting", "Top", "20", file));
    EXPECT_EQ(ReadBytes(file), "[Setting]\r\nLeft=10\r\nTop=20\r\n");
    EXPECT_FALSE(fs::exists(TemporaryFileFor(file)));
    EXPECT_EQ(CountEntries(folder.path()), 2);  // calen.ini and the other file's leftover

    // A link planted at the temporary name is never written through.
    const fs::path victim = folder.path() / "victim";
    WriteBytes(victim, "keep");
    fs::create_symlink(victim, TemporaryFileFor(file));
    ASSERT_TRUE(WritePrivateProfileString("Setting", "Top", "30", file));
    EXPECT_EQ(ReadBytes(victim), "keep");
    EXPECT_EQ(GetPrivateProfileString("Setting", "Top", "0", 156, file), "30");
}

// Two processes writing the same file take turns on its temporary file: every state the
// file passes through is one of the writers' whole texts.
TEST(TemporaryFile, WritersOfTheSameFileNeverMixTheirTexts) {
    TempFolder folder;
    const fs::path file = folder.path() / "ch.ini";
    auto text = [](int writer) { return "[Index]\r\n" + std::string(20000, char('a' + writer)) + "\r\n"; };
    WriteBytes(file, text(0));
    std::vector<pid_t> children;
    for (int w = 1; w <= 3; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < 40; ++i) ok = ReplaceFileAtomically(file, text(w)) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    int mixed = 0;
    for (int i = 0; i < 400; ++i) {
        std::string seen = ReadBytes(file);
        bool whole = false;
        for (int w = 0; w <= 3; ++w) whole = whole || seen == text(w);
        if (!whole) ++mixed;
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(mixed, 0);
    EXPECT_LE(CountEntries(folder.path()), 1);
}

// A small filesystem that is full: the write fails, the file keeps its old, longer text, and
// no temporary file is left. Needs the right to mount (root, as in CI).
TEST(FullDisk, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const fs::path disk = folder.path() / "disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};

    const fs::path file = disk / "ch.ini";
    std::string original = "[Index]\r\n";
    for (int i = 0; i < 33; ++i) original += std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    WriteBytes(file, original);
    SetSettingsFolder(disk / "pomurika");
    ASSERT_TRUE(SaveSetting("ランチャー", "IconPath0", "0", "/usr/bin/a"));
    const std::string slots = ReadBytes(SettingsFile("ランチャー"));
    // Fill the disk up to the last few bytes.
    {
        std::FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    {
        StoreBatch batch(file);
        for (int i = 0; i < 33; ++i) WritePrivateProfileString("Index", std::to_string(i), "32", file);
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_FALSE(fs::exists(TemporaryFileFor(file)));

    EXPECT_FALSE(SaveSetting("ランチャー", "IconPath0", "1", "/usr/share/applications/" + std::string(5000, 'x')));
    EXPECT_EQ(ReadBytes(SettingsFile("ランチャー")), slots);
    EXPECT_FALSE(fs::exists(TemporaryFileFor(SettingsFile("ランチャー"))));
    SetSettingsFolder({});
}

// The readers of the store on what may lie at a settings file's place: each returns within
// 2 s with its missing-or-damaged result (the default).
TEST(Readers, NoSettingsFileAtThePlace) {
    using Make = std::function<void(const fs::path&)>;
    struct Case {
        const char* name;
        Make make;
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"oversized",
         [](const fs::path& f) {
             WriteBytes(f, "[Setting]\r\nLeft=10\r\n[ShowPicture]\nintShowChar=3\n[Control Panel\\desktop]\nWallPaper=x\n");
             ASSERT_EQ(::truncate(f.c_str(), static_cast<off_t>(kMaxSettingsFileSize) + 1), 0);
         }},
        {"crafted",
         [](const fs::path& f) {
             // An endless unclosed header, stray NULs and invalid bytes, no line end.
             std::string bytes = "[" + std::string(1 << 20, '\x81') + std::string("\0=\xff\xfe", 4);
             WriteBytes(f, bytes + "[Setting" + std::string(1 << 20, '=') + "\r");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path ini = folder.path() / "calen.ini";
        const fs::path settings = folder.path() / "pomurika";
        fs::create_directories(settings / "settings");
        c.make(ini);
        c.make(settings / "settings" / "ランチャー.ini");
        c.make(settings / "registry.ini");

        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SetSettingsFolder(settings);
            bool ok = GetPrivateProfileString("Setting", "Left", "0", 156, ini) == "0" &&
                      GetSetting("ランチャー", "ShowPicture", "intShowChar", "d") == "d" &&
                      !RegQueryString("Control Panel\\desktop", "WallPaper");
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        pid_t done = 0;
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the readers did not return within 2 s";
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a reader gave something else than its default";
        }
    }
}

}  // namespace
}  // namespace platform
