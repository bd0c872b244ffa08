// Drag and drop between controls, and controls inside picture boxes, under the headless backend.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/harness.h"

namespace {

using namespace platform;

const Color kBack{0xc0, 0xc0, 0xc0}, kThumb{200, 0, 0}, kView{0, 0, 200}, kSlot{0, 150, 0};

const FormDef kDragDef{
    .caption = "drag",
    .border = BorderStyle::None,
    .left = 50, .top = 50, .width = 300, .height = 240,
    .backColor = kBack,
    .controls = {
        {.name = "imgSlot", .index = 0, .kind = ControlKind::Image, .left = 10, .top = 10, .width = 20, .height = 20},
        {.name = "imgSlot", .index = 1, .kind = ControlKind::Image, .left = 40, .top = 10, .width = 20, .height = 20},
        {.name = "imgSlot", .index = 2, .kind = ControlKind::Image, .left = 70, .top = 10, .width = 20, .height = 20},
        {.name = "picTarget", .kind = ControlKind::PictureBox, .left = 150, .top = 10, .width = 40, .height = 40},
        {.name = "picOff", .kind = ControlKind::PictureBox, .left = 200, .top = 10, .width = 40, .height = 40,
         .enabled = false},
        // A scrolling pane: the canvas inside a bordered base, scrolled 50 pixels down, with
        // a thumbnail on it and a scroll bar beside it. The contents come before their
        // containers in the table.
        {.name = "imgThumb", .index = 0, .kind = ControlKind::Image, .left = 10, .top = 60, .width = 20, .height = 20,
         .stretch = true, .container = "picView"},
        {.name = "imgThumb", .index = 1, .kind = ControlKind::Image, .left = 10, .top = 0, .width = 20, .height = 20,
         .stretch = true, .container = "picView"},
        {.name = "vscPane", .kind = ControlKind::VScrollBar, .left = 80, .top = 0, .width = 14, .height = 56,
         .container = "picBase"},
        {.name = "picView", .kind = ControlKind::PictureBox, .left = 0, .top = -50, .width = 80, .height = 200,
         .backColor = kView, .container = "picBase"},
        {.name = "picBase", .kind = ControlKind::PictureBox, .left = 10, .top = 100, .width = 98, .height = 60,
         .borderStyle = BorderStyle::FixedSingle},
    },
};

class frmDrag : public Form {
public:
    frmDrag() : Form(kDragDef) {
        imgSlot.MouseDown = [this](int i, const MouseEvent& e) {
            Log("imgSlot(" + std::to_string(i) + ").MouseDown " + std::to_string(e.button));
            if (e.button != kRightButton || dragRight) imgSlot[i].Drag();
        };
        imgSlot.MouseUp = [this](int i, const MouseEvent&) { Log("imgSlot(" + std::to_string(i) + ").MouseUp"); };
        imgSlot.Click = [this](int i) { Log("imgSlot(" + std::to_string(i) + ").Click"); };
        imgSlot.DblClick = [this](int i) { Log("imgSlot(" + std::to_string(i) + ").DblClick"); };
        imgSlot.DragDrop = [this](int i, Control& src, int x, int y) {
            Log("imgSlot(" + std::to_string(i) + ").DragDrop " + Id(src) + " " + Pos(x, y));
        };
        imgSlot.DragOver = [this](int i, Control& src, int x, int y, DragState st) {
            Log("imgSlot(" + std::to_string(i) + ").DragOver " + Id(src) + " " + State(st));
            (void)x, (void)y;
        };
        picTarget.MouseDown = [this](const MouseEvent&) {
            Log("picTarget.MouseDown");
            picTarget.Drag();
        };
        picTarget.DragDrop = [this](Control& src, int x, int y) { Log("picTarget.DragDrop " + Id(src) + " " + Pos(x, y)); };
        picTarget.DragOver = [this](Control& src, int, int, DragState st) {
            Log("picTarget.DragOver " + Id(src) + " " + State(st));
        };
        picOff.DragDrop = [this](Control&, int, int) { Log("picOff.DragDrop"); };
        imgThumb.MouseDown = [this](int i, const MouseEvent& e) {
            Log("imgThumb(" + std::to_string(i) + ").MouseDown " + Pos(e.x, e.y));
        };
        picView.MouseDown = [this](const MouseEvent& e) { Log("picView.MouseDown " + Pos(e.x, e.y)); };
        picBase.MouseDown = [this](const MouseEvent& e) { Log("picBase.MouseDown " + Pos(e.x, e.y)); };
    }
    ControlArray<Image> imgSlot{this, "imgSlot"};
    PictureBox picTarget{this, "picTarget"};
    PictureBox picOff{this, "picOff"};
    ControlArray<Image> imgThumb{this, "imgThumb"};
    VScrollBar vscPane{this, "vscPane"};
    PictureBox picView{this, "picView"};
    PictureBox picBase{this, "picBase"};
    std::vector<std::string> events;
    bool dragRight = true;

