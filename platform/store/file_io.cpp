#include "platform/store/file_io.h"

#include "platform/store/store_batch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

namespace platform {

namespace fs = std::filesystem;

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Release() { fd_ = -1; }
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool Writable(const fs::path& path, const struct stat& st) {
    return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// The file a write goes to: a symbolic link is followed where the rules let it, so the link
// stays a link.
fs::path WriteTarget(const fs::path& file, LinkAtName link = LinkAtName::Follow) {
    std::error_code ec;
    if (link == LinkAtName::Follow && fs::is_symlink(file, ec)) {
        fs::path target = fs::weakly_canonical(file, ec);
        if (!ec) return target;
    }
    return file;
}

fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Opens the target's temporary file, creating it when absent, and takes the exclusive lock
// on it (waiting for another writer of the same file to finish). The lock is held on the
// file the name stands for: a writer that waited on a file which meanwhile was renamed over
// the target or removed lets it go and tries again. A leftover from a crash is taken over
// and emptied. Never follows a symbolic link at the temporary name. With `narrow`, the file
// is made 0600 (a leftover too) before anything is written into it; it is created with no
// wider mode in the first place.
int OpenLockedTemporary(const fs::path& name, bool narrow) {
    const mode_t mode = narrow ? 0600 : 0666;
    for (int attempt = 0; attempt < 64; ++attempt) {
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
        if (fd < 0) {
            // A link or a FIFO put at our own temporary name is removed, never written through.
            if ((errno == ELOOP || errno == ENXIO) && ::unlink(name.c_str()) == 0) continue;
            if (errno == EINTR) continue;
            return -1;
        }
        Fd file(fd);
        int rc;
        do {
            rc = ::flock(file.get(), LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) return -1;
        struct stat held {}, named {};
        if (::fstat(file.get(), &held) != 0) return -1;
        if (::lstat(name.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
            continue;  // renamed or removed by the writer we waited for
        if (!S_ISREG(held.st_mode)) {
            ::unlink(name.c_str());
            continue;
        }
        if (narrow && (held.st_mode & 07777) != 0600 && ::fchmod(file.get(), 0600) != 0) return -1;
        if (::ftruncate(file.get(), 0) != 0) return -1;
        int out = file.get();
        file.Release();
        return out;
    }
    return -1;
}

// Removes temporary files of the earlier naming, ".<name>.XXXXXXXX.tmp", left by crashes.
void RemoveOldTemporaries(const fs::path& target) {
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 12 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        bool hex = true;
        for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i)
            hex = hex && std::isxdigit(static_cast<unsigned char>(name[i]));
        if (hex && it->is_regular_file(ec)) ::unlink(it->path().c_str());
    }
}

std::mutex storeMutex;
StoreWriteHook writeHook;

// The pending text of the open batches, by file.
struct Pending {
    int depth = 1;
    bool loaded = false;
    bool changed = false;
    bool failed = false;
    FileAccess access = FileAccess::Kept;  // private once any write of the batch was
    FileContents contents;
};
std::map<std::string, Pending> pending;

std::string BatchKey(const fs::path& file) {
    std::error_code ec;
    fs::path target = WriteTarget(file);
    fs::path absolute = fs::absolute(target, ec);
    return (ec ? target : absolute).lexically_normal().string();
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileContents ReadWholeFile(const fs::path& file, std::size_t limit) {
    FileContents result;
    // Without blocking: a FIFO (or a link to one) in place of the file must not hang the
    // program in open(); it is then refused below as no regular file.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        result.status =
            errno == ENOENT || errno == ENOTDIR ? ReadStatus::Absent : ReadStatus::Unreadable;
        return result;
    }
    result.status = ReadStatus::Unreadable;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > limit)
        return result;
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file may have grown since fstat; keep reading up to the limit.
            if (bytes.size() > limit) return result;
            bytes.resize(bytes.size() + 4096);
        }
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return result;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) return result;
    bytes.resize(got);
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

bool CanRewrite(const fs::path& file, LinkAtName link) {
    fs::path target = WriteTarget(file, link);
    if (target.filename().empty()) return false;
    fs::path folder = FolderOf(target);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !Writable(folder, st))
        return false;
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && Writable(target, st);
}

