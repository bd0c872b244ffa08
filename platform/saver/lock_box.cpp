// The password box and the message of a locked saver: panels inside the saver window with a
// drawn caption bar and close box.

#include "platform/saver/lock_box.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QKeyEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>

#include "platform/forms/application.h"
#include "platform/forms/internal.h"
#include "platform/saver/saver_x11.h"

namespace platform::saver {
namespace {

QString Caption() { return QString::fromUtf8("スクリーン セーバー"); }

// The close box at the right end of the caption bar: a raised square with a cross.
class CloseBox : public QAbstractButton {
public:
    explicit CloseBox(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(16, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        qDrawWinButton(&p, rect(), palette(), isDown());
        const int d = isDown() ? 1 : 0;
        p.setPen(palette().color(QPalette::ButtonText));
        for (int i = 0; i < 2; ++i) {  // two pixels thick
            p.drawLine(4 + i + d, 3 + d, 10 + i + d, 9 + d);
            p.drawLine(10 + i + d, 3 + d, 4 + i + d, 9 + d);
        }
    }
};

// The caption in white on a blue bar, and the close box, which cancels the box.
class CaptionBar : public QWidget {
public:
    CaptionBar(const QString& caption, QWidget* box, std::function<void()> close) : QWidget(box) {
        setFixedHeight(18);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(3, 2, 2, 2);
        row->setSpacing(8);
        auto* title = new QLabel(caption);
        title->setTextFormat(Qt::PlainText);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        title->setPalette(palette);
        row->addWidget(title, 1);
        auto* closeBox = new CloseBox(this);
        QObject::connect(closeBox, &QAbstractButton::clicked, box, std::move(close));
        row->addWidget(closeBox);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0, 0, 128));
        g.setColorAt(1, QColor(16, 132, 208));
        p.fillRect(rect(), g);
    }
};

// A box inside the saver window: a raised border, the caption bar, then the body. It has a window
// of its own inside the saver's, so that the saver's pictures never draw over it, and it carries
// the caption as its title for other programs to find.
class LockBox : public QWidget {
public:
    explicit LockBox(QWidget* saver) : QWidget(saver) {
        setAttribute(Qt::WA_NativeWindow);
        setAutoFillBackground(true);
        setCursor(Qt::ArrowCursor);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(3, 3, 3, 3);
        outer->setSpacing(0);
        outer->setSizeConstraint(QLayout::SetFixedSize);
        outer->addWidget(new CaptionBar(Caption(), this, [this] { Done(false); }));
        body = new QVBoxLayout();
        body->setContentsMargins(11, 11, 11, 11);
        body->setSpacing(10);
        outer->addLayout(body);
    }

    QPushButton* AddButton(QHBoxLayout* row, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setFixedSize(80, 23);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    }

    // Shows the box in the middle of the saver window with the focus, and runs it until it
    // closes. True: accepted (OK or Return).
    bool Run(QWidget* focus) {
        QWidget* saver = parentWidget();
        adjustSize();
        move(std::max(0, (saver->width() - width()) / 2), std::max(0, (saver->height() - height()) / 2));
        winId();
        x11::NameWindow(this, Caption());
        show();
        raise();
        // Brought forward where another saver covers this one (the one the keys go to).
        x11::Raise(saver);
        saver->activateWindow();
        // A click on the saver beside the box leaves the keys with the box.
        const Qt::FocusPolicy saverFocus = saver->focusPolicy();
        saver->setFocusPolicy(Qt::NoFocus);
        if (focus) focus->setFocus();
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
        hide();
        saver->setFocusPolicy(saverFocus);
        saver->setFocus();
        return accepted_;
    }
    void Done(bool accepted) {
        accepted_ = accepted;
        if (loop_) loop_->quit();
    }

    QVBoxLayout* body = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        qDrawWinPanel(&p, rect(), palette(), false);
    }
    // Return and Enter accept the box, Escape cancels it, wherever the focus is inside it.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            Done(true);
        else if (e->key() == Qt::Key_Escape)
            Done(false);
    }

private:
    QEventLoop loop;
    QEventLoop* loop_ = nullptr;
    bool accepted_ = false;
};

}  // namespace

std::optional<std::string> AskPasswordOverTheSaver(QWidget* saver) {
    LockBox box(saver);
    auto* prompt = new QLabel(QString::fromUtf8("スクリーン セーバーを終了するにはパスワードを入力してください。"));
    prompt->setTextFormat(Qt::PlainText);
    box.body->addWidget(prompt);
    auto* form = new QFormLayout();
    auto* edit = new QLineEdit();
    edit->setEchoMode(QLineEdit::Password);
    // A popup menu would take the grabs for itself and then give them up.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    form->addRow(QString::fromUtf8("パスワード:"), edit);
    box.body->addLayout(form);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton* ok = box.AddButton(buttons, "OK");
    QPushButton* cancel = box.AddButton(buttons, "キャンセル");
    box.body->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &box, [&box] { box.Done(true); });
    QObject::connect(cancel, &QPushButton::clicked, &box, [&box] { box.Done(false); });
    if (!box.Run(edit)) return std::nullopt;
    return edit->text().toStdString();
}

void ShowMessageOverTheSaver(QWidget* saver, const std::string& text) {
    LockBox box(saver);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    auto* icon = new QLabel();
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* label = new QLabel(QString::fromStdString(text));
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1, Qt::AlignVCenter);
    box.body->addLayout(row);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton* ok = box.AddButton(buttons, "OK");
    buttons->addStretch(1);
    box.body->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &box, [&box] { box.Done(true); });
    box.Run(ok);
}

}  // namespace platform::saver
