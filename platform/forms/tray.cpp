// The notification-area icon: QSystemTrayIcon live, a recording fake headless.

#include "platform/forms/tray.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <algorithm>
#include <memory>

#include "platform/forms/application.h"
#include "platform/forms/harness.h"
#include "platform/forms/internal.h"

namespace platform {

using detail::RT;

namespace {

bool IsLoadedForm(const Form* form) {
    if (!form) return false;
    const auto& forms = RT().loadedForms;
    return std::find(forms.begin(), forms.end(), form) != forms.end() && form->IsLoaded();
}

// ---- Headless.
struct FakeIcon {
    Form* form = nullptr;
    int id = 0;
    std::string tooltip;
};
struct FakeTray {
    std::vector<fake::TrayCall> calls;
    std::vector<FakeIcon> icons;
    bool available = true;
    std::optional<Region::Rect> area;
};
FakeTray& Fake() {
    static FakeTray tray;
    // An icon goes with its form's window.
    std::erase_if(tray.icons, [](const FakeIcon& i) { return !IsLoadedForm(i.form); });
    return tray;
}

std::vector<FakeIcon>::iterator FindFake(const Form* form, int id) {
    auto& icons = Fake().icons;
    return std::find_if(icons.begin(), icons.end(), [&](const FakeIcon& i) { return i.form == form && i.id == id; });
}

// ---- Live.
struct LiveIcon {
    Form* form = nullptr;
    int id = 0;
    QPointer<QSystemTrayIcon> icon;  // a child of the form's window: it goes with the window
};
std::vector<std::unique_ptr<LiveIcon>>& Live() {
    static std::vector<std::unique_ptr<LiveIcon>> icons;
    // Icons whose window went away (the form was unloaded) are gone.
    std::erase_if(icons, [](const std::unique_ptr<LiveIcon>& i) { return !i->icon; });
    return icons;
}

LiveIcon* FindLive(const Form* form, int id) {
    for (auto& i : Live())
        if (i->form == form && i->id == id) return i.get();
    return nullptr;
}

QIcon MakeIcon(const Picture& picture) {
    if (picture.IsNull()) return {};
    QImage image = detail::View(picture).copy();
    if (image.width() != 16 || image.height() != 16)
        image = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}

void Deliver(Form* form, int message) {
    if (!IsLoadedForm(form)) return;
    form->DeliverTrayMessage(message);
}

// While the program handles a left press on an icon (the tray menu it opens runs inside that
// handler), a second press on the icon within the double-click time would go to the menu, whose
// grab takes every press: it closes the menu, and the icon never sees its double click. This
// filter notices that press; once the handler has returned, the icon's double click follows.
// A busy program may also take the second press before the menu has taken the pointer: the icon
// then reports its double click while the menu is still opening, and the menu is closed as soon
// as it shows.
class SecondPressWatch : public QObject {
public:
    SecondPressWatch(LiveIcon* entry) : entry_(entry), first_(QCursor::pos()), outer_(active_) {
        since_.start();
        active_ = this;
        qApp->installEventFilter(this);
    }
    ~SecondPressWatch() override {
        qApp->removeEventFilter(this);
        active_ = outer_;
    }
    bool seen() const { return seen_; }
    // The watch of the press being handled now, if any.
    static SecondPressWatch* Active() { return active_; }
    void DoubleClickedMeanwhile() {
        seen_ = true;
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        else
            closeMenu_ = true;
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (closeMenu_ && event->type() == QEvent::Show && target->isWidgetType() &&
            static_cast<QWidget*>(target)->windowType() == Qt::Popup) {
            closeMenu_ = false;
            QMetaObject::invokeMethod(static_cast<QWidget*>(target), &QWidget::close, Qt::QueuedConnection);
            return false;
        }
        if (seen_ || event->type() != QEvent::MouseButtonPress || !entry_->icon) return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || since_.elapsed() > QGuiApplication::styleHints()->mouseDoubleClickInterval())
            return false;
        // On the icon: where the first press was (as a double click counts it), or inside the
        // icon's rectangle where the tray lets us know it.
        const QPoint at = press->globalPosition().toPoint();
        const int near = std::max(QGuiApplication::styleHints()->mouseDoubleClickDistance(), 4);
        const QRect icon = entry_->icon->geometry();
        if ((at - first_).manhattanLength() <= near || (!icon.isEmpty() && icon.contains(at))) seen_ = true;
        return false;  // the press still closes the menu
    }

private:
    LiveIcon* entry_;
    QPoint first_;
    QElapsedTimer since_;
    SecondPressWatch* outer_;
    bool seen_ = false;
    bool closeMenu_ = false;
    static inline SecondPressWatch* active_ = nullptr;
};

void Connect(LiveIcon* entry) {
    // Qt reports a left press as Trigger and the second press of a double click as DoubleClick
    // only (no Trigger with it), which is the order the program expects: 513, then 515.
    QObject::connect(entry->icon, &QSystemTrayIcon::activated, entry->icon,
                     [entry](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            QPointer<QSystemTrayIcon> icon = entry->icon;
            Form* form = entry->form;
            bool second = false;
            {
                SecondPressWatch watch(entry);
                detail::FromQt([&] { Deliver(form, kTrayLeftDown); });
                second = watch.seen() && icon;
            }
            if (second && !RT().endPending) detail::FromQt([&] { Deliver(form, kTrayLeftDblClk); });
        } else if (reason == QSystemTrayIcon::DoubleClick) {
            if (SecondPressWatch* watch = SecondPressWatch::Active()) {
                watch->DoubleClickedMeanwhile();  // the window opens once the menu has closed
                return;
            }
            detail::FromQt([&] { Deliver(entry->form, kTrayLeftDblClk); });
        }
        // The right and middle buttons give nothing.
    });
}

