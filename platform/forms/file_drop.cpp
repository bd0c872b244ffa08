// Drops from other programs: the picture box's side (live through Qt's drop events, headless
// through the harness) and the harness's drop steps. What was dropped: data_object.cpp.

#include "platform/forms/file_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "platform/forms/harness.h"
#include "platform/forms/internal.h"

namespace platform {

// ---------------------------------------------------------------- the picture box's side

void PictureBox::SetOLEDropMode(OleDropMode mode) {
    EnsureLoaded();
    oleDropMode_ = mode;
    detail::AttachDropTarget(*this);
}

bool PictureBox::UserDrop(const DataObject& data, const MouseEvent& at) {
    if (oleDropMode_ != OleDropMode::Manual || !form_->AcceptsInput() || !EffectivelyVisible() ||
        !EffectivelyEnabled())
        return false;
    if (array_) {
        if (array_->OLEDragDrop) array_->OLEDragDrop(index_, data, at);
    } else if (OLEDragDrop) {
        OLEDragDrop(data, at);
    }
    detail::FlushDrawing();
    return true;
}

namespace detail {
namespace {

// Qt's drag events on a picture box's widget. Drags of this program's own (a control drag)
// are not drops from another program and pass by.
class DropFilter : public QObject {
public:
    DropFilter(PictureBox* b, QObject* parent) : QObject(parent), box(b) {}
    PictureBox* box;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
        auto* d = static_cast<QDropEvent*>(e);
        if (d->source() || !box || box->Widget() != watched) return false;
        const bool takes = box->OLEDropMode() == OleDropMode::Manual && box->Parent().AcceptsInput() &&
                           box->EffectivelyEnabled();
        if (!takes) {
            d->ignore();
            return true;
        }
        d->setDropAction(Qt::CopyAction);
        if (type != QEvent::Drop) {
            d->accept();
            return true;
        }
        const QMimeData* mime = d->mimeData();
        DataObject data(mime && mime->hasFormat(QStringLiteral("text/uri-list"))
                            ? mime->data(QStringLiteral("text/uri-list")).toStdString()
                            : std::string(),
                        mime && mime->hasText() ? mime->text().toStdString() : std::string());
        MouseEvent at;
        at.button = ButtonsFromQt(d->buttons());
        at.shift = ShiftFromQt(d->modifiers());
        at.x = int(d->position().x());
        at.y = int(d->position().y());
        d->accept();
        PictureBox* target = box;
        FromQt([&] { target->UserDrop(data, at); });
        return true;
    }
};

}  // namespace

void AttachDropTarget(PictureBox& box) {
    QWidget* w = box.Widget();
    if (!w) return;
    // Once a box has taken drops its filter stays and refuses them while the mode is None, so
    // the widget's own acceptance of drags (a control drag) is never taken away here.
    if (box.OLEDropMode() != OleDropMode::Manual) return;
    if (!w->findChild<DropFilter*>(QString(), Qt::FindDirectChildrenOnly))
        w->installEventFilter(new DropFilter(&box, w));
    w->setAcceptDrops(true);
}

}  // namespace detail

// ---------------------------------------------------------------- the harness's drop steps

std::function<void(Control&)> Harness::DropAction(DataObject data, int x, int y) {
    return [this, data = std::move(data), x, y](Control& c) {
        MouseEvent at;
        at.button = buttonsDown_;
        at.x = x;
        at.y = y;
        if (c.Kind() != ControlKind::PictureBox || !static_cast<PictureBox&>(c).UserDrop(data, at))
            dropped_.push_back("drop on a control that takes no drops: " + c.Name());
    };
}

Harness& Harness::DropFiles(Control& c, std::vector<std::string> paths, int x, int y) {
    return ControlInput(c, DropAction(DataObject::FromFiles(paths), x, y));
}

Harness& Harness::DropText(Control& c, std::string text, int x, int y) {
    return ControlInput(c, DropAction(DataObject::FromText(std::move(text)), x, y));
}

Harness& Harness::Drop(Control& c, DataObject data, int x, int y) {
    return ControlInput(c, DropAction(std::move(data), x, y));
}

Harness& Harness::Drop(ControlArrayBase& a, int index, DataObject data, int x, int y) {
    return ControlInput(a, index, DropAction(std::move(data), x, y));
}

}  // namespace platform
