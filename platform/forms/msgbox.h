#pragma once
// The message box: text, icon, buttons and caption; modal, with the program's timers ticking.

#include <optional>
#include <string_view>

namespace platform {

// Style bits, numbered as the system numbered them: one button set, one icon, one default.
enum MsgBoxStyle : int {
    kOkOnly = 0,
    kOkCancel = 1,
    kAbortRetryIgnore = 2,
    kYesNoCancel = 3,
    kYesNo = 4,
    kRetryCancel = 5,
    kCritical = 16,
    kQuestion = 32,
    kExclamation = 48,
    kInformation = 64,
    kDefaultButton2 = 256,
    kDefaultButton3 = 512,
};

enum class MsgBoxResult : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Shows the box and returns the button chosen. The caption is the program's title unless given.
// Closing the box with Escape or its close box answers Cancel where there is one, else the only
// or default button.
MsgBoxResult MsgBox(std::string_view prompt, int style = kOkOnly,
                    std::optional<std::string_view> title = std::nullopt);

// The run time's message for a save the user asked for that could not be written
// ("パス/ファイル アクセス エラーです。75"), in a box of the given style and caption.
MsgBoxResult SaveFailedMessage(int style = kOkOnly, std::optional<std::string_view> title = std::nullopt);

}  // namespace platform
