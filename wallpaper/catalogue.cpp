#include "wallpaper/catalogue.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/msgbox.h"
#include "platform/time/convert.h"

namespace murivex {

namespace fs = std::filesystem;

namespace {

std::span<const platform::BitmapResource> g_bonus;
bool g_writeFailureReported = false;

// What a file was when we last found it equal to its resource: size and modification time.
struct KnownFile {
    std::uintmax_t size = 0;
    fs::file_time_type time;
};
std::map<std::string, KnownFile>& KnownFiles() {
    static std::map<std::string, KnownFile> files;
    return files;
}

std::string ProgramFolderText() {
    std::string p = platform::App::Path().string();
    return p;
}

std::string TwoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The error box of the bonus check: the error's description followed by its number.
void ShowCheckError(const char* description, int number) {
    platform::MsgBox(std::string(description) + std::to_string(number), platform::kOkOnly, kTitle);
}
constexpr const char* kTypeMismatch = "型が一致しません。";
constexpr int kTypeMismatchNumber = 13;
constexpr const char* kPastEnd = "ファイルの終わりを超えて入力しようとしました。";
constexpr int kPastEndNumber = 62;

// The flag character at 1-based position `pos` read as a number; nothing when the text is too
// short or the character is no number.
std::optional<double> FlagAt(const std::string& text, int pos) {
    if (pos < 1 || std::size_t(pos) > text.size()) return std::nullopt;
    return platform::ToNumber(text.substr(std::size_t(pos - 1), 1));
}

const platform::BitmapResource* FindBonus(int id) {
    for (const auto& r : g_bonus)
        if (r.id == id) return &r;
    return nullptr;
}

// The BMP bytes of a resource: stored as BMP they are written as they are; other encodings are
// decoded and written as 24-bit BMP.
std::optional<std::vector<std::uint8_t>> BmpBytes(const platform::BitmapResource& r) {
    if (r.size >= 2 && r.data[0] == 'B' && r.data[1] == 'M') return std::vector<std::uint8_t>(r.data, r.data + r.size);
    auto pic = platform::Picture::LoadFromData({r.data, r.size});
    if (!pic) return std::nullopt;
    const fs::path tmp = fs::temp_directory_path() / ("murivex-" + std::to_string(r.id) + ".bmp");
    if (!pic->Save(tmp)) return std::nullopt;
    std::ifstream in(tmp, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(tmp, ec);
    return bytes;
}

bool FileHolds(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size != bytes.size()) return false;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buf(1 << 16);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t n = std::min(buf.size(), bytes.size() - at);
        if (!in.read(buf.data(), std::streamsize(n))) return false;
        if (std::memcmp(buf.data(), bytes.data() + at, n) != 0) return false;
        at += n;
    }
    return true;
}

bool WriteAtomically(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (!ec) return true;
    fs::remove(tmp, ec);
    return false;
}

bool StillKnown(const fs::path& file) {
    auto it = KnownFiles().find(file.string());
    if (it == KnownFiles().end()) return false;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return false;
    const auto time = fs::last_write_time(file, ec);
    return !ec && size == it->second.size && time == it->second.time;
}

void Remember(const fs::path& file) {
    std::error_code ec;
    KnownFile k;
    k.size = fs::file_size(file, ec);
    if (ec) return;
    k.time = fs::last_write_time(file, ec);
    if (ec) return;
    KnownFiles()[file.string()] = k;
}

}  // namespace

void UseBonusBitmaps(std::span<const platform::BitmapResource> bitmaps) {
    g_bonus = bitmaps;
    KnownFiles().clear();
    g_writeFailureReported = false;
}

std::string PictureFileName(int number, int s) {
    static const char* const kLetters[] = {"", "S", "M", "L"};
    return "QV_" + TwoDigits(number) + kLetters[s] + ".bmp";
}

void BuildWallPaperPaths() {
    const fs::path image = platform::App::Path() / "image";
    for (int i = 0; i < kWallPapers; ++i)
        for (int s = 0; s < 4; ++s) WallPaperPaths[std::size_t(i)][std::size_t(s)] = (image / PictureFileName(i + 1, s)).string();
}

std::string ParentFolderText(const std::string& folder) {
    for (int k = int(folder.size()) - 2; k >= 1; --k)
        if (folder[std::size_t(k)] == '/') return folder.substr(0, std::size_t(k) + 1);
    return {};
}

std::string FlagsFilePath() { return ParentFolderText(ProgramFolderText()) + kFlagsFileName; }

std::optional<std::string> ReadFlagsLine(bool* empty) {
    if (empty) *empty = false;
    std::error_code ec;
    const fs::path file = FlagsFilePath();
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    char c;
    bool any = false;
    while (line.size() < 155 && in.get(c)) {
        any = true;
        if (c == '\r' || c == '\n' || c == '\0') break;
        line.push_back(c);
    }
    if (empty) *empty = !any;
    return line;
}

bool IsBonusUnlocked(int n) {
    bool empty = false;
    const std::optional<std::string> line = ReadFlagsLine(&empty);
    if (!line) return false;
    if (empty) {
        ShowCheckError(kPastEnd, kPastEndNumber);
        return false;
    }
    const std::string m = GetIniValue("Setting", "MGWP", "000000");
    const auto a = FlagAt(*line, n - 27);
    const auto b = a ? FlagAt(m, n - 27) : std::nullopt;
    if (!a || !b) {
        ShowCheckError(kTypeMismatch, kTypeMismatchNumber);
        return false;
    }
    static const char* const kNames[] = {"ペルノ", "ティミ", "ザビナ", "フィッカ", "ユリス", "みぽ"};
    if (*a != 0 && *b == 0) {
        platform::MsgBox(std::string("「") + kNames[n - 28] + "」の壁紙が追加されました！", platform::kInformation, kTitle);
        return true;
    }
    return *a != 0 || *b != 0;
}

bool ExtractBonusBitmaps(int n) {
    bool ok = true;
    const fs::path image = platform::App::Path() / "image";
    for (int s = 0; s < 4; ++s) {
        const fs::path file = image / PictureFileName(n, s);
        if (StillKnown(file)) continue;
        const platform::BitmapResource* r = FindBonus(BonusResourceId(n, s));
        std::optional<std::vector<std::uint8_t>> bytes;
        if (r) bytes = BmpBytes(*r);
        bool written = false;
        if (bytes) {
            written = FileHolds(file, *bytes) || WriteAtomically(file, *bytes);
            if (written) Remember(file);
        }
        if (!written) {
            ok = false;
            if (!g_writeFailureReported) {
                g_writeFailureReported = true;
                platform::MsgBox("壁紙のファイルを書き出せませんでした。\n" + file.string(), platform::kExclamation, kTitle);
            }
        }
    }
    return ok;
}

void StoreBonusFlags() {
    if (auto line = ReadFlagsLine()) PutIniValue("Setting", "MGWP", *line);
}

void CheckBonusWallPapers(const std::function<void(int, const platform::Picture&)>& showThumbnail) {
    bool any = false;
    for (int i = kFirstBonus; i < kWallPapers; ++i) {
        const int n = i + 1;
        if (!IsBonusUnlocked(n)) continue;
        any = true;
        ExtractBonusBitmaps(n);
        BonusUnlocked[std::size_t(i - kFirstBonus)] = true;
        if (auto pic = platform::Picture::Load(WallPaperPaths[std::size_t(i)][0]); pic && showThumbnail) showThumbnail(i, *pic);
    }
    if (any) StoreBonusFlags();
}

}  // namespace murivex
