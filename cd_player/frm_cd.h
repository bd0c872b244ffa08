#pragma once
// frmCD: the player's one window. A borderless 232 x 304 window outside the taskbar, cut to an
// eight-cornered outline; its background is the player's face, and image controls over the
// face's buttons show their pressed and lit looks, copied from hidden twins.

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"

namespace vinoreo {

class frmCD : public platform::Form {
public:
    frmCD();

    platform::PictureBox picTrack{this, "picTrack"};
    platform::PictureBox picTime{this, "picTime"};
    platform::PictureBox picAnimeStage{this, "picAnimeStage"};
    platform::ControlArray<platform::Image> imgSettingDisp{this, "imgSettingDisp"};
    platform::ControlArray<platform::Image> imgSetting{this, "imgSetting"};
    platform::ControlArray<platform::Image> imgButton{this, "imgButton"};
    platform::Image imgEject{this, "imgEject"};
    platform::Image imgExit{this, "imgExit"};
    platform::ControlArray<platform::Image> imgBufferButton{this, "imgBufferButton"};
    platform::Image imgBufferEject{this, "imgBufferEject"};
    platform::Image imgBufferExit{this, "imgBufferExit"};
    platform::ControlArray<platform::Image> imgSettingBuffer{this, "imgSettingBuffer"};
    platform::ControlArray<platform::Image> imgSettingDispBuffer{this, "imgSettingDispBuffer"};
    platform::PictureBox picBG{this, "picBG"};
    platform::PictureBox picOffScreen{this, "picOffScreen"};
    platform::ControlArray<platform::PictureBox> picChar{this, "picChar"};
    platform::ControlArray<platform::PictureBox> picCharMask{this, "picCharMask"};
    platform::ControlArray<platform::PictureBox> picNumber_Big{this, "picNumber_Big"};
    platform::ControlArray<platform::PictureBox> picNumber_Min{this, "picNumber_Min"};
    platform::PictureBox picKoron{this, "picKoron"};
    platform::PictureBox picKoronMask{this, "picKoronMask"};
    platform::TimerControl TimerAnime{this, "TimerAnime"};

    // A hold-to-repeat loop of a transport button runs (-1) or not (0).
    std::int16_t intButtonHeld = 0;
    // The position last sought by a hold loop.
    std::string strSeekPosition;

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, platform::UnloadMode mode) override;
    void Form_Unload(int& cancel) override;
    void Form_MouseDown(const platform::MouseEvent& e) override;

private:
    void imgButton_MouseDown(int index, const platform::MouseEvent& e);
    void imgButton_MouseUp(int index, const platform::MouseEvent& e);
    void imgSetting_Click(int index);
    void imgEject_MouseDown(const platform::MouseEvent& e);
    void imgEject_MouseUp(const platform::MouseEvent& e);
    void imgExit_MouseDown(const platform::MouseEvent& e);
    void imgExit_MouseUp(const platform::MouseEvent& e);
    void DragByDisplay(const platform::MouseEvent& e);

    // The hold-to-repeat loops of previous and next (track by track) and of rewind and fast
    // forward (second by second).
    void TrackHoldLoop(int index);
    void SecondHoldLoop(int index, int minutes, int seconds);
    void ShowModePictures(int mode);
};

const platform::FormDef& FrmCDDef();

}  // namespace vinoreo
