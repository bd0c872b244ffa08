#pragma once
// The calendar's constants and the few routines its modules share: the settings file beside
// the program and the program's error message box.

#include <filesystem>
#include <string>
#include <string_view>

namespace diarvo {

inline constexpr const char* kTitle = "カレンダー";
inline constexpr const char* kProductTitle = "ポムリカ";
inline constexpr const char* kIniFileName = "calen.ini";
inline constexpr int kWindowWidth = 255;
inline constexpr int kWindowHeight = 479;

// "calen.ini" in the program's own folder: the window's place and the schedule.
std::filesystem::path IniFile();

// A run-time error of the calendar's own code: its description and number.
struct RunTimeError {
    std::string description;
    int number = 0;
};

// Run-time error numbers the calendar raises itself.
inline constexpr int kErrPathFileAccess = 75;   // the settings file cannot be written
inline constexpr int kErrInvalidCall = 5;       // a value outside what a routine takes

// The calendar's error message box: the error's description followed directly by its number,
// OK alone, no icon, captioned "カレンダー".
void ShowRunTimeError(const RunTimeError& e);

}  // namespace diarvo