bool LiveNotify(TrayAction action, const TrayIconData& data) {
    LiveIcon* entry = FindLive(data.form, data.id);
    switch (action) {
        case TrayAction::Add: {
            if (entry || !data.form->Widget()) return false;
            auto made = std::make_unique<LiveIcon>();
            made->form = data.form;
            made->id = data.id;
            made->icon = new QSystemTrayIcon(MakeIcon(data.icon), data.form->Widget());
            made->icon->setToolTip(QString::fromStdString(data.tooltip));
            Connect(made.get());
            made->icon->show();
            Live().push_back(std::move(made));
            return true;
        }
        case TrayAction::Modify:
            if (!entry) return false;
            entry->icon->setIcon(MakeIcon(data.icon));
            entry->icon->setToolTip(QString::fromStdString(data.tooltip));
            return true;
        case TrayAction::Delete: {
            if (!entry) return false;
            entry->icon->hide();
            delete entry->icon.data();
            Live();  // drops the entry
            return true;
        }
    }
    return false;
}

bool FakeNotify(TrayAction action, const TrayIconData& data) {
    auto& tray = Fake();
    auto it = FindFake(data.form, data.id);
    const bool found = it != tray.icons.end();
    switch (action) {
        case TrayAction::Add:
            if (found) return false;
            tray.icons.push_back({data.form, data.id, data.tooltip});
            return true;
        case TrayAction::Modify:
            if (!found) return false;
            it->tooltip = data.tooltip;
            return true;
        case TrayAction::Delete:
            if (!found) return false;
            tray.icons.erase(it);
            return true;
    }
    return false;
}

}  // namespace

void Form::DeliverTrayMessage(int message) {
    if (!loaded_) return;
    MouseEvent e;
    e.x = message;
    Form_MouseMove(e);
    detail::FlushDrawing();
}

bool NotifyIcon(TrayAction action, const TrayIconData& data) {
    bool ok = IsLoadedForm(data.form);
    if (IsHeadless()) {
        if (ok) ok = FakeNotify(action, data);
        fake::TrayCall call{action, data.form ? data.form->Caption() : std::string(), data.id,
                            data.icon.Width(), data.icon.Height(), data.tooltip, ok};
        Fake().calls.push_back(std::move(call));
        return ok;
    }
    return ok && LiveNotify(action, data);
}

bool IsTrayAvailable() {
    if (IsHeadless()) return Fake().available;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::optional<Region::Rect> TrayIconRect(const Form& form, int id) {
    if (IsHeadless()) {
        auto& tray = Fake();
        auto it = FindFake(&form, id);
        if (it == tray.icons.end() || !tray.area || !tray.available) return std::nullopt;
        const int index = int(it - tray.icons.begin());
        const int left = tray.area->left + 16 * index;
        const int top = tray.area->top + (tray.area->Height() - 16) / 2;
        return Region::Rect{left, top, left + 16, top + 16};
    }
    LiveIcon* entry = FindLive(&form, id);
    if (!entry) return std::nullopt;
    QRect r = entry->icon->geometry();
    if (r.isEmpty()) return std::nullopt;
    return Region::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

namespace fake {

void ResetTray() { Fake() = FakeTray{}; }
const std::vector<TrayCall>& TrayCalls() { return Fake().calls; }
void SetTrayAvailable(bool available) { Fake().available = available; }
void SetTrayArea(std::optional<Region::Rect> area) { Fake().area = area; }
std::optional<Region::Rect> TrayArea() { return Fake().area; }

std::vector<TrayShown> TrayIcons() {
    std::vector<TrayShown> v;
    for (const FakeIcon& i : Fake().icons) v.push_back({i.form->Caption(), i.id, i.tooltip});
    return v;
}

}  // namespace fake

// ---- Harness steps.

Harness& Harness::TrayPress(Form& form, int id, int button) {
    return Do([this, &form, id, button] {
        auto& tray = Fake();
        if (FindFake(&form, id) == tray.icons.end() || !tray.available) {
            dropped_.push_back("a press on a tray icon that is not shown");
            return;
        }
        if (button == kLeftButton) Deliver(&form, kTrayLeftDown);
    });
}

Harness& Harness::TrayDblClick(Form& form, int id) {
    TrayPress(form, id, kLeftButton);
    return Do([this, &form, id] {
        auto& tray = Fake();
        if (FindFake(&form, id) == tray.icons.end() || !tray.available) {
            dropped_.push_back("a double click on a tray icon that is not shown");
            return;
        }
        Deliver(&form, kTrayLeftDblClk);
    });
}

}  // namespace platform
