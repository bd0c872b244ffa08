// Control drags and containers on a real X display (Xvfb with openbox), driven by xdotool: a
// drag from an image onto a picture box, a click that drops the image on itself, a press on an
// image inside a bordered, scrolled pane, and a fixed-border form loaded hidden and shown later.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "live_support.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;
using namespace live_support;

std::unique_ptr<Application> g_app;

class LiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "platform_forms_drag_desktop_tests";
        static char* argv[] = {name, nullptr};
        g_app = std::make_unique<Application>(argc, argv, "ドラッグ");
    }
    void TearDown() override { g_app.reset(); }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new LiveEnvironment);

const FormDef kDef{
    .caption = "drag",
    .border = BorderStyle::FixedSingle,
    .left = 120, .top = 140, .width = 320, .height = 220,
    .controls = {
        {.name = "imgThumb", .kind = ControlKind::Image, .left = 10, .top = 60, .width = 30, .height = 30,
         .stretch = true, .container = "picView"},
        {.name = "imgSource", .kind = ControlKind::Image, .left = 10, .top = 10, .width = 40, .height = 40, .stretch = true},
        {.name = "picTarget", .kind = ControlKind::PictureBox, .left = 200, .top = 10, .width = 60, .height = 60,
         .backColor = {0, 160, 0}},
        {.name = "picView", .kind = ControlKind::PictureBox, .left = 0, .top = -40, .width = 100, .height = 200,
         .backColor = {0, 0, 200}, .container = "picBase"},
        {.name = "picBase", .kind = ControlKind::PictureBox, .left = 10, .top = 100, .width = 124, .height = 84,
         .borderStyle = BorderStyle::FixedSingle},
    },
};

class frmDrag : public Form {
public:
    frmDrag() : Form(kDef) {
        imgSource.MouseDown = [this](const MouseEvent&) { imgSource.Drag(); };
        imgSource.Click = [this] { log.push_back("imgSource.Click"); };
        imgSource.DragDrop = [this](Control& s, int, int) { log.push_back("imgSource.DragDrop " + s.Name()); };
        picTarget.DragOver = [this](Control& s, int, int, DragState st) {
            log.push_back("picTarget.DragOver " + s.Name() + " " + std::to_string(int(st)));
        };
        picTarget.DragDrop = [this](Control& s, int, int) { log.push_back("picTarget.DragDrop " + s.Name()); };
        imgThumb.MouseDown = [this](const MouseEvent& e) {
            log.push_back("imgThumb.MouseDown " + std::to_string(e.x) + "," + std::to_string(e.y));
        };
    }
    Image imgThumb{this, "imgThumb"};
    Image imgSource{this, "imgSource"};
    PictureBox picTarget{this, "picTarget"};
    PictureBox picView{this, "picView"};
    PictureBox picBase{this, "picBase"};
    std::vector<std::string> log;

private:
    void Form_Load() override {
        imgSource.SetPicture(Picture(4, 4, Color{200, 0, 0}));
        imgThumb.SetPicture(Picture(4, 4, Color{240, 200, 0}));
    }
};

std::string At(const Control& c, int x, int y) {
    QPoint p = c.Widget()->mapToGlobal(QPoint(x, y));
    return std::to_string(p.x()) + " " + std::to_string(p.y());
}

bool Logged(const frmDrag& f, const std::string& s) {
    for (const auto& l : f.log)
        if (l == s) return true;
    return false;
}

class DragDesktopTest : public ::testing::Test {
protected:
    ~DragDesktopTest() override {
        form.Unload();
        PumpFor(100ms);
    }
    void ShowIt() {
        form.Show();
        PumpFor(400ms);
    }
    frmDrag form;
};

TEST_F(DragDesktopTest, AnImageDraggedOntoAPictureBoxDropsThereWithAnOutline) {
    ShowIt();
    Background("xdotool mousemove " + At(form.imgSource, 20, 20) + " mousedown 1 sleep 0.2 mousemove " +
               At(form.picTarget, 5, 5) + " sleep 0.2 mousemove " + At(form.picTarget, 30, 30) +
               " sleep 0.6 mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return form.DragSource() != nullptr && form.DragOutline() &&
                                       form.DragOutline()->left > 150; }, 10s));
    // The outline follows the pointer: a black frame of the source's size on the screen (the
    // shot stays in the build tree for a look by eye).
    QImage shot;
    QPoint corner;
    PumpUntil([&] {
        if (!form.DragOutline()) return true;  // the drop came first: the look below fails
        const auto r = *form.DragOutline();
        corner = form.Widget()->mapToGlobal(QPoint(r.left, r.top));
        shot = Screenshot();
        return (shot.pixelColor(corner).rgb() & 0xffffff) == 0u;
    }, 10s);
    shot.save("drag_outline.png");
    EXPECT_EQ(shot.pixelColor(corner).rgb() & 0xffffff, 0u);
    ASSERT_TRUE(PumpUntil([&] { return Logged(form, "picTarget.DragDrop imgSource"); }, 10s));
    EXPECT_TRUE(Logged(form, "picTarget.DragOver imgSource 0"));
    EXPECT_FALSE(Logged(form, "imgSource.Click"));
    EXPECT_EQ(form.DragSource(), nullptr);

    // A click is a drop of the image on itself, with no Click.
    form.log.clear();
    Background("xdotool mousemove " + At(form.imgSource, 10, 10) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return Logged(form, "imgSource.DragDrop imgSource"); }, 10s));
    EXPECT_FALSE(Logged(form, "imgSource.Click"));
}

TEST_F(DragDesktopTest, AnImageInsideAScrolledBorderedPaneTakesTheMouseAtItsPlace) {
    ShowIt();
    // The thumbnail stands at pane (10, 60 - 40) inside the border: it is on the screen above
    // its canvas, and a press on it reaches it.
    Background("xdotool mousemove " + At(form.imgThumb, 5, 6) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return Logged(form, "imgThumb.MouseDown 5,6"); }, 10s));
    QPoint thumb = form.imgThumb.Widget()->mapTo(form.Widget(), QPoint(0, 0));
    EXPECT_EQ(thumb, QPoint(10 + 2 + 10, 100 + 2 - 40 + 60));
}

TEST_F(DragDesktopTest, AFixedFormLoadedHiddenKeepsItsPlaceSizeAndBorderWhenShownLater) {
    form.Load();
    PumpFor(300ms);
    ShowIt();
    QWidget* w = form.Widget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(320, 220));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());  // a fixed border: not sizable
    // The frame's corner stands at Left and Top; the client area inside it.
    PumpUntil([&] { return w->frameGeometry().topLeft() == QPoint(120, 140); }, 10s);
    EXPECT_EQ(w->frameGeometry().x(), 120);
    EXPECT_EQ(w->frameGeometry().y(), 140);
    EXPECT_GT(w->geometry().y(), 140);
    EXPECT_EQ(form.Left(), 120);
    EXPECT_EQ(form.Top(), 140);
}

}  // namespace
