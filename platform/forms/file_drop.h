#pragma once
// Things dropped onto a picture box from other programs: a file manager's files (text/uri-list
// through the window system's drag and drop, XDND on X11) or text.
//
// A picture box takes drops when its OLEDropMode is Manual (ControlDef::oleDropMode, or
// SetOLEDropMode at run time); its OLEDragDrop event (on the array, with the index first, for
// a member of a control array) then gets what was dropped and where:
//
//   picButton.OLEDragDrop = [this](int index, const platform::DataObject& data, const platform::MouseEvent&) {
//       if (!data.HasFiles()) return;             // text, or no local file: no file list
//       SetSlot(data.Files().front(), index);     // the first file of the list
//   };
//
// Only file: URIs naming a file of this machine count; their paths are percent-decoded. A drop
// whose list holds none (text, web addresses) has no file list. A hidden or disabled box, or
// one on a form that takes no input (a modal form in front), takes no drop.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DataObject {
public:
    DataObject() = default;
    // What a drag offered: its text/uri-list (as sent) and its plain text (either may be empty).
    DataObject(std::string uriList, std::string text);
    // As a file manager drops these local paths (absolute; relative ones are taken from the
    // current folder).
    static DataObject FromFiles(const std::vector<std::string>& paths);
    static DataObject FromText(std::string text);

    // Whether the drop carries a list of local files (the format a program asks for files).
    bool HasFiles() const { return !files_.empty(); }
    // The local paths in the order dropped; empty when there is no file list.
    const std::vector<std::string>& Files() const { return files_; }
    bool HasText() const { return !text_.empty(); }
    const std::string& Text() const { return text_; }
    const std::string& UriList() const { return uriList_; }

private:
    std::string uriList_, text_;
    std::vector<std::string> files_;
};

// The local paths of a text/uri-list (lines of URIs, CRLF or LF, "#" comments): file: URIs
// with no host, "localhost" or this machine's name, percent-decoded, without query or
// fragment. Other URIs, and paths that would hold a NUL, are left out.
std::vector<std::string> LocalPathsFromUriList(std::string_view uriList);
// "file://" and the percent-encoded absolute path.
std::string FileUriFromPath(std::string_view path);

}  // namespace platform
