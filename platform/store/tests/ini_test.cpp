/*
 * Exercises the INI read and write functions on real files, each test in its own temporary folder.
 * Reads are checked for case-blind, blank-trimmed names, for defaults, for cutting to a buffer
 * size without splitting a CP932 character, and for section names whose second byte looks like
 * ASCII. Writes are checked for the following: only the affected lines change, the file's own line
 * ends are followed, and the file is replaced rather than overwritten. No stray file may remain,
 * and a failure returns false and leaves the file as it was. A last test checks that IniFile gives
 * back any text byte for byte.
 */
#include "platform/store/ini.h"

#include "platform/store/file_io.h"
#include "platform/store/ini_file.h"
#include "platform/store/tests/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace platform {
namespace {

using testing::CountEntries;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Appends n copies of s; n of 0 or less gives an empty string. Used here to build the 400-byte
// Wide value.
std::string Repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// CP932 bytes of a few names whose second byte looks like ASCII: ア = 83 41 ('A'),
// ヂ = 83 61 ('a'), ゾ = 83 5D (']'), ヴィノレオ.
const std::string kA = "\x83\x41";
const std::string kDi = "\x83\x61";
const std::string kZo = "\x83\x5d";
const std::string kVinoreo = "\x83\x94\x83\x42\x83\x6d\x83\x8c\x83\x49";

class IniRead : public ::testing::Test {
protected:
    // The file mixes a comment, padded names, an empty value, a 200-byte and a 400-byte value, and
    // a value with an embedded NUL (kept by the explicit length 11). It also has three CP932
    // section headers and a repeated [Setting] section. The cases expect Left to read 10, so the
    // first matching section is the one consulted.
    void SetUp() override {
        WriteBytes(file, "; written by hand\r\n"
                         "[Setting]\r\n"
                         "Left=10\r\n"
                         "  Top =  20  \r\n"
                         "Hour=\r\n"
                         "Long=" + std::string(200, 'x') + "\r\n"
                         "Wide=" + Repeat("\x82\xa0", 200) + "\r\n" +  // 200 x あ
                         std::string("Nul=ab\0cd\r\n", 11) +
                         "[" + kA + "]\r\nKey=A\r\n"
                         "[" + kDi + "]\r\nKey=Di\r\n"
                         "[" + kZo + "]\r\nPlayMode=2\r\n"
                         "[Setting]\r\nLeft=99\r\n");
    }
    TempFolder folder;
    // Declared after folder so that folder already exists when this initializer calls
    // folder.path(); members are initialised in declaration order.
    std::filesystem::path file = folder.path() / "Tessaro.ini";
};

// The buffer size counts a terminator, so at most buffer - 1 bytes come back: 156 gives 155 bytes,
// 2 turns "10" into "1", and 0 gives nothing. Cutting counts CP932 bytes before conversion to
// UTF-8. The Wide value allows 155 bytes, 77 two-byte characters fill 154, and a 78th would need
// bytes 155 and 156. The default "ああ" is 4 bytes in CP932, so buffer 4 leaves 3 and keeps one
// character.
TEST_F(IniRead, ValuesDefaultsAndCuts) {
    struct Case {
        const char* section;
        const char* key;
        std::string defaultValue;
        std::size_t buffer;
        std::string expected;
    } cases[] = {
        {"Setting", "Left", "0", 156, "10"},
        {"sETTING", "LEFT", "0", 156, "10"},      // names ignore case
        {"  Setting ", " Top  ", "0", 156, "20"},  // blanks around names and values
        {"Setting", "Hour", "12", 156, ""},        // empty value: length 0, not the default
        {"Setting", "Minute", "00", 156, "00"},    // absent key
        {"Alerm", "AMPM", "True", 156, "True"},    // absent section
        {"Setting", "Long", "", 156, std::string(155, 'x')},
        {"Setting", "Wide", "", 156, Repeat("あ", 77)},  // 154 bytes: the 78th would split
        {"Setting", "Left", "0", 2, "1"},
        {"Setting", "Left", "0", 0, ""},
        {"Setting", "Nul", "", 156, "ab"},                // a value ends at its first NUL
        {"Setting", "Missing", "abcdef", 4, "abc"},       // the default is cut the same way
        {"Setting", "Missing", "ああ", 4, "あ"},
        {"ア", "Key", "", 156, "A"},
        {"ヂ", "key", "", 156, "Di"},  // not the same name as ア though 'a' ~ 'A'
        {"ゾ", "PlayMode", "0", 156, "2"},  // second byte 0x5D does not end the header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " buffer " + std::to_string(c.buffer));
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultValue, c.buffer, file),
                  c.expected);
    }
}

// An absent file, a file in an absent folder and a folder in place of a file all give the default
// instead of an error.
TEST_F(IniRead, MissingOrUnusableFileGivesTheDefault) {
    const std::filesystem::path files[] = {
        folder.path() / "none.ini",
        folder.path() / "no-folder" / "none.ini",
        folder.path(),  // a folder, not a file
    };
    for (const auto& f : files) EXPECT_EQ(GetPrivateProfileString("Setting", "Left", "7", 156, f), "7");
}

