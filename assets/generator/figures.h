#pragma once
// The figure library: every character of the suite, drawn by one body drawer in one style, in
// the views, poses, outfits and faces the programs use, at any of their sizes; and the helpers
// that lay figures out as strips, masks and keyed strips.
//
// A figure is drawn in figure units: 120 units from the top of the hair to the soles of a
// standing figure, the centre line at x = 0. `Draw` places and scales it in pixels; the outline
// stays one pixel wide up to twice the size and grows with larger portraits. Everything is drawn
// without anti-aliasing. Figure colours never use pure white (255, 255, 255), pure black or the
// key colour, so white-ground strips, black-ground strips and keyed strips stay exact.
//
// The table of which program uses which figure is assets/CAST.md.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <string>
#include <vector>

namespace figures {

// The cast. The first six follow the six-character lists of the suite (heroines 0..4, みぽ 5).
enum class Who {
    Peruno,      // ペルノ
    Timi,        // ティミ
    Zabina,      // ザビナ
    Fikka,       // フィッカ
    Yulis,       // ユリス
    Mipo,        // みぽ, the turtle
    Rukka,       // ルッカ
    Linea,       // リネア
    Gusta,       // グスタ
    Morne,       // モルネ
    YoungWoman,  // the studying young woman of the nuisance saver
    YoungMan,    // the studying young man of the nuisance saver
};
inline constexpr int kCastSize = 12;
inline Who Heroine(int index) { return Who(index < 0 || index > 4 ? 0 : index); }
const char* Name(Who who);  // the character's name as the suite writes it

// Left and Right are the side views, facing that way on the screen.
enum class View { Front, Back, Left, Right };

// Poses; `phase` picks the frame of a pose that has several.
enum class Pose {
    Stand,          // at rest, arms a little away from the body
    Step,           // front or back: a step, one arm forward (the dress-up clock's doorway step)
    Walk,           // side view walk cycle; phases 0, 1, 2 (play as 0, 1, 2, 1; 1 is the passing pose)
    Run,            // side view run; phases 0, 1
    Leap,           // in the air; phase 0 arms up, phase 1 arms spread
    Crouch,         // squatting, hands on the knees
    Sit,            // sitting on a ledge, knees and shoes towards the viewer; the seat on the feet row
    SitLedge,       // sitting on a ledge at units 92, the legs hanging to the feet row; phases 0..2 swing them
    Wave,           // one hand raised and waving; phases 0, 1
    Dance,          // phases 0..6, phase 3 the resting pose (played 3 2 1 0 1 2 3 4 5 6 5 4)
    ArmsSpread,     // standing, arms spread wide
    HandsUp,        // both arms up (cheering)
    HandsTogether,  // hands together before the body
    HandAtHead,     // one hand at the back of the head (laughing, embarrassed); phases 0, 1
    FingerUp,       // index finger raised, making a point
    Sword,          // with a sword; phases 0..7: 0 step with the sword low, 1 step with it raised,
                    // 2 swing level, 3 swing down, 4 end of the swing, 5 salute, 6 on the shoulder,
                    // 7 lowered at the side
    SeatedWrite,    // kneeling at a low table, writing (front) or turned away (back); phases 0, 1;
                    // the knees on the feet row, long skirts cut there
    Typing,         // a keyboard held before the body, fingers on the keys; phases 0, 1
    Launch,         // the launcher's two launch poses; phases 0 (pointing), 1 (both arms up, hop)
    Peek,           // both hands raised beside the face, gripping an edge at eye level (units 22..34)
    Bow,            // a bow with one hand held out (making way); phases 0 (slight), 1 (deep)
};

enum class Outfit { Everyday, Yukata, Winter, Towel };

enum class Eyes { Open, Closed, Happy, Angry, LookAside };
enum class Mouth { Smile, Open, Laugh, Small, Pout, Frown };
struct Face {
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    bool red = false;  // face red (embarrassed)
};

// Extras drawn with the figure.
enum Extra : unsigned {
    kNone = 0,
    kVisorDown = 1,   // the hacker's visor over the eyes, text glowing on its inside
    kVisorUp = 2,     // the visor pushed up onto the hair
    kAngerMark = 4,   // a red cross-shaped vein mark at the temple
    kSigh = 8,        // a puff of breath before the mouth
    kStreak = 16,     // lines of gloom on the forehead and a sweat drop
    kNoFreckles = 32, // (for close-ups that want a clean face)
    kKeyboardTucked = 64,  // the hacker's keyboard tucked under the viewer's-left arm
};

struct Figure {
    Who who = Who::Peruno;
    View view = View::Front;
    Pose pose = Pose::Stand;
    int phase = 0;
    Outfit outfit = Outfit::Everyday;
    Face face;
    unsigned extras = kNone;
};

// Draws a figure whose standing height is `height` pixels, centre line at x `centreX`, soles
// on pixel row `feetRow` (the last row of the soles). Every pose stands on that row, leaps and
// dances included. The turtle みぽ fills a box `height` pixels tall: 86/46 times as wide in its
// side views (Left, Right; poses Walk 0..2, HandsUp rising, Crouch coming down), as wide as
// tall in its front view (Stand, Wave, HandsUp, Launch).
void Draw(QPainter& p, const Figure& f, double centreX, int feetRow, double height);

// Where a figure goes in a frame: standing height in pixels, the centre line (default: the frame's
// centre) and the row of the soles (default: the frame's bottom row). A row below the frame
// crops the figure (busts and close-ups).
struct Place {
    double height = 120;
    double centreX = -1;  // < 0: centre of the frame
    int feetRow = -1;     // < 0: bottom row of the frame
};
// A head-and-shoulders crop filling the frame's height (the calendar's character area).
Place Bust(QSize frame);
// A large face: head and shoulders filling a frame such as 100x120 or 120x120.
Place CloseUp(QSize frame);
// A full portrait for a wallpaper of the given size (figure standing at the right third).
Place Portrait(QSize wallpaper);

// One figure on a transparent frame (pixels outside the frame are never drawn).
QImage Frame(const Figure& f, QSize frame, const Place& at = {});

// ---- strips, masks, keyed strips ----

// Frames side by side on a transparent picture (all frames of the same size).
QImage Strip(const std::vector<QImage>& frames);
// Figure on pure white, and its mask (white outside, black inside): as the sprite strips want.
QImage OnWhite(const QImage& figures);
QImage MaskOf(const QImage& figures);
// Figures on pure black, no mask (the falling-heroine saver draws without one).
QImage OnBlack(const QImage& figures);

// The mascot's key colour: no figure pixel ever has it.
inline const QColor kKey{0xff, 0x00, 0xff};
// Figures on the key colour; the top-left pixel of each frame is the key.
QImage OnKey(const QImage& figures, const QColor& key = kKey);
// The one-pixel-high runs of non-key pixels in frame `index` (frames of `frame` size from x 0).
int RunCount(const QImage& keyed, QSize frame, int index, const QColor& key = kKey);
// Checks a keyed strip drawn from `figures`: every frame's top-left pixel is the key, no figure
// pixel has the key colour, and each frame has 1 .. maxRuns runs. Empty error when all is well.
std::string CheckKeyed(const QImage& figures, const QImage& keyed, QSize frame, int maxRuns,
                       const QColor& key = kKey);
// Run limits of the mascot's region scan: 450 for 60x60 frames, 900 for 120x60 frames.
inline int RunLimit(QSize frame) { return frame.width() * frame.height() / 8; }

// ---- what the library draws: the cast sheet of the contact sheet and the tests ----

struct CastEntry {
    Figure figure;
    QSize frame;
    Place place;
    std::string label;    // program, character, what
    std::string program;  // the program (or "sizes") the figure is drawn for
};
// Every character in every pose, view and scale the suite uses (the "cast" page).
std::vector<CastEntry> Cast();

}  // namespace figures
