#pragma once
// Short builders for the entries of the clocks' window definitions.

#include "platform/forms/form.h"

namespace clocks {

// An image control; picture: a named picture or nullptr for none.
inline platform::ControlDef ImageDef(const char* name, int index, int left, int top, int width, int height,
                                     const char* picture, bool visible) {
    platform::ControlDef d;
    d.name = name;
    d.index = index;
    d.kind = platform::ControlKind::Image;
    d.left = left, d.top = top, d.width = width, d.height = height;
    d.picture = picture ? picture : "";
    d.visible = visible;
    return d;
}

// A picture box on black; autoRedraw: a persistent image.
inline platform::ControlDef PictureBoxDef(const char* name, int index, int left, int top, int width, int height,
                                          const char* picture, bool visible, bool autoRedraw = false) {
    platform::ControlDef d;
    d.name = name;
    d.index = index;
    d.kind = platform::ControlKind::PictureBox;
    d.left = left, d.top = top, d.width = width, d.height = height;
    d.picture = picture ? picture : "";
    d.visible = visible;
    d.autoRedraw = autoRedraw;
    d.backColor = {0, 0, 0};
    return d;
}

inline platform::ControlDef TimerDef(const char* name, int interval, bool enabled) {
    platform::ControlDef d;
    d.name = name;
    d.kind = platform::ControlKind::Timer;
    d.interval = interval;
    d.enabled = enabled;
    return d;
}

}  // namespace clocks
