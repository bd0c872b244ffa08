#include "wallpaper/catalogue.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <map>
#include <system_error>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/msgbox.h"
#include "platform/store/file_io.h"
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
// The cache holds a line for each of the 24 files; anything much larger is not ours.
constexpr std::size_t kMaxCacheFileSize = 64 * 1024;
// The flags file is a line of six flags and whatever else its program keeps there.
constexpr std::size_t kMaxFlagsFileSize = 1 << 20;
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
    // A damaged, oversized or odd cache (no regular file) is no cache: the files are compared.
    const platform::FileContents cache = platform::ReadWholeFile(CacheFile(), kMaxCacheFileSize);
    if (cache.status != platform::ReadStatus::Ok) return;
    std::istringstream in(cache.bytes);
    std::string name;
    KnownFile k;
    while (in >> name >> k.size >> k.time >> k.resourceHash)
        if (name.size() < 32 && name.find('/') == std::string::npos) KnownFiles()[name] = k;
}

void WriteCache() {
    std::string text;
    for (const auto& [name, k] : KnownFiles())
        text += name + " " + std::to_string(k.size) + " " + std::to_string(k.time) + " " + std::to_string(k.resourceHash) + "\n";
    // Written whole or not at all: a cache that cannot be written is only a lost shortcut.
    platform::ReplaceFileAtomically(CacheFile(), text);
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
// decoded and encoded as 24-bit BMP in memory.
std::optional<std::string> BmpBytes(const platform::BitmapResource& r) {
    if (r.size >= 2 && r.data[0] == 'B' && r.data[1] == 'M')
        return std::string(reinterpret_cast<const char*>(r.data), r.size);
    auto pic = platform::Picture::LoadFromData({r.data, r.size});
    if (!pic) return std::nullopt;
    return pic->Encode(platform::PictureFormat::Bmp24);
}

// Whether the file holds exactly these bytes (a file of another size, or no regular file, does not).
bool FileHolds(const fs::path& file, const std::string& bytes) {
    const platform::FileContents now = platform::ReadWholeFile(file, bytes.size());
    return now.status == platform::ReadStatus::Ok && now.bytes == bytes;
}

bool WriteAtomically(const fs::path& file, const std::string& bytes) {
    return platform::MakeFolders(file.parent_path()) && platform::ReplaceFileAtomically(file, bytes);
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
    // Down to the first character: the separator of a folder directly under the root is the
    // root itself, as the drive's separator is for a folder directly on a drive.
    for (int k = int(folder.size()) - 2; k >= 0; --k)
        if (folder[std::size_t(k)] == '/') return folder.substr(0, std::size_t(k) + 1);
    return {};
}

std::string FlagsFilePath() { return ParentFolderText(ProgramFolderText()) + kFlagsFileName; }

std::optional<std::string> ReadFlagsLine(bool* empty) {
    if (empty) *empty = false;
    // The companion program's file: anything but a regular file of a sensible size counts as absent.
    const platform::FileContents file = platform::ReadWholeFile(FlagsFilePath(), kMaxFlagsFileSize);
    if (file.status != platform::ReadStatus::Ok) return std::nullopt;
    std::string line;
    bool any = false;
    for (char c : file.bytes) {
        if (line.size() >= 155) break;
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
        std::optional<std::string> bytes;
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
        if (auto pic = platform::Picture::Load(WallPaperPaths[std::size_t(i)][0], kThumbnailLimits); pic && showThumbnail) showThumbnail(i, *pic);
    }
    if (any) StoreBonusFlags();
}

}  // namespace murivex
