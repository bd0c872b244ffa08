/*
 * Holds the in-memory slot paths and performs the slot buttons' side effects. These are drawing a
 * file's icon, emptying a slot in both the table and the settings store, and passing a path to the
 * shell from the program's folder.
 */
#include "launcher/module1.h"

#include "launcher/trace.h"
#include "platform/shell/shell.h"
#include "platform/store/settings.h"

namespace portelle::Module1 {

std::array<std::string, 30> SlotTable;

// Five slots per character: character 3, slot 1 is element 16. at() throws past element 29.
std::string& Slot(int character, int slot) { return SlotTable.at(std::size_t(character * 5 + slot)); }

std::string SlotSection(int character) { return "IconPath" + std::to_string(character); }

void DrawSlotIcon(const std::string& path, platform::PictureBox& button) {
    button.Cls();
    platform::DrawFileIcon(button.Canvas(), 0, 0, path);  // a missing file: the button stays blank
    button.Refresh();
}

std::string GetFileTitleText(const std::string& path) { return platform::FileTitle(path); }

void ClearSlot(platform::PictureBox& button, int character) {
    const int s = button.Index();
    button.Cls();
    button.SetToolTipText("");
    // The button's picture and tooltip are cleared even for an out-of-range character or index.
    // Only then are the table and the store left untouched.
    if (character < 0 || character >= 6 || s < 0 || s >= 5) return;
    Slot(character, s).clear();
    platform::DeleteSetting(kStoreTitle, SlotSection(character), std::to_string(s));
}

void OpenWithShell(platform::Form& window, const std::string& path) {
    (void)window;
    if (Tracing()) Trace("open " + path);
    platform::ShellOpen(path, platform::App::Path());
}

}  // namespace portelle::Module1
