#pragma once
// frmChar: the small picture window shown when the alarm or the countdown fires. It puts itself
// over the right part of the clock, always on top, and presents the alarm heroine: for the
// alarm she speaks her line while her mouth moves; for the countdown she stands beside the
// turtle while one more sound plays. Three seconds after the presentation it closes itself.
// The whole presentation runs inside its load.

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"

namespace clocks {

class frmChar : public platform::Form {
public:
    frmChar();

    platform::ControlArray<platform::PictureBox> picBG{this, "picBG"};
    platform::ControlArray<platform::PictureBox> picTimerChar{this, "picTimerChar"};
    platform::ControlArray<platform::PictureBox> picTimerCharMask{this, "picTimerCharMask"};
    platform::PictureBox picCharMipo{this, "picCharMipo"};
    platform::PictureBox picCharMipoMask{this, "picCharMipoMask"};
    platform::PictureBox picOffScreen{this, "picOffScreen"};

    // What the next load presents: 0 the alarm, 1 the countdown.
    void SetPresentation(std::int16_t mode) { presentation_ = mode; }
    std::int16_t Presentation() const { return presentation_; }

    // Plays a wave file under the alias "wavefiles", moving the mouth every 150 ms until the
    // voice has stopped. objApp's window handle goes with every command.
    void SpeakAnimation(const std::string& strPlayFile, const platform::Form& objApp);
    void AnimateAlarmCharacter(std::int16_t f);
    void AnimateTimerCharacter();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    std::int16_t presentation_ = 0;
    bool presented_ = false;  // the load is over: the next activation closes the window
};

// Loads the character window with the presentation of what fired (0 alarm, 1 countdown); returns
// when it has closed again, right after the pause. No pending event is handled meanwhile: input
// that came during the presentation waits until the firing handler has returned.
void ShowCharacterWindow(std::int16_t presentation);

}  // namespace clocks
