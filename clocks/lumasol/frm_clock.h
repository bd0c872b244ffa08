#pragma once
// frmClock of the bath clock: a borderless 230 x 170 window outside the taskbar with rounded
// corners: the indicator (also the settings button), AM/PM, the time as HH:MM with a blinking
// colon, the triangular exit button in the top-right corner, and the bath below.
// frmImageBuffer: a hidden form holding the stage's pictures.

#include "platform/forms/forms.h"

namespace lumasol {

class frmClock : public platform::Form {
public:
    frmClock();

    platform::ControlArray<platform::Image> imgAlarmTimer{this, "imgAlarmTimer"};
    platform::ControlArray<platform::Image> imgAMPM{this, "imgAMPM"};
    platform::PictureBox picTimr{this, "picTimr"};
    platform::PictureBox picHour00{this, "picHour00"};
    platform::PictureBox picHour0{this, "picHour0"};
    platform::PictureBox picMin00{this, "picMin00"};
    platform::PictureBox picMin0{this, "picMin0"};
    platform::ControlArray<platform::PictureBox> picKoron{this, "picKoron"};
    platform::PictureBox picExitButton{this, "picExitButton"};
    platform::PictureBox picExitButtonBuffer{this, "picExitButtonBuffer"};
    platform::PictureBox picAnimeStage{this, "picAnimeStage"};
    platform::PictureBox picTimer{this, "picTimer"};
    platform::TimerControl tmrClock{this, "tmrClock"};
    platform::TimerControl tmrAlerm{this, "tmrAlerm"};
    platform::TimerControl tmrTimer{this, "tmrTimer"};
    platform::TimerControl tmrAnime{this, "tmrAnime"};
    platform::TimerControl tmrAlermBrink{this, "tmrAlermBrink"};

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, platform::UnloadMode mode) override;
    void Form_MouseDown(const platform::MouseEvent& e) override;

private:
    void picExitButton_MouseDown(const platform::MouseEvent& e);
    void picExitButton_MouseUp(const platform::MouseEvent& e);
    void imgAlarmTimer_Click(int index);
    void picAnimeStage_Click();
    void picAnimeStage_MouseDown(const platform::MouseEvent& e);
    void picTimer_MouseDown(const platform::MouseEvent& e);
    void tmrClock_Timer();
};

class frmImageBuffer : public platform::Form {
public:
    frmImageBuffer();

    platform::PictureBox picScreenBuffer{this, "picScreenBuffer"};
    platform::PictureBox picOffScreen{this, "picOffScreen"};
    platform::ControlArray<platform::PictureBox> picChar{this, "picChar"};
    platform::ControlArray<platform::PictureBox> picCharMask{this, "picCharMask"};
};

// The bath clock's digits: HH, the colon in its odd- or even-second look, MM (no seconds).
void DrawTimeDigits(std::int16_t hour, std::int16_t minute, std::int16_t second);

}  // namespace lumasol
