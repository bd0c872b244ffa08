#pragma once
// frmClock: the dress-up clock's main window. A borderless 196 x 210 window outside the
// taskbar: the time in digit pictures in its top strip, the stage below.

#include <string>

#include "platform/forms/forms.h"

namespace tessavel {

class frmClock : public platform::Form {
public:
    frmClock();

    // Plays a wave file under the alias "wavefiles" and keeps the digits and the stage running
    // until it has stopped. objApp's window handle goes with every command.
    void SpeakAnimation(const std::string& strPlayFile, const platform::Form& objApp);

    platform::ControlArray<platform::Image> imgExit{this, "imgExit"};
    platform::ControlArray<platform::Image> imgTimerAlarmButton{this, "imgTimerAlarmButton"};
    platform::ControlArray<platform::Image> imgAlarmTimer{this, "imgAlarmTimer"};
    platform::ControlArray<platform::Image> imgAMPM{this, "imgAMPM"};
    platform::PictureBox picTimeBig{this, "picTimeBig"};
    platform::PictureBox picTimeMin{this, "picTimeMin"};
    platform::PictureBox picNumberBig{this, "picNumberBig"};
    platform::PictureBox picNumberMin{this, "picNumberMin"};
    platform::PictureBox picAnimeStage{this, "picAnimeStage"};
    platform::PictureBox picBG{this, "picBG"};
    platform::PictureBox picOffScreen{this, "picOffScreen"};
    platform::ControlArray<platform::PictureBox> picShouji{this, "picShouji"};
    platform::ControlArray<platform::PictureBox> picChar{this, "picChar"};
    platform::ControlArray<platform::PictureBox> picCharMask{this, "picCharMask"};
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
    void imgExit_MouseDown(int index, const platform::MouseEvent& e);
    void imgExit_MouseUp(int index, const platform::MouseEvent& e);
    void imgTimerAlarmButton_MouseDown(int index, const platform::MouseEvent& e);
    void imgTimerAlarmButton_MouseUp(int index, const platform::MouseEvent& e);
    void picAnimeStage_Click();
    void picAnimeStage_MouseDown(const platform::MouseEvent& e);
    void picTimer_MouseDown(const platform::MouseEvent& e);
    void tmrClock_Timer();
    void tmrAlerm_Timer();
    void tmrTimer_Timer();
};

}  // namespace tessavel
