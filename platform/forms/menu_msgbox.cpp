// Popup menus and message boxes.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <functional>
#include <map>

#include "platform/forms/harness.h"
#include "platform/forms/internal.h"
#include "platform/forms/msgbox.h"
#include "platform/store/store_batch.h"

namespace platform {

using detail::RT;

namespace {

// Turns the program's Menu trees into Qt menus for popups and for a form's menu bar, and shows
// message boxes. In the headless backend the harness answers both popups and boxes instead.
// RunPopup is the one path for popups: it builds a throwaway QMenu, runs it, then fires the chosen
// leaf's Click. While a popup or box is open, the Depth scope guard raises the run time's
// msgBoxDepth. After each one closes, ForgetPresses runs before any Click handler. The menu bar
// rebuilds a title's items each time it drops down, through a map of actions to items that its two
// signal handlers share.
struct Depth {
    Depth() { ++RT().msgBoxDepth; }
    ~Depth() { --RT().msgBoxDepth; }
};

// Recurses through the tree and skips hidden items together with their whole subtrees. Only leaf
// actions go into `map`, so a submenu title is never a choice whose Click fires. One map is filled
// at every level, so a leaf of any depth can be found from its QAction. Only checked items are
// made checkable.
void BuildMenu(QMenu* qm, Menu& menu, std::map<QAction*, Menu*>& map) {
    for (Menu* item : menu.Items()) {
        if (!item->Visible()) continue;
        if (item->IsSeparator()) {
            qm->addSeparator();
            continue;
        }
        QString text = QString::fromStdString(item->Caption());
        if (!item->Items().empty()) {
            QMenu* sub = qm->addMenu(text);
            sub->setEnabled(item->Enabled());
            BuildMenu(sub, *item, map);
            continue;
        }
        QAction* a = qm->addAction(text);
        a->setEnabled(item->Enabled());
        if (item->Checked()) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        map[a] = item;
    }
}

// Tries the point itself, then directly above, below, left and right of `exclude`, keeping the
// other coordinate of `pos`. The first candidate that does not touch the rectangle and lies wholly
// on the primary screen wins; when none does, `pos` is returned. Example: pos (100,200), size
// 80x120, exclude top 180, height 40: the point itself overlaps, and above gives (100, 180-120) =
// (100,60), which fits. The +1 offsets are needed because QRect's right() and bottom() are the
// last pixel inside the rectangle.
QPoint PlaceMenu(QPoint pos, QSize size, std::optional<Region::Rect> exclude) {
    if (!exclude) return pos;
    QRect ex(exclude->left, exclude->top, exclude->Width(), exclude->Height());
    QRect screen = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    const QPoint tries[] = {pos, {pos.x(), ex.top() - size.height()}, {pos.x(), ex.bottom() + 1},
                            {ex.left() - size.width(), pos.y()}, {ex.right() + 1, pos.y()}};
    for (QPoint p : tries) {
        QRect r(p, size);
        if (!r.intersects(ex) && screen.contains(r)) return p;
    }
    return pos;
}

}  // namespace

namespace detail {
// Pops up a menu and runs the chosen item's Click after it closed. Headless: the harness's
// choice (with `where`, the placement it records, when given). Live: the menu at the top left
// that `place` gives for the menu's size; an empty menu shows nothing.
void RunPopup(Menu& menu, const Harness::PopupRecord* where, const std::function<QPoint(QSize)>& place) {
    auto& rt = RT();
    Menu* chosen = nullptr;
    // Without a harness, a headless popup ends with no choice and no Click.
    if (rt.backend == Backend::Headless) {
        if (!rt.harness) return;
        {
            // The depth guard ends before ForgetPresses and before the Click, so the handler runs
            // at the outer depth.
            Depth depth;
            chosen = rt.harness->TakePopupChoice(menu, where);
        }
        detail::ForgetPresses();
    } else {
        QMenu qm;
        std::map<QAction*, Menu*> map;
        BuildMenu(&qm, menu, map);
        if (qm.actions().isEmpty()) return;
        QAction* a = nullptr;
        {
            Depth depth;
            // The menu's size hint goes to `place`, so the placement can keep the whole menu clear
            // of a rectangle.
            a = qm.exec(place(qm.sizeHint()));
        }
        detail::ForgetPresses();
        // exec returns null when the menu is dismissed. Only leaf actions are in the map.
        if (auto it = map.find(a); a && it != map.end()) chosen = it->second;
    }
    if (chosen) {
        chosen->FireClick();
        detail::FlushDrawing();
    }
}
}  // namespace detail

// A borderless form never has a bar. Otherwise it needs at least one visible top-level (Level 0)
// menu.
bool Form::HasMenuBar() const {
    if (border_ == BorderStyle::None) return false;
    for (Control* c : controls_)
        if (c->Kind() == ControlKind::Menu && static_cast<Menu*>(c)->Level() == 0 && c->Visible()) return true;
    return false;
}

void Form::RebuildMenuBar() {
    if (!widget_) return;
    // Headless forms get no Qt bar, so their client area starts at 0.
    const bool want = HasMenuBar() && !IsHeadless();
    if (!want && menuBar_) {
        // deleteLater defers the deletion to the event loop.
        menuBar_->deleteLater();
        menuBar_ = nullptr;
    }
    if (want) {
        auto* bar = static_cast<QMenuBar*>(menuBar_);
        if (!bar) {
            bar = new QMenuBar(widget_);
            menuBar_ = bar;
        }
        bar->clear();
        std::vector<Menu*> titles;
        for (Control* c : controls_)
            if (c->Kind() == ControlKind::Menu && static_cast<Menu*>(c)->Level() == 0) titles.push_back(static_cast<Menu*>(c));
        for (Menu* title : titles) {
            if (!title->Visible()) continue;
            QMenu* qm = bar->addMenu(QString::fromStdString(title->Caption()));
            qm->setEnabled(title->Enabled());
            // The items are built afresh each time the menu drops down: the program may have
            // changed captions, marks and states in between (also in the title's own Click).
            auto map = std::make_shared<std::map<QAction*, Menu*>>();
            QObject::connect(qm, &QMenu::aboutToShow, qm, [qm, title, map] {
                title->FireClick();
                qm->clear();
                map->clear();
                BuildMenu(qm, *title, *map);
            });
            QObject::connect(qm, &QMenu::triggered, qm, [map](QAction* a) {
                auto it = map->find(a);
                if (it != map->end()) {
                    it->second->FireClick();
                    detail::FlushDrawing();
                }
            });
        }
        bar->show();
    }
    // The client area starts below the bar. Example: bar hint 22 and height_ 300 make the window
    // 322 tall, with clientTop_ 22. Controls then resync their geometry, and the region is
    // reapplied to the new size.
    const int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, width_, top);
    clientTop_ = top;
    if (border_ != BorderStyle::Sizable) widget_->setFixedSize(width_, height_ + clientTop_);
    widget_->resize(width_, height_ + clientTop_);
    for (Control* c : controls_) c->SyncGeometry();
    if (region_) SetRegion(region_);
}

