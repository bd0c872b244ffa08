/*
 * Runs the player's polling loop and draws its displays. Each pass asks the cdaudio device through
 * mdlGettenCD for its state, opens or closes the disc, shows the track number and time from the
 * device position, and animates two dancers. The dancers are drawn on an off-screen canvas that is
 * then shown in the stage box. A dance frame is always BeginDanceFrame (background copied), then
 * DrawDancer for each dancer, then EndDanceFrame (canvas shown). Waits go through
 * WaitProcessingEvents so the window keeps handling events, and the -1/0 flags in state.h carry
 * the disc and play state from one pass to the next.
 */
#include "cd_player/mdl_char_anime.h"

#include <algorithm>
#include <string>
#include <utility>

#include "cd_player/frm_cd.h"
#include "cd_player/mdl_getten_cd.h"
#include "cd_player/program.h"
#include "cd_player/state.h"
#include "platform/forms/application.h"
#include "platform/gfx/raster.h"
#include "platform/time/clock.h"
#include "platform/time/convert.h"
#include "platform/time/random.h"

namespace vinoreo::mdlCharAnime {

using mdlGettenCD::Reply;
using mdlGettenCD::SendCommand;
using platform::BitBlt;
using platform::RasterOp;

namespace {

// Events are looked at this often while the player waits.
constexpr int kEventSliceMs = 40;

// The device's "status cdaudio mode" reply, cut at its first NUL; callers compare it with
// "playing", "open" and "stopped".
std::string DeviceMode() {
    SendCommand("status ", " mode");
    return Reply();
}

// Draws a random index in [0, count) other than `current`; a single entry is taken as it is.
std::int16_t DrawOtherIndex(int count, int current) {
    // Zero tracks also give 0, since no other index can be drawn.
    if (count <= 1) return 0;
    int c;
    do {
        platform::Randomize();
        // Rnd() times count, truncated by Int, picks an index; e.g. count 8 and Rnd 0.93 give 7,
        // which is drawn again if it equals current.
        c = int(platform::Int(platform::Rnd() * count));
    } while (c == current);
    return std::int16_t(c);
}

}  // namespace

void WaitProcessingEvents(int ms) {
    // A monotonic deadline keeps the wait independent of wall-clock changes; events are processed
    // at least once even when ms is 0 or negative, because DoEvents runs before the check.
    const std::int64_t until = platform::CurrentClock().MonotonicMs() + ms;
    for (;;) {
        platform::DoEvents();
        const std::int64_t left = until - platform::CurrentClock().MonotonicMs();
        if (left <= 0) break;
        // Sleeps in slices of at most 40 ms; e.g. ms 100 sleeps 40, 40 and 20 with events
        // processed between them.
        platform::Sleep(std::min<std::int64_t>(left, kEventSliceMs));
    }
}

void RunPlayerPass() {
    frmCD& form = CdWindow();
    platform::DoEvents();
    // Eject capability is asked on every pass; a reply containing "true" sets intCanEject to -1,
    // and this code never sets it back to 0.
    mdlGettenCD::SendWhole("capability cdaudio can eject");
    if (Reply().find("true") != std::string::npos) intCanEject = -1;
    platform::DoEvents();
    // Without media the device is closed and the flags reset. With media but no open disc,
    // OpenDisc builds the track table, and on success the pass ends early so the next pass sees
    // intDiscOpen -1.
    if (!mdlGettenCD::IsMediaPresent()) {
        mdlGettenCD::CloseDisc();
    } else if (intDiscOpen == 0) {
        if (mdlGettenCD::OpenDisc()) return;  // the pass begins again with the disc open
    }
    platform::DoEvents();
    const std::string mode = DeviceMode();
    platform::DoEvents();
    bool danced = false;
    // The mode chooses the stage. "playing" runs a dance sequence; "open" or an empty reply clears
    // the stage; any other mode with an open disc shows the dancers at rest.
    if (mode == "playing") {
        DrawPlayerDisplay();
        PlayDanceSequence();
        danced = true;
    } else if (mode == "open" || mode.empty()) {
        DrawPlayerDisplay();
        ClearToBackground(form.picAnimeStage);
    } else if (intDiscOpen == -1) {
        DrawPlayerDisplay();
        ShowIdlePose();
    }
    // Without an open disc no play is continued. After a dance the wait is 0, which only processes
    // events once, because the dance frames already waited about 200 ms each.
    if (intDiscOpen == 0) {
        WaitProcessingEvents(danced ? 0 : 100);
        return;
    }
    // Only while a play is requested. In normal mode the track index follows the device. Once the
    // device has stopped in modes 1 to 3, the next play starts from track 1 (repeat all), another
    // random track (random) or the same track (repeat one).
    if (intPlayRequested == -1) {
        const std::string second = DeviceMode();
        if (intPlayMode == 0) {
            SendCommand("status ", " current track");
            // The "current track" reply is 1-based and the table is 0-based, so track 5 becomes
            // index 4; a non-numeric reply throws RunTimeError, which RunPlayerLoop answers by
            // closing the disc.
            intTrackIndex = std::int16_t(mdlGettenCD::ReplyNumberOrError() - 1);
        }
        if (second == "stopped" && intPlayMode >= 1 && intPlayMode <= 3) {
            if (intPlayMode == 1) intTrackIndex = 0;
            if (intPlayMode == 2) intTrackIndex = DrawOtherIndex(intTrackCount, intTrackIndex);
            mdlGettenCD::PlayFrom(std::to_string(Entry(intTrackIndex).track));
        }
    }
    DrawPlayerDisplay();
    WaitProcessingEvents(danced ? 0 : 100);
}

void RunPlayerLoop() {
    platform::DoEvents();
    for (;;) {
        // Each pass runs inside the try, so a RunTimeError closes the disc and the loop starts its
        // next pass; other exceptions leave the loop.
        try {
            RunPlayerPass();
        } catch (const RunTimeError&) {
            mdlGettenCD::CloseDisc();
        }
    }
}

void DrawPlayerDisplay() {
    frmCD& form = CdWindow();
    SendCommand("status ", " position");
    // The track, minutes and seconds of the position; each display place shows the last two
    // digits of its number (a track of 100 minutes or more shows its minutes past the hundred).
    // A reply that is no position leaves the displays as they are.
    const auto p = mdlGettenCD::PositionFields(Reply());
    // E.g. the reply "03:12:45:10" gives track digits 0 and 3, minute digits 1 and 2, and second
    // digits 4 and 5.
    if (p) {
        const int number = (*p)[0], minutes = (*p)[1], seconds = (*p)[2];
        const int t1 = number / 10 % 10, t2 = number % 10;
        const int m1 = minutes / 10 % 10, m2 = minutes % 10, s1 = seconds / 10 % 10, s2 = seconds % 10;
        platform::Picture track = form.picTrack.GetPicture();
        // Each big digit is a 24-pixel cell of its strip, so digit 3 is copied from x 72.
        BitBlt(track, 4, 10, 24, 33, form.picNumber_Big[0].GetPicture(), 24 * t1, 0, RasterOp::SrcCopy);
        BitBlt(track, 28, 10, 24, 33, form.picNumber_Big[1].GetPicture(), 24 * t2, 0, RasterOp::SrcCopy);
        Show(form.picTrack, track);
        platform::Picture time = form.picTime.GetPicture();
        // Minute and second digits are 16-pixel cells; e.g. digit 5 comes from x 80.
        BitBlt(time, 0, 0, 16, 32, form.picNumber_Min[0].GetPicture(), 16 * m1, 0, RasterOp::SrcCopy);
        BitBlt(time, 18, 0, 16, 32, form.picNumber_Min[1].GetPicture(), 16 * m2, 0, RasterOp::SrcCopy);
        BitBlt(time, 44, 0, 16, 32, form.picNumber_Min[2].GetPicture(), 16 * s1, 0, RasterOp::SrcCopy);
        BitBlt(time, 62, 0, 16, 32, form.picNumber_Min[3].GetPicture(), 16 * s2, 0, RasterOp::SrcCopy);
        // The colon is drawn from picKoron on even seconds and from picKoronMask on odd ones, so
        // it changes with every second.
        const bool even = seconds % 2 == 0;
        BitBlt(time, 34, 0, 9, 24, even ? form.picKoron.GetPicture() : form.picKoronMask.GetPicture(), 0, 0,
               RasterOp::SrcCopy);
        Show(form.picTime, time);
    }
    platform::DoEvents();
}

void BeginDanceFrame() {
    frmCD& form = CdWindow();
    platform::DoEvents();
    // Copies the 210 x 120 background over the off-screen canvas, which erases the previous frame
    // before the dancers are drawn.
    BitBlt(form.picOffScreen.Canvas(), 0, 0, 210, 120, form.picBG.GetPicture(), 0, 0, RasterOp::SrcCopy);
}

void DrawDancer(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int16_t dancer,
                std::int16_t frame) {
    frmCD& form = CdWindow();
    platform::DoEvents();
    // A dancer index without both a picture and a mask throws RunTimeError instead of drawing.
    if (!form.picChar.Exists(dancer) || !form.picCharMask.Exists(dancer))
        throw RunTimeError{"no dancer " + std::to_string(dancer)};
    platform::Picture& stage = form.picOffScreen.Canvas();
    // The mask goes first with SrcErase, then the picture with SrcInvert; both combine with what
    // the canvas holds, so the order matters. Frame f starts at x f*w, e.g. frame 4 of width 100
    // at x 400.
    BitBlt(stage, x, y, w, h, form.picCharMask[dancer].GetPicture(), frame * w, 0, RasterOp::SrcErase);
    BitBlt(stage, x, y, w, h, form.picChar[dancer].GetPicture(), frame * w, 0, RasterOp::SrcInvert);
}

void EndDanceFrame() {
    frmCD& form = CdWindow();
    platform::DoEvents();
    Show(form.picAnimeStage, std::as_const(form.picOffScreen).Canvas());
}

void Show(platform::PictureBox& box, const platform::Picture& picture) {
    // Comparing first skips the assignment and Refresh when nothing changed, so the displays are
    // not redrawn on every pass.
    if (std::as_const(box).Canvas() == picture) return;  // already on the screen
    box.Canvas() = picture;
    box.Refresh();
}

void ClearToBackground(platform::PictureBox& box) {
    if (std::as_const(box).Canvas() == box.GetPicture()) return;
    box.Cls();
    box.Refresh();
}

void PickDancers() {
    platform::Randomize();
    // Picks two different dancers among indices 0 to 4; the right one is drawn again until it
    // differs from the left.
    intDancerLeft = std::int16_t(platform::Int(platform::Rnd() * 5));
    do {
        platform::Randomize();
        intDancerRight = std::int16_t(platform::Int(platform::Rnd() * 5));
    } while (intDancerRight == intDancerLeft);
}

namespace {
void DrawBothDancers(int frame) {
    DrawDancer(kLeftX, 0, 100, 120, intDancerLeft, std::int16_t(frame));
    DrawDancer(kRightX, 0, 100, 120, intDancerRight, std::int16_t(frame));
}
}  // namespace

void PlayDanceSequence() {
    // Twelve frames, each followed by two 100 ms waits. After each of the first eleven frames the
    // device is asked again, and the sequence ends early, with IsStillPlaying having drawn the
    // rest pose, once it no longer plays.
    for (int k = 0; k < 12; ++k) {
        BeginDanceFrame();
        DrawBothDancers(kDanceFrames[k]);
        EndDanceFrame();
        WaitDanceFrame(2);
        if (k < 11 && !IsStillPlaying()) return;
    }
}

std::int16_t IsStillPlaying() {
    // Any mode other than "playing" redraws both dancers in rest frame 3 before answering 0.
    if (DeviceMode() == "playing") return -1;
    BeginDanceFrame();
    DrawBothDancers(kRestFrame);
    EndDanceFrame();
    return 0;
}

void ShowIdlePose() {
    BeginDanceFrame();
    // With the tray open the stage keeps only its background.
    if (DeviceMode() != "open") DrawBothDancers(kRestFrame);
    EndDanceFrame();
}

void WaitDanceFrame(int n) {
    // The position display is refreshed once per dance frame, before its n waits of 100 ms.
    DrawPlayerDisplay();
    for (int i = 0; i < n; ++i) WaitProcessingEvents(100);
}

}  // namespace vinoreo::mdlCharAnime
