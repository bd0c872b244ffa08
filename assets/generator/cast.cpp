// The combinations of the cast table (assets/CAST.md): what the contact sheet's cast page shows
// and what the tests check.
#include "generator/figures.h"

namespace figures {

namespace {

// Labels each entry as program, cast name and what, joined by spaces, for example "turtle saver",
// the name and "stop". The program string is also stored on its own as the entry's last value.
struct Adder {
    std::vector<CastEntry>& out;
    std::string program;
    void operator()(Figure f, QSize frame, Place at, const std::string& what) {
        out.push_back({f, frame, at, program + " " + Name(f.who) + " " + what, program});
    }
};

// Defaults give a front view, phase 0, the default face, the everyday outfit and no extras.
Figure Fig(Who w, Pose p, View v = View::Front, int phase = 0, Face face = {}, Outfit o = Outfit::Everyday,
           unsigned extras = kNone) {
    Figure f;
    f.who = w;
    f.pose = p;
    f.view = v;
    f.phase = phase;
    f.face = face;
    f.outfit = o;
    f.extras = extras;
    return f;
}

// feetRow stays -1 when the caller gives no row.
Place At(double height, int feetRow = -1) {
    Place p;
    p.height = height;
    p.feetRow = feetRow;
    return p;
}

}  // namespace

// Entries are appended in block order and, inside each block, in loop order, so the order is the
// same on every call.
std::vector<CastEntry> Cast() {
    std::vector<CastEntry> out;
    const QSize k60x120(60, 120), k100x120(100, 120), k120(120, 120), k180x120(180, 120);
    // blink and content are the same face, closed eyes with a smile, under two names.
    const Face open, blink{Eyes::Closed, Mouth::Smile}, talk{Eyes::Open, Mouth::Open}, happy{Eyes::Happy, Mouth::Smile},
        laugh{Eyes::Happy, Mouth::Laugh}, content{Eyes::Closed, Mouth::Smile};

    {  // the dress-up clock
        Adder add{out, "dress-up clock"};
        // 5 heroines x 3 outfits x 3 poses gives 45 entries, all at height 112 with feet row 113.
        for (int h = 0; h < 5; ++h)
            for (Outfit o : {Outfit::Everyday, Outfit::Yukata, Outfit::Winter}) {
                add(Fig(Heroine(h), Pose::Stand, View::Front, 0, open, o), k60x120, At(112, 113), "front");
                add(Fig(Heroine(h), Pose::Step, View::Front, 0, open, o), k60x120, At(112, 113), "step");
                add(Fig(Heroine(h), Pose::Stand, View::Back, 0, open, o), k60x120, At(112, 113), "back");
            }
    }
    {  // the clocks' character window
        Adder add{out, "character window"};
        // Two entries per heroine, idle and talking, each placed by CloseUp of the 120 x 120
        // frame.
        for (int h = 0; h < 5; ++h) {
            add(Fig(Heroine(h), Pose::Wave, View::Front, 0, open), k120, CloseUp(k120), "wave");
            add(Fig(Heroine(h), Pose::Wave, View::Front, 1, talk), k120, CloseUp(k120), "wave talking");
        }
    }
    {  // the hacking saver
        Adder add{out, "hacking saver"};
        // The Fikka entries differ by extras flags: visor down while typing, visor up when
        // talking, and visor up combined with a tucked keyboard for the raised finger.
        add(Fig(Who::Fikka, Pose::Typing, View::Front, 0, {Eyes::Open, Mouth::Small}, Outfit::Everyday, kVisorDown), k60x120, At(120), "typing 0");
        add(Fig(Who::Fikka, Pose::Typing, View::Front, 1, {Eyes::Open, Mouth::Small}, Outfit::Everyday, kVisorDown), k60x120, At(120), "typing 1");
        add(Fig(Who::Fikka, Pose::Typing, View::Front, 0, talk, Outfit::Everyday, kVisorUp), k60x120, At(120), "visor up talking");
        add(Fig(Who::Fikka, Pose::HandAtHead, View::Front, 0, laugh, Outfit::Everyday, kVisorUp), k60x120, At(120), "laughing");
        add(Fig(Who::Fikka, Pose::FingerUp, View::Front, 0, talk, Outfit::Everyday, kVisorUp | kKeyboardTucked), k60x120, At(120), "finger up");
        add(Fig(Who::Fikka, Pose::FingerUp, View::Front, 0, content, Outfit::Everyday, kVisorUp | kKeyboardTucked), k60x120, At(120), "finger up content");
        add(Fig(Who::Rukka, Pose::Stand, View::Front, 0, open), k60x120, At(120), "front");
        add(Fig(Who::Rukka, Pose::Stand, View::Front, 0, talk), k60x120, At(120), "front talking");
        add(Fig(Who::Rukka, Pose::Stand, View::Left, 0, open), k60x120, At(120), "turned");
        add(Fig(Who::Rukka, Pose::Stand, View::Left, 0, talk), k60x120, At(120), "turned talking");
        // These two red entries set Face's third value to true.
        add(Fig(Who::Rukka, Pose::HandsTogether, View::Left, 0, {Eyes::Open, Mouth::Pout, true}), k60x120, At(120), "red");
        add(Fig(Who::Rukka, Pose::HandsTogether, View::Left, 0, {Eyes::Closed, Mouth::Pout, true}), k60x120, At(120), "red eyes closed");
    }
    {  // the falling-heroine saver
        Adder add{out, "falling saver"};
        add(Fig(Who::Fikka, Pose::Leap, View::Front, 0, laugh), k100x120, At(120), "leap");
        add(Fig(Who::Fikka, Pose::Peek, View::Front, 0, open), k100x120, At(120, 204), "peek top");
        add(Fig(Who::Fikka, Pose::Peek, View::Front, 0, open), k100x120, At(120, 188), "peek face");
        // Each run loop yields phases 0 and 1, with the phase appended to the label, for example
        // "run left 1".
        for (int ph = 0; ph < 2; ++ph) add(Fig(Who::Fikka, Pose::Run, View::Left, ph, talk), k100x120, At(120), "run left " + std::to_string(ph));
        add(Fig(Who::Fikka, Pose::Stand, View::Left, 0, talk), k100x120, At(120), "turned left");
        for (int ph = 0; ph < 2; ++ph) add(Fig(Who::Fikka, Pose::Run, View::Right, ph, laugh), k100x120, At(120), "run right " + std::to_string(ph));
        // The big wave and laugh are placed by CloseUp of the 100 x 120 frame rather than At.
        for (int ph = 0; ph < 2; ++ph) add(Fig(Who::Fikka, Pose::Wave, View::Front, ph, talk), k100x120, CloseUp(k100x120), "big wave " + std::to_string(ph));
        for (int ph = 0; ph < 2; ++ph) add(Fig(Who::Fikka, Pose::HandAtHead, View::Front, ph, laugh), k100x120, CloseUp(k100x120), "big laugh " + std::to_string(ph));
    }
    {  // the nuisance saver
        Adder add{out, "nuisance saver"};
        add(Fig(Who::Fikka, Pose::Leap, View::Left, 1, talk), k100x120, At(120), "leap left");
        add(Fig(Who::Fikka, Pose::Run, View::Left, 0, talk), k100x120, At(120), "run left");
        add(Fig(Who::Fikka, Pose::Leap, View::Right, 0, laugh), k100x120, At(120), "leap right laughing");
        add(Fig(Who::Fikka, Pose::ArmsSpread, View::Front, 0, laugh), k100x120, At(120), "arms spread laughing");
        add(Fig(Who::Fikka, Pose::ArmsSpread, View::Front, 0, open), k100x120, At(120), "arms spread");
        add(Fig(Who::Fikka, Pose::Crouch, View::Front, 0, talk), k100x120, At(120), "crouch");
        // Each of the two seated characters gets five entries: two writing phases and three
        // reactions set apart by extras flags.
        for (Who w : {Who::YoungWoman, Who::YoungMan}) {
            for (int ph = 0; ph < 2; ++ph) add(Fig(w, Pose::SeatedWrite, View::Front, ph, {Eyes::Closed, Mouth::Small}), k60x120, At(120), "writing " + std::to_string(ph));
            add(Fig(w, Pose::SeatedWrite, View::Front, 0, {Eyes::Closed, Mouth::Frown}, Outfit::Everyday, kStreak), k60x120, At(120), "annoyed");
            add(Fig(w, Pose::SeatedWrite, View::Back, 0, open, Outfit::Everyday, kAngerMark), k60x120, At(120), "turned away angry");
            add(Fig(w, Pose::SeatedWrite, View::Back, 0, open, Outfit::Everyday, kSigh), k60x120, At(120), "turned away sighing");
        }
    }
    {  // the sword saver
        Adder add{out, "sword saver"};
        // Eight phases: 0..4 have angry eyes and 5..7 open eyes, all with the small mouth.
        for (int ph = 0; ph < 8; ++ph)
            add(Fig(Who::Zabina, Pose::Sword, View::Left, ph, ph >= 5 ? Face{Eyes::Open, Mouth::Small} : Face{Eyes::Angry, Mouth::Small}), k180x120, At(120), "sword " + std::to_string(ph));
    }
    {  // the bath saver
        Adder add{out, "bath saver"};
        // Each of the six gets 12 towel entries: three wading, standing, talking, three leaving,
        // wave, hands up, laughing and trembling. That makes 72 entries from the loop.
        for (Who w : {Who::Peruno, Who::Timi, Who::Zabina, Who::Fikka, Who::Yulis, Who::Rukka}) {
            for (int ph = 0; ph < 3; ++ph) add(Fig(w, Pose::Walk, View::Right, ph, open, Outfit::Towel), k60x120, At(120), "wading " + std::to_string(ph));
            add(Fig(w, Pose::Stand, View::Front, 0, open, Outfit::Towel), k60x120, At(120), "standing");
            add(Fig(w, Pose::Stand, View::Front, 0, talk, Outfit::Towel), k60x120, At(120), "talking");
            for (int ph = 0; ph < 3; ++ph) add(Fig(w, Pose::Walk, View::Left, ph, happy, Outfit::Towel), k60x120, At(120), "leaving " + std::to_string(ph));
            add(Fig(w, Pose::Wave, View::Front, 0, happy, Outfit::Towel), k60x120, At(120), "wave");
            add(Fig(w, Pose::HandsUp, View::Front, 0, laugh, Outfit::Towel), k60x120, At(120), "hands up");
            add(Fig(w, Pose::HandAtHead, View::Front, 0, laugh, Outfit::Towel), k60x120, At(120), "laughing");
            add(Fig(w, Pose::Stand, View::Front, 0, {Eyes::Closed, Mouth::Frown}, Outfit::Towel), k60x120, At(120), "trembling");
        }
        // ペルノ sliding in, squeezed in, trembling and tickled red; フィッカ jumping in, sidling up
        // and tickling (the saver cuts the frames in the water at the bath's water line).
        add(Fig(Who::Peruno, Pose::Stand, View::Left, 0, happy, Outfit::Towel), k60x120, At(120), "sliding in");
        // The red entries below set Face's third value to true, as Rukka's red entries in the
        // hacking saver do.
        add(Fig(Who::Peruno, Pose::HandsTogether, View::Front, 0, happy, Outfit::Towel), k60x120, At(120), "squeezed in");
        add(Fig(Who::Peruno, Pose::Stand, View::Front, 0, {Eyes::Closed, Mouth::Frown, true}, Outfit::Towel), k60x120, At(120), "trembling red");
        add(Fig(Who::Peruno, Pose::HandsUp, View::Front, 0, {Eyes::Happy, Mouth::Laugh, true}, Outfit::Towel), k60x120, At(120), "tickled");
        add(Fig(Who::Fikka, Pose::Leap, View::Front, 0, laugh, Outfit::Towel), k60x120, At(120), "jumping in");
        add(Fig(Who::Fikka, Pose::Walk, View::Right, 1, {Eyes::LookAside, Mouth::Smile}, Outfit::Towel), k60x120, At(120), "sidling up");
        add(Fig(Who::Fikka, Pose::HandsUp, View::Front, 0, laugh, Outfit::Towel), k60x120, At(120), "tickling");
    }
    {  // the turtle saver
        Adder add{out, "turtle saver"};
        // These repeat the combinations carapino.cpp draws, with the same frame sizes and At
        // values. They cover MorneFrame's frames (its last, standing right and talking, matches
        // "stop"), the visitors' five each, and TurtleFrame's seven.
        for (int ph = 0; ph < 3; ++ph) add(Fig(Who::Morne, Pose::Walk, View::Right, ph), k60x120, At(120), "walk " + std::to_string(ph));
        add(Fig(Who::Morne, Pose::Stand, View::Right, 0, talk), k60x120, At(120), "stop");
        add(Fig(Who::Morne, Pose::Stand, View::Front, 0, open), k60x120, At(120), "turning");
        add(Fig(Who::Morne, Pose::Bow, View::Front, 0, open), k60x120, At(120), "bow 0");
        add(Fig(Who::Morne, Pose::Bow, View::Front, 1, happy), k60x120, At(120), "bow 1");
        add(Fig(Who::Morne, Pose::Bow, View::Front, 0, happy), k60x120, At(120), "making way");
        add(Fig(Who::Morne, Pose::Stand, View::Right, 0, open), k60x120, At(120), "listening");
        for (Who w : {Who::Rukka, Who::Linea}) {
            for (int ph = 0; ph < 3; ++ph) add(Fig(w, Pose::Walk, View::Left, ph), k60x120, At(120), "walk " + std::to_string(ph));
            add(Fig(w, Pose::Stand, View::Left, 0, open), k60x120, At(120), "stand");
            add(Fig(w, Pose::Stand, View::Left, 0, talk), k60x120, At(120), "talk");
        }
        for (int ph = 0; ph < 3; ++ph) add(Fig(Who::Mipo, Pose::Walk, View::Left, ph), QSize(40, 40), At(19), "walk " + std::to_string(ph));
        for (int ph = 0; ph < 2; ++ph) {
            // Rising and coming down alternate by phase, giving rising 0, coming down 0, rising 1,
            // coming down 1.
            add(Fig(Who::Mipo, Pose::HandsUp, View::Left, ph), QSize(40, 40), At(19, 36), "rising " + std::to_string(ph));
            add(Fig(Who::Mipo, Pose::Crouch, View::Left, ph), QSize(40, 40), At(19, 37), "coming down " + std::to_string(ph));
        }
    }
    {  // the mascot
        Adder add{out, "mascot"};
        // Seven characters each get three sitting faces at height 75 and a wave at height 58, all
        // in the same 60 x 60 frame.
        for (Who w : {Who::Peruno, Who::Rukka, Who::Zabina, Who::Timi, Who::Fikka, Who::Linea, Who::Gusta}) {
            add(Fig(w, Pose::Sit, View::Front, 0, open), QSize(60, 60), At(75), "sit");
            add(Fig(w, Pose::Sit, View::Front, 0, blink), QSize(60, 60), At(75), "sit blink");
            add(Fig(w, Pose::Sit, View::Front, 0, talk), QSize(60, 60), At(75), "sit talk");
            add(Fig(w, Pose::Wave, View::Front, 0, happy), QSize(60, 60), At(58), "wave");
        }
        add(Fig(Who::Mipo, Pose::Walk, View::Right, 1), QSize(60, 60), At(30), "sit");
        add(Fig(Who::Mipo, Pose::Stand, View::Front, 0, talk), QSize(60, 60), At(40), "front talk");
        // Phase 3 uses the open face. The other phases use happy for Timi and laughing for Fikka.
        for (int ph = 0; ph < 7; ++ph)
            add(Fig(Who::Timi, Pose::Dance, View::Front, ph, ph == 3 ? open : happy), QSize(60, 60), At(58), "dance " + std::to_string(ph));
        for (int ph = 0; ph < 7; ++ph)
            add(Fig(Who::Fikka, Pose::Dance, View::Front, ph, ph == 3 ? open : laugh), QSize(60, 60), At(58), "dance " + std::to_string(ph));
        // Only sword phases 0, 1, 3 and 5 are listed, in a 120 x 60 frame.
        for (int ph : {0, 1, 3, 5}) add(Fig(Who::Zabina, Pose::Sword, View::Left, ph, {Eyes::Angry, Mouth::Small}), QSize(120, 60), At(58), "sword " + std::to_string(ph));
    }
    {  // the CD player
        Adder add{out, "CD player"};
        // 5 heroines x 7 phases gives 35 entries. Phase 3 is open, odd phases are happy and even
        // ones laugh, so phase 4 laughs.
        for (int h = 0; h < 5; ++h)
            for (int ph = 0; ph < 7; ++ph)
                add(Fig(Heroine(h), Pose::Dance, View::Front, ph, ph == 3 ? open : (ph % 2 ? happy : laugh)), k100x120, At(118), "dance " + std::to_string(ph));
    }
    {  // the calendar
        Adder add{out, "calendar"};
        // 15 busts, one per heroine and outfit, placed by Bust of the 209 x 65 frame.
        for (int h = 0; h < 5; ++h)
            for (Outfit o : {Outfit::Everyday, Outfit::Yukata, Outfit::Winter})
                add(Fig(Heroine(h), Pose::Wave, View::Front, 0, happy, o), QSize(209, 65), Bust(QSize(209, 65)), "bust");
    }
    {  // the launcher
        Adder add{out, "launcher"};
        // Who(h) for h 0..5 takes the first six enumerators. If one of them is Who::Mipo, it is
        // placed with At(100, 112) instead of CloseUp.
        for (int h = 0; h < 6; ++h) {
            const Who w = Who(h);
            const Place at = w == Who::Mipo ? At(100, 112) : CloseUp(k120);
            add(Fig(w, Pose::Stand, View::Front, 0, open), k120, at, "normal");
            add(Fig(w, Pose::Stand, View::Front, 0, blink), k120, at, "blink");
            add(Fig(w, Pose::Launch, View::Front, 0, talk), k120, at, "launch 0");
            add(Fig(w, Pose::Launch, View::Front, 1, laugh), k120, at, "launch 1");
        }
    }
    {  // the wallpaper changer
        Adder add{out, "wallpaper"};
        for (QSize size : {QSize(640, 480), QSize(800, 600), QSize(1024, 768)})
            for (int h = 0; h < 6; ++h) {
                // For h == 5 the Portrait height is overridden to 45% of the picture height, so
                // 480 x 0.45 = 216, and that character stands instead of waving. Odd h get the
                // happy face.
                Place at = Portrait(size);
                if (h == 5) at.height = size.height() * 0.45;
                add(Fig(Who(h), h == 5 ? Pose::Stand : Pose::Wave, View::Front, 0, h % 2 ? happy : open), size, at, "portrait");
            }
    }
    {  // every character of the library at the three small sizes
        Adder add{out, "sizes"};
        // Every enumerator from 0 to kCastSize - 1 is added at heights 40, 60 and 120. Mipo faces
        // right in a frame twice as wide as high. The others get height / 2 + 4 columns: 24, 34
        // and 64.
        for (int w = 0; w < kCastSize; ++w)
            for (int height : {40, 60, 120}) {
                const Who who = Who(w);
                add(Fig(who, Pose::Stand, who == Who::Mipo ? View::Right : View::Front), who == Who::Mipo ? QSize(height * 2, height) : QSize(height / 2 + 4, height),
                    At(height), std::to_string(height));
            }
    }
    // The list is rebuilt on each call.
    return out;
}

}  // namespace figures
