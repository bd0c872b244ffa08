#pragma once
// The boxes of a locked saver: the password box and its message. They are windows of the saver's
// own client that the window manager does not manage: while the saver holds the keyboard and the
// pointer, a frame drawn by the window manager (another client) could take no click, so each box
// draws its own caption bar with a close box. They are centred on the real screen, at scale 1,
// above the saver window, and take the input focus at once while open.
//
// The saver's grabs stay on the saver window all the time (with owner events, so input over a
// box reaches it as usual); the boxes take no grab of their own.

#include <optional>
#include <string>

namespace platform::saver {

// "スクリーン セーバー": the password's text, or nullopt when cancelled (キャンセル, Escape or the
// close box).
std::optional<std::string> AskPasswordOverTheSaver();

// A message with the exclamation icon and an OK button, which has the focus; it closes by Return,
// Space, Escape, a click on OK or on the close box.
void ShowMessageOverTheSaver(const std::string& text);

}  // namespace platform::saver
