/*
 * Runs the player's window. The constructor routes control events to the handlers. Form_Load
 * restores the shape, the place and the stored play mode, brings the disc state in line with the
 * drive, and then calls mdlCharAnime::RunPlayerLoop. The transport handlers send text commands
 * through mdlGettenCD, read the replies, and update intTrackIndex, intResumePlay, intPlayRequested
 * and strSeekPosition, which the display drawing also uses. The hold loops repeat while the left
 * button is physically down and intButtonHeld stays -1; any MouseUp on a transport button sets it
 * to 0. Closing writes the play mode and the place in one batch.
 */
#include "cd_player/frm_cd.h"

#include "cd_player/mdl_char_anime.h"
#include "cd_player/mdl_getten_cd.h"
#include "cd_player/state.h"
#include "window_helpers/window_helpers.h"
#include "platform/desktop/buttons.h"
#include "platform/forms/application.h"
#include "platform/store/ini.h"
#include "platform/store/store_batch.h"
#include "platform/time/clock.h"
#include "platform/time/convert.h"
#include "platform/time/random.h"

namespace vinoreo {

using mdlGettenCD::CloseDisc;
using mdlGettenCD::PlayFrom;
using mdlGettenCD::Reply;
using mdlGettenCD::ReplyNumberOrError;
using mdlGettenCD::SendCommand;
using mdlGettenCD::TwoDigits;
using platform::kLeftButton;
using platform::MouseEvent;

namespace {

// A "PlayMode" text as a 16-bit number; 0 when it is none or does not fit.
std::int16_t PlayModeOf(const std::string& text) {
    // A missing number, or one that would fall outside the 16-bit range, gives 0 instead of
    // failing the load.
    const auto v = platform::ToNumber(text);
    if (!v || *v < -32768.5 || *v > 32767.5) return 0;
    return platform::CInt(*v);
}

// Reads the button's physical state at this moment, not the queued mouse events, so the hold loops
// see the release while they run.
bool LeftButtonDown() { return platform::desktop::GetAsyncKeyState(platform::desktop::kVkLButton) < 0; }

// The release point lies within an image (positions relative to it, edges included).
bool ReleasedOver(const platform::Image& image, const MouseEvent& e) {
    // Both edges count as over: on a 32 x 16 image, a release at (32, 16) is inside.
    return e.x >= 0 && e.x <= image.Width() && e.y >= 0 && e.y <= image.Height();
}

// A random track number 1..n other than t; a disc of one track gives its only track.
int DrawOtherTrack(int n, int t) {
    // With 0 or 1 tracks no draw is made, so the loop below cannot spin forever on a single
    // possible value.
    if (n <= 1) return 1;
    int m;
    do {
        platform::Randomize();
        // Int(n * Rnd() + 1) spans 1..n: with n = 5, Rnd() = 0.99 gives Int(5.95) = 5, and Rnd() =
        // 0 gives 1.
        m = int(platform::Int(n * platform::Rnd() + 1));
    } while (m == t);
    return m;
}

}  // namespace

frmCD::frmCD() : Form(FrmCDDef()) {
    imgButton.MouseDown = [this](int i, const MouseEvent& e) { imgButton_MouseDown(i, e); };
    imgButton.MouseUp = [this](int i, const MouseEvent& e) { imgButton_MouseUp(i, e); };
    imgSetting.Click = [this](int i) { imgSetting_Click(i); };
    imgEject.MouseDown = [this](const MouseEvent& e) { imgEject_MouseDown(e); };
    imgEject.MouseUp = [this](const MouseEvent& e) { imgEject_MouseUp(e); };
    imgExit.MouseDown = [this](const MouseEvent& e) { imgExit_MouseDown(e); };
    imgExit.MouseUp = [this](const MouseEvent& e) { imgExit_MouseUp(e); };
    picAnimeStage.MouseDown = [this](const MouseEvent& e) { DragByDisplay(e); };
    picTime.MouseDown = [this](const MouseEvent& e) { DragByDisplay(e); };
    picTrack.MouseDown = [this](const MouseEvent& e) { DragByDisplay(e); };
    // The index of the picChar array is ignored: every character strip drags the window like the
    // displays do.
    picChar.MouseDown = [this](int, const MouseEvent& e) { DragByDisplay(e); };
}

void frmCD::ShowModePictures(int mode) {
    // Mode 0 blanks all three buttons and displays; values outside 0..3 leave them as they are.
    if (mode < 0 || mode > 3) return;
    for (int m = 1; m <= 3; ++m) {
        imgSetting[m].SetPicture(m == mode ? imgSettingBuffer[m].GetPicture() : platform::Picture{});
        imgSettingDisp[m].SetPicture(m == mode ? imgSettingDispBuffer[m].GetPicture() : platform::Picture{});
    }
}

void frmCD::Form_Load() {
    clocks::ShapeWindow(*this, clocks::kVinoreoShape);
    clocks::SaveRestoreWindowPosition(*this, clocks::kRestorePosition, IniFile(), kWindowWidth, kWindowHeight);
    intPlayMode = 0;
    // The stored text defaults to "0"; an empty value keeps mode 0.
    const std::string stored = platform::GetPrivateProfileString(kTitle, "PlayMode", "0", 256, IniFile());
    if (!stored.empty()) intPlayMode = PlayModeOf(stored);
    intSavedPlayMode = intPlayMode;
    ShowModePictures(intPlayMode);
    Show();
    mdlGettenCD::ListCdDrives();
    try {
        const std::int16_t present = mdlGettenCD::IsMediaPresent();
        // When no media is present but intDiscOpen is -1 the disc is closed, and when media is
        // present but intDiscOpen is 0 it is opened; an error from the check closes it.
        if (!present && intDiscOpen == -1) CloseDisc();
        if (present && intDiscOpen == 0) mdlGettenCD::OpenDisc();
    } catch (const RunTimeError&) {
        CloseDisc();
    }
    mdlCharAnime::RunPlayerLoop();
}

void frmCD::Form_QueryUnload(int& cancel, platform::UnloadMode) {
    // Closing is never refused.
    cancel = 0;
    // "PlayMode", "Left" and "Top" go to the file in one rewrite: all three or none.
    platform::StoreBatch batch(IniFile());
    // The disc is closed before the play mode and the place are saved, and Commit writes all of
    // them together.
    CloseDisc();
    mdlGettenCD::SavePlayMode(true);
    clocks::SaveRestoreWindowPosition(*this, clocks::kSavePosition, IniFile(), kWindowWidth, kWindowHeight);
    batch.Commit();
}

void frmCD::Form_Unload(int&) {
    // CloseDisc runs again here, and End then stops the whole program.
    CloseDisc();
    platform::End();
}

void frmCD::Form_MouseDown(const MouseEvent& e) { DragByDisplay(e); }

void frmCD::DragByDisplay(const MouseEvent& e) {
    if (e.button == kLeftButton) clocks::DragWindow(*this);
}

// ---- transport buttons ----

void frmCD::imgButton_MouseDown(int index, const MouseEvent& e) {
    if (e.button != kLeftButton) return;
    // Every button but play loses its pressed look; play's picture stays, because whether it is
    // set decides below if playback resumes.
    for (int i = 0; i <= 6; ++i)
        if (i != 2) imgButton[i].SetPicture({});
    imgButton[index].SetPicture(imgBufferButton[index].GetPicture());
    // DoEvents lets the pressed look paint before the commands and hold loops, which block.
    platform::DoEvents();
    try {
        switch (index) {
            case 0:
            case 4:
                SendCommand("stop ");
                // Both flags are set to -1 before the loop; the loop ends once a MouseUp sets
                // intButtonHeld back to 0.
                intResumePlay = -1;
                intButtonHeld = -1;
                TrackHoldLoop(index);
                imgButton[index].SetPicture({});
                break;
            case 1:
            case 3: {
                SendCommand("status ", " position");
                const auto p = mdlGettenCD::PositionFields(Reply());
                // The position reply must split into four fields (track, minutes, seconds and one
                // more); any other shape drops the press and its look.
                if (!p || p->size() != 4) {
                    imgButton[index].SetPicture({});
                    return;
                }
                if (intPlayMode == 1) {
                    // The current entry follows the disc only in normal mode: take it from the
                    // position here.
                    intTrackIndex = std::int16_t((*p)[0] - 1);
                }
                SendCommand("stop ");
                intResumePlay = -1;
                intButtonHeld = -1;
                SecondHoldLoop(index, (*p)[1], (*p)[2]);
                imgButton[index].SetPicture({});
                break;
            }
            case 5:
                SendCommand("stop ");
                // Home stops, seeks to the first entry's track, and clears the play look and both
                // flags, so nothing resumes.
                SendCommand("seek ", " to " + TwoDigits(Entry(0).track));
                intTrackIndex = 0;
                intResumePlay = 0;
                intPlayRequested = 0;
                imgButton[2].SetPicture({});
                return;
            case 6:
                // Pause acts only while intResumePlay is 0, marking resume and clearing the play
                // look and the request.
                if (intResumePlay == 0) {
                    imgButton[2].SetPicture({});
                    SendCommand("pause ");
                    intResumePlay = -1;
                    intPlayRequested = 0;
                }
                return;
            default:
                return;
        }
        // After a hold loop, playback resumes from the position last sought only if the play
        // button still shows its look.
        if (!imgButton[2].GetPicture().IsNull()) PlayFrom(strSeekPosition);
    } catch (const RunTimeError&) {
        // A reply that is no number or position (the disc went away): the action is skipped.
        intButtonHeld = 0;
        if (index != 2 && imgButton.Exists(index)) imgButton[index].SetPicture({});
    }
}

void frmCD::TrackHoldLoop(int index) {
    do {
        SendCommand("status ", " current track");
        const int t = ReplyNumberOrError();
        SendCommand("status ", " number of tracks");
        const int n = ReplyNumberOrError();
        int m;
        // Shuffle mode jumps at once to another random track; otherwise each step waits 300 ms and
        // wraps: with n = 10, previous from 1 gives 10 and next from 10 gives 1.
        if (intPlayMode == 2) {
            m = DrawOtherTrack(n, t);
        } else {
            platform::Sleep(300);
            if (index == 0) m = t == 1 ? n : t - 1;
            else m = t == n ? 1 : t + 1;
        }
        intTrackIndex = std::int16_t(m - 1);
        // Track 7 gives "07:00:00".
        strSeekPosition = TwoDigits(m) + ":00:00";
        SendCommand("seek ", " to " + strSeekPosition);
        mdlCharAnime::DrawPlayerDisplay();
    } while (LeftButtonDown() && intButtonHeld == -1);
}

void frmCD::SecondHoldLoop(int index, int minutes, int seconds) {
    do {
        // Each 100 ms step moves one second of disc time.
        platform::Sleep(100);
        const int last = int(TrackTable.size()) - 1;
        if (index == 1) {
            // Rewind borrows seconds from minutes; going below 0:00 moves to the previous entry
            // (from 0 to the last), except in mode 3, which stays on the same entry, and restarts
            // from that entry's length.
            if (--seconds < 0) {
                seconds = 59;
                if (--minutes < 0) {
                    if (intPlayMode != 3) intTrackIndex = std::int16_t(intTrackIndex == 0 ? last : intTrackIndex - 1);
                    const TrackRecord& e = Entry(intTrackIndex);
                    minutes = e.lengthMinutes;
                    seconds = e.lengthSeconds;
                }
            }
        } else {
            // Carry first, then compare: the end of a track whose length ends in :00 is met,
            // and so is a position past the end.
            if (++seconds > 59) {
                seconds = 0;
                ++minutes;
            }
            const TrackRecord& e = Entry(intTrackIndex);
            // With a length of 3:00, 2:59 carries to 3:00, meets the length, and moves to the next
            // entry at 0:00 (after the last entry it goes back to 0; mode 3 keeps the entry).
            if (minutes * 60 + seconds >= e.lengthMinutes * 60 + e.lengthSeconds) {
                if (intPlayMode != 3) intTrackIndex = std::int16_t(intTrackIndex >= last ? 0 : intTrackIndex + 1);
                minutes = 0;
                seconds = 0;
            }
        }
        const TrackRecord& e = Entry(intTrackIndex);
        // Track 3 at 1:05 gives "03:01:05".
        strSeekPosition = TwoDigits(e.track) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
        SendCommand("seek ", " to " + strSeekPosition);
        mdlCharAnime::DrawPlayerDisplay();
    } while (LeftButtonDown() && intButtonHeld == -1);
}

void frmCD::imgButton_MouseUp(int index, const MouseEvent&) {
    // Any release ends a hold loop; only play starts the current entry's track, and a failing
    // command is ignored.
    intButtonHeld = 0;
    if (index != 2) return;
    try {
        PlayFrom(std::to_string(Entry(intTrackIndex).track));
    } catch (const RunTimeError&) {
    }
}

// ---- play modes ----

void frmCD::imgSetting_Click(int index) {
    try {
        const int m = index;
        // Clicking a lit mode turns it off, back to mode 0; clicking an unlit one lights it alone.
        if (!imgSetting[m].GetPicture().IsNull()) {
            imgSetting[m].SetPicture({});
            imgSettingDisp[m].SetPicture({});
            intPlayMode = 0;
        } else {
            ShowModePictures(m);
            intPlayMode = std::int16_t(m);
            // Shuffle saves the mode, draws a track other than the current one, and seeks to its
            // start; it returns early, skipping the stop below.
            if (m == 2) {
                mdlGettenCD::SavePlayMode(false);
                SendCommand("status ", " current track");
                const int t = ReplyNumberOrError();
                SendCommand("status ", " number of tracks");
                const int n = ReplyNumberOrError();
                const int k = DrawOtherTrack(n, t);
                intTrackIndex = std::int16_t(k - 1);
                SendCommand("seek ", " to " + TwoDigits(Entry(intTrackIndex).track) + ":00:00");
                if (intPlayRequested == -1) PlayFrom(std::to_string(Entry(intTrackIndex).track));
                return;
            }
        }
        // Every other change saves the mode, stops, and restarts the current entry only if play
        // was requested.
        mdlGettenCD::SavePlayMode(false);
        SendCommand("stop ");
        if (intPlayRequested == -1) PlayFrom(std::to_string(Entry(intTrackIndex).track));
    } catch (const RunTimeError&) {
    }
}

// ---- eject and close ----

void frmCD::imgEject_MouseDown(const MouseEvent& e) {
    if (e.button == kLeftButton) imgEject.SetPicture(imgBufferEject.GetPicture());
}

void frmCD::imgEject_MouseUp(const MouseEvent& e) {
    if (e.button != kLeftButton) return;
    imgEject.SetPicture({});
    // The door acts only when the release is over the button and intCanEject is -1.
    if (!ReleasedOver(imgEject, e) || intCanEject != -1) return;
    // By the door: an open tray is closed; otherwise the disc (if one is open) is closed and
    // the tray opened, so an empty closed drive opens too.
    SendCommand("status ", " mode");
    if (Reply() == "open") {
        // An open tray is closed, and the wait lets the command finish first.
        SendCommand("set ", " door closed wait");
    } else {
        if (intDiscOpen == -1) CloseDisc();
        SendCommand("set ", " door open");
    }
}

void frmCD::imgExit_MouseDown(const MouseEvent& e) {
    if (e.button == kLeftButton) imgExit.SetPicture(imgBufferExit.GetPicture());
}

void frmCD::imgExit_MouseUp(const MouseEvent& e) {
    if (e.button != kLeftButton) return;
    imgExit.SetPicture({});
    // Releasing off the button cancels the close.
    if (ReleasedOver(imgExit, e)) Unload();
}

}  // namespace vinoreo
