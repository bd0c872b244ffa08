#pragma once
// The boxes of a locked saver: the password box and its message. They are drawn inside the saver
// window itself, each a panel above the saver's picture in the middle of the real screen, at
// scale 1, with its own caption bar and close box: they stay above the saver however the window
// manager or compositor stacks windows, and the saver's grabs never move. A box takes the keys
// that come to the saver window while it is open.

#include <optional>
#include <string>

class QWidget;

namespace platform::saver {

// "スクリーン セーバー" inside `saver`: the password's text, or nullopt when cancelled
// (キャンセル, Escape or the close box).
std::optional<std::string> AskPasswordOverTheSaver(QWidget* saver);

// A message with the exclamation icon and an OK button, which has the focus, inside `saver`; it
// closes by Return, Space, Escape, a click on OK or on the close box.
void ShowMessageOverTheSaver(QWidget* saver, const std::string& text);

}  // namespace platform::saver