// A file over kMaxSettingsFileSize is treated as unusable: the read returns the default, the write
// returns false, and the unchanged size shows nothing was rewritten.
TEST_F(IniRead, TooLargeFileIsNeitherReadNorRewritten) {
    {
        WriteBytes(file, "[Setting]\r\nLeft=10\r\n");
        // truncate lengthens the file with zero bytes to exactly one byte over the limit.
        ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(kMaxSettingsFileSize) + 1), 0);
    }
    EXPECT_EQ(GetPrivateProfileString("Setting", "Left", "0", 156, file), "0");
    EXPECT_FALSE(WritePrivateProfileString("Setting", "Left", "5", file));
    EXPECT_EQ(std::filesystem::file_size(file), kMaxSettingsFileSize + 1);
}

// One write case: before and after are the file's bytes. A key of nullopt deletes the whole
// section and a value of nullopt deletes the key, matching WritePrivateProfileString's optional
// arguments.
struct Edit {
    const char* name;
    std::string before;
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
    std::string after;
};

TEST(IniWrite, ChangesOnlyWhatItMust) {
    const std::string base = "; settings\r\n"
                             "odd line\r\n"
                             "[Setting]\r\n"
                             "Left=10\r\n"
                             " Top = 20\r\n"
                             "\r\n"
                             "[Alerm]\r\n"
                             "Hour=07\r\n";
    // A replaced line keeps everything up to and including '=' and loses the old value with its
    // blanks. A new key goes after the section's last entry, before any blank line, and a new
    // section is appended. Unrelated lines, even one without '=', are kept. An LF file gets LF and
    // a missing final line end is added, while an empty file gets CRLF. Names match case-blind and
    // every match is deleted.
    const Edit edits[] = {
        {"replace", base, "Setting", "Left", "5",
         "; settings\r\nodd line\r\n[Setting]\r\nLeft=5\r\n Top = 20\r\n\r\n[Alerm]\r\nHour=07\r\n"},
        {"replace keeps the file's spelling", base, "setting", "TOP", "30",
         "; settings\r\nodd line\r\n[Setting]\r\nLeft=10\r\n Top =30\r\n\r\n[Alerm]\r\nHour=07\r\n"},
        {"new key after the section's last entry", base, "Setting", "Event", "3",
         "; settings\r\nodd line\r\n[Setting]\r\nLeft=10\r\n Top = 20\r\nEvent=3\r\n\r\n[Alerm]\r\nHour=07\r\n"},
        {"new section at the end", base, "Char", "Char0", "True",
         base + "[Char]\r\nChar0=True\r\n"},
        {"delete key keeps the header", base, "Alerm", "Hour", std::nullopt,
         "; settings\r\nodd line\r\n[Setting]\r\nLeft=10\r\n Top = 20\r\n\r\n[Alerm]\r\n"},
        {"delete absent key", base, "Alerm", "Minute", std::nullopt, base},
        {"delete section", base, "SETTING", std::nullopt, std::nullopt,
         "; settings\r\nodd line\r\n[Alerm]\r\nHour=07\r\n"},
        {"delete every section of the name", "[S]\r\na=1\r\n[T]\r\nb=2\r\n[s]\r\nc=3\r\n", "S",
         std::nullopt, std::nullopt, "[T]\r\nb=2\r\n"},
        {"delete every copy of a key", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", std::nullopt, "[S]\r\n"},
        {"LF file, no final line end", "[S]\na=1", "S", "b", "2", "[S]\na=1\nb=2\n"},
        {"LF file, new section", "[S]\na=1", "T", "k", "v", "[S]\na=1\n[T]\nk=v\n"},
        {"empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"line break in a value is written as it is", "", "1999/12/24", "Memo", "a\r\nb",
         "[1999/12/24]\r\nMemo=a\r\nb\r\n"},
        {"CP932 section", "[" + kVinoreo + "]\r\nPlayMode=0\r\n", "ヴィノレオ", "PlayMode", "3",
         "[" + kVinoreo + "]\r\nPlayMode=3\r\n"},
        {"CP932 value, unrepresentable text as '?'", "", "予定", "Memo", "ｷｬﾝｾﾙ café",
         "[\x97\x5c\x92\xe8]\r\nMemo=\xb7\xac\xdd\xbe\xd9 caf?\r\n"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        TempFolder folder;
        auto file = folder.path() / "calen.ini";
        WriteBytes(file, e.before);
        // The views point into e, which outlives the call.
        std::optional<std::string_view> key, value;
        if (e.key) key = *e.key;
        if (e.value) value = *e.value;
        EXPECT_TRUE(WritePrivateProfileString(e.section, key, value, file));
        EXPECT_EQ(ReadBytes(file), e.after);
        EXPECT_EQ(CountEntries(folder.path()), 1);  // no temporary file left behind
    }
}

// Text goes in as UTF-8, is stored as CP932 and comes back as UTF-8. The CRLF inside the Memo
// value makes "after" a separate line with no '=', so only "before" reads back.
TEST(IniWrite, ReadsBackWhatItWrote) {
    TempFolder folder;
    auto file = folder.path() / "calen.ini";
    ASSERT_TRUE(WritePrivateProfileString("予定", "Memo", "ＡＢＣ　あいう", file));
    ASSERT_TRUE(WritePrivateProfileString("1999/12/24", "Memo", "before\r\nafter", file));
    ASSERT_TRUE(WritePrivateProfileString("1999/12/24", "Birth", "0", file));
    EXPECT_EQ(GetPrivateProfileString("予定", "Memo", "", 156, file), "ＡＢＣ　あいう");
    EXPECT_EQ(GetPrivateProfileString("1999/12/24", "Memo", "", 156, file), "before");
    EXPECT_EQ(GetPrivateProfileString("1999/12/24", "Birth", "-1", 156, file), "0");
    ASSERT_TRUE(WritePrivateProfileString("1999/12/24", "Birth", std::nullopt, file));
    EXPECT_EQ(GetPrivateProfileString("1999/12/24", "Birth", "-1", 156, file), "-1");
}

// Deleting a key or section of an absent file succeeds without creating it; the first real write
// creates it with CRLF line ends.
TEST(IniWrite, AbsentFileIsCreatedByAWriteButNotByADelete) {
    TempFolder folder;
    auto file = folder.path() / "ch.ini";
    EXPECT_TRUE(WritePrivateProfileString("Setting", "PaperSize", std::nullopt, file));
    EXPECT_TRUE(WritePrivateProfileString("Setting", std::nullopt, std::nullopt, file));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(WritePrivateProfileString("Setting", "PaperSize", "2", file));
    EXPECT_EQ(ReadBytes(file), "[Setting]\r\nPaperSize=2\r\n");
}

// In each setup both a write and a delete return false, and the file, the folder's single entry
// and the readable value stay as they were. The read-only file case expects failure although its
// folder is still writable.
TEST(IniWrite, UnwritablePlacesFailQuietly) {
    const std::string original = "[Setting]\r\nLeft=10\r\n";
    enum class Setup { ReadOnlyFile, ReadOnlyFolder, MissingFolder };
    for (Setup setup : {Setup::ReadOnlyFile, Setup::ReadOnlyFolder, Setup::MissingFolder}) {
        SCOPED_TRACE(static_cast<int>(setup));
        TempFolder folder;
        auto dir = folder.path() / "suite";
        auto file = dir / "Tessaro.ini";
        if (setup != Setup::MissingFolder) {
            std::filesystem::create_directory(dir);
            WriteBytes(file, original);
        }
        // 0444 removes write permission from the file, 0555 from the folder; TempFolder restores
        // them before removal.
        if (setup == Setup::ReadOnlyFile) ::chmod(file.c_str(), 0444);
        if (setup == Setup::ReadOnlyFolder) ::chmod(dir.c_str(), 0555);

        EXPECT_FALSE(WritePrivateProfileString("Setting", "Left", "5", file));
        EXPECT_FALSE(WritePrivateProfileString("Setting", "Left", std::nullopt, file));
        if (setup == Setup::MissingFolder) {
            EXPECT_FALSE(std::filesystem::exists(dir));
        } else {
            EXPECT_EQ(ReadBytes(file), original);
            EXPECT_EQ(CountEntries(dir), 1);
            EXPECT_EQ(GetPrivateProfileString("Setting", "Left", "0", 156, file), "10");
        }
    }
}

// The hard link keeps the old file's contents reachable under a second name. After the write it
// still reads the old bytes, so the new text went into a different file that took the name, and
// that file received the old mode 0640.
TEST(IniWrite, RewriteReplacesTheFileInsteadOfOverwritingIt) {
    TempFolder folder;
    auto file = folder.path() / "Tessaro.ini";
    auto oldCopy = folder.path() / "old-link";
    WriteBytes(file, "[Setting]\r\nLeft=10\r\n");
    ::chmod(file.c_str(), 0640);
    std::filesystem::create_hard_link(file, oldCopy);

    ASSERT_TRUE(WritePrivateProfileString("Setting", "Left", "5", file));
    // The old file was never opened for writing: a reader holding it sees it whole.
    EXPECT_EQ(ReadBytes(oldCopy), "[Setting]\r\nLeft=10\r\n");
    EXPECT_EQ(ReadBytes(file), "[Setting]\r\nLeft=5\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Each text is parsed with the default encoding and as UTF-8, and serialising must return every
// byte. That covers lone CRs, a NUL (kept by the explicit length 16), bytes invalid in either
// encoding, a header with no ']' and a line that is only '='.
TEST(IniFileText, OddTextSurvivesUnchanged) {
    const std::string texts[] = {
        "",
        "\n\n\r\n",
        "no line end",
        "[S]\r\nk=v\rstray\r\n\r",
        std::string("[S]\nk=\0v\n\xff\xfe[\x81]\n", 16),
        "[unclosed\n=\n;[S]\nk=v",
    };
    for (const std::string& t : texts) {
        EXPECT_EQ(IniFile::Parse(t).Serialise(), t);
        EXPECT_EQ(IniFile::Parse(t, TextEncoding::Utf8).Serialise(), t);
    }
}

}  // namespace
}  // namespace platform
