#pragma once
// The file-open dialog: modal, with the program's timers ticking. Under the headless backend
// the answer comes from the harness script (Harness::AnswerFileDialog), like a message box's.

#include <functional>
#include <string>

namespace platform {

class Form;

struct OpenFileOptions {
    std::string title;     // empty: the dialog's own title
    // Pairs of description and patterns separated by "|", patterns by ";":
    // "アプリケーション|*.lnk;*.exe|すべてのファイル|*.*". Empty: every file.
    std::string filter;
    int filterIndex = 1;   // the pair shown first, counted from 1
    std::string fileName;  // the name proposed
    std::string initDir;   // empty: the dialog's own folder
    bool fileMustExist = false;  // only an existing file can be chosen
    bool pathMustExist = false;  // only a name in an existing folder can be chosen
    // A test that files must also pass to be listed and chosen, for kinds of file that no name
    // pattern tells (executables); folders are always listed. Empty: the patterns alone.
    std::function<bool(const std::string& path)> accept;
};

// The chosen file's full path; an empty text when the user cancels.
std::string ShowOpenFileDialog(const OpenFileOptions& options, Form* owner = nullptr);

}  // namespace platform
