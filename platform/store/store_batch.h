#pragma once
// StoreBatch: the writes of one save to one settings file, made as one atomic rewrite.
//
// While a batch on a file is open, the store's writes to that file (WritePrivateProfileString,
// SaveSetting, DeleteSetting, RegSetString) change only a pending text in memory, and its
// reads (GetPrivateProfileString, GetSetting, RegQueryString) see that pending text. Commit
// writes the file once: afterwards it holds the whole new set of values, or, when the commit
// fails (or the process dies before the rename), the whole old set. A batch that is destroyed
// without a commit writes nothing.
//
// A batch opened on a file that already has one open joins it: its Commit only answers true
// and leaves the writing to the outermost batch; a joined batch given up without a commit
// makes the outermost one fail, so that a save is never half done.
//
//     platform::StoreBatch batch(iniFile);
//     WritePrivateProfileString("Setting", "Left", left, iniFile);
//     WritePrivateProfileString("Setting", "Top", top, iniFile);
//     if (!batch.Commit()) ...  // nothing of the two was written
//
// A batch on SettingsFile(application) (settings.h) gathers the SaveSetting and DeleteSetting
// calls for that application. One user-interface thread opens and commits batches; they are
// not shared between threads.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class StoreBatch {
public:
    explicit StoreBatch(const std::filesystem::path& file);
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

    // Writes the pending text (when anything changed) as one atomic rewrite. False when a
    // write inside the batch failed or the file could not be replaced; the file is then as
    // it was. A second Commit answers as the first did.
    bool Commit();

private:
    std::string key_;
    bool outermost_ = false;
    bool done_ = false;
    bool result_ = false;
};

// The run time's error for a file that cannot be written: its description and number, which
// the programs show as the description followed directly by the number.
inline constexpr const char* kPathFileAccessError = "パス/ファイル アクセス エラーです。";
inline constexpr int kPathFileAccessErrorNumber = 75;

}  // namespace platform
