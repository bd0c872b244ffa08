#pragma once
// The slot table and the routines behind the slot buttons: a file's icon and title, emptying a
// slot, and handing a file to the shell.

#include <array>
#include <string>

#include "platform/forms/forms.h"

namespace portelle::Module1 {

// The path in each slot of each character, element character x 5 + slot; empty: an empty slot.
// It mirrors the five buttons of the current character.
extern std::array<std::string, 30> SlotTable;
std::string& Slot(int character, int slot);

// The store: application title, and the section of a character's slots ("IconPath" + index).
inline constexpr const char* kStoreTitle = "ランチャー";
std::string SlotSection(int character);

// Draws the file's associated icon into the button; a file that does not exist leaves the
// button blank.
void DrawSlotIcon(const std::string& path, platform::PictureBox& button);
// The file's title as the desktop shows it.
std::string GetFileTitleText(const std::string& path);
// Empties the slot on the button for the character: picture, tooltip, table and stored key.
void ClearSlot(platform::PictureBox& button, int character);
// Asks the shell to open the path, in the program's own folder; nothing is reported.
void OpenWithShell(platform::Form& window, const std::string& path);

}  // namespace portelle::Module1