    static std::string Id(const Control& c) {
        return c.Index() < 0 ? c.Name() : c.Name() + "(" + std::to_string(c.Index()) + ")";
    }

private:
    void Log(std::string s) { events.push_back(std::move(s)); }
    static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string State(DragState s) {
        return s == DragState::Enter ? "enter" : s == DragState::Leave ? "leave" : "over";
    }
    void Form_Load() override {
        for (int i = 0; i < 3; ++i) imgSlot[i].SetPicture(Picture(20, 20, kSlot));
        imgThumb[0].SetPicture(Picture(4, 4, kThumb));
        imgThumb[1].SetPicture(Picture(4, 4, kThumb));
    }
    // The background refuses drops: the dragged control shows the no-drop pointer over it.
    void Form_DragOver(Control& src, int, int, DragState st) override {
        Log("Form.DragOver " + Id(src) + " " + State(st));
        if (st == DragState::Enter) src.SetMousePointer(MousePointer::NoDrop);
        if (st == DragState::Leave) src.SetMousePointer(MousePointer::Default);
    }
    void Form_DragDrop(Control& src, int x, int y) override { Log("Form.DragDrop " + Id(src) + " " + Pos(x, y)); }
};

class DragDropTest : public ::testing::Test {
protected:
    void Show() {
        h.Do([&] { form.Show(); });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        form.events.clear();
    }
    using Events = std::vector<std::string>;
    Harness h;
    frmDrag form;
};

TEST_F(DragDropTest, DragBetweenAnImageAndAPictureBoxBothWays) {
    Show();
    h.MouseDown(form.imgSlot, 0, kLeftButton, 5, 5).HoverOn(form.picTarget, 3, 4).DropOn(form.picTarget, 7, 8);
    h.MouseDown(form.picTarget, kLeftButton, 2, 2).HoverOn(form.imgSlot, 1, 4, 4).DropOn(form.imgSlot, 1, 6, 6);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    // The source's identity reaches the target with the place relative to the target; the
    // press that started the drag gives no MouseUp and no Click.
    EXPECT_EQ(form.events, (Events{
                               "imgSlot(0).MouseDown 1",
                               "picTarget.DragOver imgSlot(0) enter",
                               "picTarget.DragDrop imgSlot(0) 7,8",
                               "picTarget.MouseDown",
                               "imgSlot(1).DragOver picTarget enter",
                               "imgSlot(1).DragDrop picTarget 6,6",
                           }));
    EXPECT_EQ(form.DragSource(), nullptr);
    EXPECT_EQ(h.ButtonsDown(), 0);
}

TEST_F(DragDropTest, ADropOnItselfReachesTheSourceAndADoubleClickAddsDblClick) {
    Show();
    h.Click(form.imgSlot, 2, 3, 3);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (Events{"imgSlot(2).MouseDown 1", "imgSlot(2).DragDrop imgSlot(2) 3,3"}));