bool MakeFolders(const fs::path& folder, fs::perms mode) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (errno != ENOENT) return false;
    fs::path parent = folder.parent_path();
    if (parent.empty() || parent == folder || !MakeFolders(parent, mode)) return false;
    if (::stat(parent.c_str(), &st) != 0 || !Writable(parent, st)) return false;
    if (::mkdir(folder.c_str(), static_cast<mode_t>(mode & fs::perms::mask)) == 0) return true;
    return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

fs::path TemporaryFileFor(const fs::path& file, LinkAtName link) {
    fs::path target = WriteTarget(file, link);
    return FolderOf(target) / ("." + target.filename().string() + ".tmp");
}

void SetStoreWriteHook(StoreWriteHook hook) {
    std::lock_guard lock(storeMutex);
    writeHook = std::move(hook);
}

bool ReplaceFileAtomically(const fs::path& file, std::string_view bytes, WriteRules rules) {
    fs::path target = WriteTarget(file, rules.link);
    if (!CanRewrite(target, LinkAtName::Refuse)) return false;
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    // While it is written the temporary file holds the file's new text: it is never readable by
    // more users than the file it replaces, and a private file's never by anyone else.
    const bool isPrivate = rules.access == FileAccess::Private;

    StoreWriteHook hook;
    {
        std::lock_guard lock(storeMutex);
        hook = writeHook;
    }
    const fs::path tempName = TemporaryFileFor(target, LinkAtName::Refuse);
    Fd fd(OpenLockedTemporary(tempName, isPrivate || exists));
    if (fd.get() < 0) return false;
    RemoveOldTemporaries(target);
    bool ok;
    if (hook && !hook(file)) {
        WriteAll(fd.get(), bytes.substr(0, bytes.size() / 2));  // as far as a full disk lets it
        ok = false;
    } else {
        ok = WriteAll(fd.get(), bytes);
    }
    if (ok && exists && !isPrivate) ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    // The rename happens under the lock, which the close then lets go.
    ok = ok && ::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tempName.c_str());
    ok = fd.Close() && ok;
    if (!ok) return false;
    SyncFolder(FolderOf(target));
    return true;
}

FileContents ReadSettingsFile(const fs::path& file) {
    std::unique_lock lock(storeMutex);
    auto it = pending.find(BatchKey(file));
    if (it == pending.end()) {
        lock.unlock();
        return ReadWholeFile(file);
    }
    if (!it->second.loaded) {
        it->second.contents = ReadWholeFile(file);
        it->second.loaded = true;
    }
    return it->second.contents;
}

bool WriteSettingsFile(const fs::path& file, std::string_view bytes, FileAccess access) {
    {
        std::lock_guard lock(storeMutex);
        auto it = pending.find(BatchKey(file));
        if (it != pending.end()) {
            it->second.contents.status = ReadStatus::Ok;
            it->second.contents.bytes = std::string(bytes);
            it->second.loaded = true;
            it->second.changed = true;
            if (access == FileAccess::Private) it->second.access = FileAccess::Private;
            return true;
        }
    }
    return ReplaceFileAtomically(file, bytes, {.access = access});
}

void NoteFailedWrite(const fs::path& file) {
    std::lock_guard lock(storeMutex);
    auto it = pending.find(BatchKey(file));
    if (it != pending.end()) it->second.failed = true;
}

StoreBatch::StoreBatch(const fs::path& file) : key_(BatchKey(file)) {
    std::lock_guard lock(storeMutex);
    auto [it, added] = pending.try_emplace(key_);
    if (!added) ++it->second.depth;
    outermost_ = added;
}

StoreBatch::~StoreBatch() {
    if (done_) return;
    std::lock_guard lock(storeMutex);
    auto it = pending.find(key_);
    if (it == pending.end()) return;
    if (outermost_) {
        pending.erase(it);
    } else {
        // A part of the save was given up: the save as a whole must not be written.
        it->second.failed = true;
        --it->second.depth;
    }
}

bool StoreBatch::Commit() {
    if (done_) return result_;
    done_ = true;
    Pending state;
    {
        std::lock_guard lock(storeMutex);
        auto it = pending.find(key_);
        if (it == pending.end()) return result_ = false;
        if (!outermost_) {
            --it->second.depth;
            return result_ = true;
        }
        state = std::move(it->second);
        pending.erase(it);
    }
    if (state.failed) return result_ = false;
    if (!state.changed) return result_ = true;
    return result_ = ReplaceFileAtomically(key_, state.contents.bytes, {.access = state.access});
}

}  // namespace platform
