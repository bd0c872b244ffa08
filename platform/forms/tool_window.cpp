#include "platform/forms/tool_window.h"

#include <QWidget>
#include <QWindow>

#include "platform/forms/internal.h"

namespace platform {

void SetToolWindow(Form& form) {
    if (!form.IsLoaded()) form.Load();
    QWidget* w = form.Widget();
    if (!w) return;
    // Qt marks the window with a user time of 0 when it maps it: the window manager leaves the
    // focus where it is.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->setAttribute(Qt::WA_X11DoNotAcceptFocus, false);
    Qt::WindowFlags flags = w->windowFlags();
    if (!(flags & Qt::Tool)) {
        const bool visible = w->isVisible();
        w->setWindowFlags(flags | Qt::Tool);  // unmaps a mapped window
        if (visible) w->show();
    }
}

bool IsToolWindow(const Form& form) {
    QWidget* w = form.Widget();
    return w && (w->windowFlags() & Qt::Tool) == Qt::Tool;
}

}  // namespace platform