    // The second press of a double click raises DblClick, never MouseDown: it starts no drag,
    // and its release is an ordinary MouseUp.
    form.events.clear();
    h.DblClick(form.imgSlot[2], 3, 3);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (Events{"imgSlot(2).MouseDown 1", "imgSlot(2).DragDrop imgSlot(2) 3,3", "imgSlot(2).DblClick",
                                   "imgSlot(2).MouseUp"}));
}

TEST_F(DragDropTest, AnyButtonDragsAndOnlyItsReleaseDrops) {
    Show();
    h.MouseDown(form.imgSlot, 0, kRightButton).HoverOn(form.imgSlot, 1).Do([&] {
        EXPECT_EQ(form.DragSource(), &form.imgSlot[0]);
    });
    h.MouseUp(kLeftButton).Do([&] { EXPECT_EQ(form.DragSource(), &form.imgSlot[0]); });  // another button
    h.DropOn(form.imgSlot, 1);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (Events{"imgSlot(0).MouseDown 2", "imgSlot(1).DragOver imgSlot(0) enter",
                                   "imgSlot(1).DragDrop imgSlot(0) 1,1"}));

    // Without Drag in MouseDown the press is an ordinary one.
    form.events.clear();
    form.dragRight = false;
    h.MouseDown(form.imgSlot, 0, kRightButton).MouseUp(kRightButton);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (Events{"imgSlot(0).MouseDown 2", "imgSlot(0).MouseUp"}));
}

TEST_F(DragDropTest, HoverEntersOversAndLeavesInOrderWithTheOutlineAndPointer) {
    Show();
    h.MouseDown(form.imgSlot, 0, kLeftButton, 5, 6)
        .HoverOn(form.imgSlot, 0, 6, 6)
        .HoverOn(form.imgSlot, 1, 2, 2)
        .HoverOn(form.imgSlot, 1, 3, 3)
        .Do([&] {
            // The outline has the source's size and keeps the grab point under the pointer.
            auto r = form.DragOutline();
            ASSERT_TRUE(r);
            EXPECT_EQ(r->left, 40 + 3 - 5);
            EXPECT_EQ(r->top, 10 + 3 - 6);
            EXPECT_EQ(r->Width(), 20);
            EXPECT_EQ(r->Height(), 20);
        })
        .HoverAt(form, 120, 200)
        .Do([&] { EXPECT_EQ(form.imgSlot[0].GetMousePointer(), MousePointer::NoDrop); })
        .HoverAt(form, 400, 10)  // off the form
        .Do([&] { EXPECT_EQ(form.imgSlot[0].GetMousePointer(), MousePointer::Default); })
        .HoverOn(form.picTarget)
        .DropAt(form, 120, 200);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (Events{
                               "imgSlot(0).MouseDown 1",
                               "imgSlot(0).DragOver imgSlot(0) enter",
                               "imgSlot(0).DragOver imgSlot(0) leave",
                               "imgSlot(1).DragOver imgSlot(0) enter",
                               "imgSlot(1).DragOver imgSlot(0) over",
                               "imgSlot(1).DragOver imgSlot(0) leave",
                               "Form.DragOver imgSlot(0) enter",
                               "Form.DragOver imgSlot(0) leave",
                               "picTarget.DragOver imgSlot(0) enter",
                               // A drop sends no leave: the target's DragDrop follows directly.
                               "Form.DragDrop imgSlot(0) 120,200",
                           }));
    EXPECT_FALSE(form.DragOutline());
}

