// The password box and the message of a locked saver: frameless windows of our own with a drawn
// caption bar and close box.

#include "platform/saver/lock_box.h"

#include <QAbstractButton>
#include <QDialog>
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
    CaptionBar(const QString& caption, QDialog* box) : QWidget(box) {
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
        auto* close = new CloseBox(this);
        QObject::connect(close, &QAbstractButton::clicked, box, &QDialog::reject);
        row->addWidget(close);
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

// A box over the saver: a raised border, the caption bar, then the body.
class LockBox : public QDialog {
public:
    LockBox() : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
        setWindowTitle(Caption());
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(3, 3, 3, 3);
        outer->setSpacing(0);
        outer->setSizeConstraint(QLayout::SetFixedSize);
        outer->addWidget(new CaptionBar(Caption(), this));
        body = new QVBoxLayout();
        body->setContentsMargins(11, 11, 11, 11);
        body->setSpacing(10);
        outer->addLayout(body);
    }

    QPushButton* AddButton(QHBoxLayout* row, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setFixedSize(80, 23);
        row->addWidget(b);
        return b;
    }

    // Shows the box in the middle of the real screen with the focus, and runs it until it
    // closes. No window manager places or focuses it: it is none of its windows.
    int Run() {
        setModal(true);
        adjustSize();
        move(std::max(0, (Screen::PhysicalWidth() - width()) / 2),
             std::max(0, (Screen::PhysicalHeight() - height()) / 2));
        show();
        raise();
        activateWindow();
        platform::detail::x11::SetInputFocus(this);
        return exec();
    }

    QVBoxLayout* body = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        qDrawWinPanel(&p, rect(), palette(), false);
    }
};

}  // namespace

std::optional<std::string> AskPasswordOverTheSaver() {
    LockBox box;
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
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    edit->setFocus();
    if (box.Run() != QDialog::Accepted) return std::nullopt;
    return edit->text().toStdString();
}

void ShowMessageOverTheSaver(const std::string& text) {
    LockBox box;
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
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    ok->setFocus();
    box.Run();
}

}  // namespace platform::saver
