#include "platform/forms/tool_window.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/forms/internal.h"

namespace platform {

namespace {
constexpr const char* kToolProperty = "suiteToolWindow";
}

void SetToolWindow(Form& form) {
    if (!form.IsLoaded()) form.Load();
    QWidget* w = form.Widget();
    if (!w) return;
    // Qt marks the window with a user time of 0 whenever it maps it: the window manager leaves
    // the focus where it is. The window keeps the ordinary window type, so that the window
    // manager neither places it nor ties it to another window when it is shown again; it stays
    // out of the taskbar and the pager through the form's own state.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->setProperty(kToolProperty, true);
}

bool IsToolWindow(const Form& form) {
    QWidget* w = form.Widget();
    return w && w->testAttribute(Qt::WA_ShowWithoutActivating) && w->property(kToolProperty).toBool() &&
           !form.ShowInTaskbar();
}

void PlaceWindow(Form& form, int left, int top, int width, int height) {
    form.Move(left, top, width, height);
    QWidget* w = form.Widget();
    if (!w || IsHeadless() || !w->isVisible() || !qGuiApp) return;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = native ? native->connection() : nullptr;
    if (!c) return;
    const std::uint32_t values[] = {std::uint32_t(left), std::uint32_t(top)};
    xcb_configure_window(c, xcb_window_t(w->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
}

}  // namespace platform