TEST_F(DragDropTest, DropsOnADisabledControlOrOffTheFormOrCancelled) {
    Show();
    // A disabled control takes no drop: the form below it does.
    h.MouseDown(form.imgSlot, 0).DropOn(form.picOff, 5, 5);
    // Released off the form: nothing but the leave of what the pointer was over.
    h.MouseDown(form.imgSlot, 0).HoverOn(form.picTarget).DropAt(form, -5, 10);
    // Cancelled by the program: the release is swallowed.
    h.MouseDown(form.imgSlot, 0).Do([&] { form.imgSlot[0].Drag(DragAction::Cancel); }).DropOn(form.picTarget);
    // Ended by the program: it drops where the pointer is.
    h.MouseDown(form.imgSlot, 1).HoverOn(form.picTarget, 2, 2).Do([&] { form.imgSlot[1].Drag(DragAction::End); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (Events{
                               "imgSlot(0).MouseDown 1",
                               "Form.DragDrop imgSlot(0) 205,15",
                               "imgSlot(0).MouseDown 1",
                               "picTarget.DragOver imgSlot(0) enter",
                               "picTarget.DragOver imgSlot(0) leave",
                               "imgSlot(0).MouseDown 1",
                               "imgSlot(0).MouseUp",
                               "imgSlot(1).MouseDown 1",
                               "picTarget.DragOver imgSlot(1) enter",
                               "picTarget.DragDrop imgSlot(1) 2,2",
                           }));
}

TEST_F(DragDropTest, ControlsInsideAScrolledPaneAreDrawnClippedAndHitWhereTheyStand) {
    Show();
    // The base's border is 2 pixels; its canvas and contents take the inner size.
    EXPECT_EQ(form.picBase.InnerWidth(), 94);
    EXPECT_EQ(form.picBase.InnerHeight(), 56);
    EXPECT_EQ(form.picBase.Canvas().Width(), 94);
    // Thumbnail 0 stands at base (10, 100) + border 2 + view (0, -50) + (10, 60).
    auto o = form.ControlOrigin(&form.imgThumb[0]);
    EXPECT_EQ(o.x, 22);
    EXPECT_EQ(o.y, 112);
    EXPECT_EQ(form.HitTest(25, 115), &form.imgThumb[0]);
    EXPECT_EQ(form.HitTest(70, 115), &form.picView);     // the canvas around it
    EXPECT_EQ(form.HitTest(95, 115), &form.vscPane);     // the scroll bar above the canvas
    EXPECT_EQ(form.HitTest(11, 101), &form.picBase);     // the border
    // Thumbnail 1 is scrolled out above the pane: neither drawn nor hit there.
    EXPECT_EQ(form.HitTest(25, 55), nullptr);
    Picture shot = Harness::Snapshot(form);
    EXPECT_EQ(shot.GetPixel(25, 115), kThumb);
    EXPECT_EQ(shot.GetPixel(70, 115), kView);
    EXPECT_EQ(shot.GetPixel(25, 55), kBack);
    EXPECT_EQ(shot.GetPixel(10, 100), (Color{128, 128, 128}));  // the sunken border

    // Scrolling the canvas moves what it holds; a press reaches the thumbnail at its place.
    h.PressAt(form, 25, 125).MouseUp().Do([&] { form.picView.SetTop(-60); }).PressAt(form, 25, 125).MouseUp();
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (Events{"imgThumb(0).MouseDown 3,13", "picView.MouseDown 13,83"}));
    EXPECT_EQ(form.HitTest(25, 105), &form.imgThumb[0]);
    shot = Harness::Snapshot(form);
    EXPECT_EQ(shot.GetPixel(25, 105), kThumb);

    // A member loaded at run time lands in its first member's container.
    ASSERT_TRUE(form.imgThumb.Load(2));
    form.imgThumb[2].Move(50, 70, 20, 20);
    form.imgThumb[2].SetVisible(true);
    EXPECT_EQ(form.HitTest(65, 115), &form.imgThumb[2]);  // (10 + 2 + 50, 100 + 2 - 60 + 70)
    EXPECT_EQ(Harness::Snapshot(form).GetPixel(65, 115), kThumb);
}

}  // namespace
