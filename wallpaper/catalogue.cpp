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

// What a file was when we last found it equal to its resource: its size and modification
// time, and the resource's size and hash. Kept across runs in a small cache file beside the
// pictures, so that a check finds unchanged files without decoding their resources.
struct KnownFile {
    std::uintmax_t size = 0;
    std::int64_t time = 0;
    std::uint64_t resourceHash = 0;
};
constexpr const char* kCacheFileName = "bonus.cache";
std::map<std::string, KnownFile>& KnownFiles() {
    static std::map<std::string, KnownFile> files;
    return files;
}
bool g_cacheRead = false;

std::uint64_t Fnv1a(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h ^ size;
}
std::uint64_t ResourceHash(const platform::BitmapResource& r) {
    static std::map<const std::uint8_t*, std::uint64_t> hashes;
    auto [it, added] = hashes.try_emplace(r.data, 0);
    if (added) it->second = Fnv1a(r.data, r.size);
    return it->second;
}

fs::path CacheFile() { return platform::App::Path() / "image" / kCacheFileName; }

void ReadCache() {
    g_cacheRead = true;
    std::ifstream in(CacheFile());
    std::string name;
    KnownFile k;
    while (in >> name >> k.size >> k.time >> k.resourceHash)
        if (name.size() < 32 && name.find('/') == std::string::npos) KnownFiles()[name] = k;
}

void WriteCache() {
    std::string text;
    for (const auto& [name, k] : KnownFiles())
        text += name + " " + std::to_string(k.size) + " " + std::to_string(k.time) + " " + std::to_string(k.resourceHash) + "\n";
    const fs::path file = CacheFile();
    fs::path tmp = file;
    tmp += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << text;
    }
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
}

std::optional<KnownFile> Stat(const fs::path& file) {
    std::error_code ec;
    KnownFile k;
    k.size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    k.time = std::int64_t(time.time_since_epoch().count());
    return k;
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

bool StillKnown(const fs::path& file, const platform::BitmapResource& r) {
    if (!g_cacheRead) ReadCache();
    auto it = KnownFiles().find(file.filename().string());
    if (it == KnownFiles().end()) return false;
    const auto now = Stat(file);
    return now && now->size == it->second.size && now->time == it->second.time && it->second.resourceHash == ResourceHash(r);
}

void Remember(const fs::path& file, const platform::BitmapResource& r) {
    auto k = Stat(file);
    if (!k) return;
    k->resourceHash = ResourceHash(r);
    KnownFiles()[file.filename().string()] = *k;
}

}  // namespace

void UseBonusBitmaps(std::span<const platform::BitmapResource> bitmaps) {
    g_bonus = bitmaps;
    KnownFiles().clear();
    g_cacheRead = false;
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
    bool learnt = false;
    const fs::path image = platform::App::Path() / "image";
    for (int s = 0; s < 4; ++s) {
        const fs::path file = image / PictureFileName(n, s);
        const platform::BitmapResource* r = FindBonus(BonusResourceId(n, s));
        if (r && StillKnown(file, *r)) continue;
        std::optional<std::vector<std::uint8_t>> bytes;
        if (r) bytes = BmpBytes(*r);
        bool written = false;
        if (bytes) {
            written = FileHolds(file, *bytes) || WriteAtomically(file, *bytes);
            if (written) Remember(file, *r), learnt = true;
        }
        if (!written) {
            ok = false;
            if (!g_writeFailureReported) {
                g_writeFailureReported = true;
                platform::MsgBox("壁紙のファイルを書き出せませんでした。\n" + file.string(), platform::kExclamation, kTitle);
            }
        }
    }
    if (learnt) WriteCache();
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