void Form::PopupMenu(Menu& menu, std::optional<Region::Point> at, std::optional<Region::Rect> exclude) {
    // `at` is in the form's widget coordinates; without it the menu opens at the mouse cursor.
    // Capturing by reference is fine because RunPopup calls `place` before it returns.
    detail::RunPopup(menu, nullptr, [&](QSize size) {
        QPoint pos = QCursor::pos();
        if (at && widget_) pos = widget_->mapToGlobal(QPoint(at->x, at->y));
        return PlaceMenu(pos, size, exclude);
    });
}

MsgBoxResult SaveFailedMessage(int style, std::optional<std::string_view> title) {
    return MsgBox(std::string(kPathFileAccessError) + std::to_string(kPathFileAccessErrorNumber), style, title);
}

MsgBoxResult MsgBox(std::string_view prompt, int style, std::optional<std::string_view> title) {
    auto& rt = RT();
    std::string caption = title ? std::string(*title) : rt.title;
    // The low four bits select the button set, the 0x70 bits the icon, and bits 256 and 512 the
    // default button. Example: 4+32+256 = 292 gives Yes/No, the question icon, and No as default.
    const int buttons = style & 0x0f;
    if (rt.backend == Backend::Headless) {
        // Without a harness, a headless box answers OK without showing anything.
        if (!rt.harness) return MsgBoxResult::OK;
        Depth depth;
        detail::ForgetPresses();
        return rt.harness->TakeMsgBoxAnswer(prompt, caption, style);
    }
    QMessageBox box;
    // The box belongs to the program's window in front: the open modal form, else the active
    // one; window managers keep it above that window.
    Form* owner = !rt.modalStack.empty() ? rt.modalStack.back() : rt.activeForm;
    if (owner && owner->Visible() && owner->Widget() && owner->Widget()->windowHandle()) {
        // winId forces the native window to be created, so that windowHandle is not null when the
        // transient parent is set.
        box.winId();
        if (QWindow* w = box.windowHandle()) w->setTransientParent(owner->Widget()->windowHandle());
    }
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromUtf8(prompt.data(), qsizetype(prompt.size())));
    switch (style & 0x70) {
        case kCritical: box.setIcon(QMessageBox::Critical); break;
        case kQuestion: box.setIcon(QMessageBox::Question); break;
        case kExclamation: box.setIcon(QMessageBox::Warning); break;
        case kInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B {
        const char* text;
        MsgBoxResult result;
    };
    std::vector<B> set;
    switch (buttons) {
        case kOkCancel: set = {{"OK", MsgBoxResult::OK}, {"キャンセル", MsgBoxResult::Cancel}}; break;
        case kAbortRetryIgnore:
            set = {{"中止(&A)", MsgBoxResult::Abort}, {"再試行(&R)", MsgBoxResult::Retry}, {"無視(&I)", MsgBoxResult::Ignore}};
            break;
        case kYesNoCancel:
            set = {{"はい(&Y)", MsgBoxResult::Yes}, {"いいえ(&N)", MsgBoxResult::No}, {"キャンセル", MsgBoxResult::Cancel}};
            break;
        case kYesNo: set = {{"はい(&Y)", MsgBoxResult::Yes}, {"いいえ(&N)", MsgBoxResult::No}}; break;
        case kRetryCancel: set = {{"再試行(&R)", MsgBoxResult::Retry}, {"キャンセル", MsgBoxResult::Cancel}}; break;
        default: set = {{"OK", MsgBoxResult::OK}}; break;
    }
    std::map<QAbstractButton*, MsgBoxResult> results;
    // kDefaultButton3 wins when both default bits are set. An index past the set's end makes no
    // button the default.
    const int def = (style & kDefaultButton3) ? 2 : (style & kDefaultButton2) ? 1 : 0;
    QAbstractButton* escape = nullptr;
    for (std::size_t i = 0; i < set.size(); ++i) {
        QPushButton* b = box.addButton(QString::fromUtf8(set[i].text), QMessageBox::ActionRole);
        results[b] = set[i].result;
        if (int(i) == def) box.setDefaultButton(b);
        // The Cancel button becomes the Escape button. A box with one button uses that button
        // instead.
        if (set[i].result == MsgBoxResult::Cancel) escape = b;
    }
    if (!escape && set.size() == 1) escape = results.begin()->first;
    if (escape) box.setEscapeButton(escape);
    // The guard is held until the function returns, covering exec.
    Depth depth;
    detail::ForgetPresses();
    box.exec();
    auto it = results.find(box.clickedButton());
    if (it != results.end()) return it->second;
    // When no button was clicked, the answer is the Escape button's result, else the default
    // index, or the first button when that index is out of range. Example: kYesNo with
    // kDefaultButton3 gives def 2, no Escape button, and the answer Yes.
    return escape ? results[escape] : set[std::size_t(def) < set.size() ? std::size_t(def) : 0].result;
}

}  // namespace platform
