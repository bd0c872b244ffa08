#pragma once
// The sword saver's cut, on any pictures of W x H pixels (W at least H): the line x + y = W from
// the top-right corner, 16-pixel bands (N = H / 16), and every copy a plain rectangle copy, so
// the cut's edge is an exact 45° line. The scene runs them on its 640x480 pictures; the tests
// run them on small pictures whose every pixel tells where it came from.

#include <functional>

#include "platform/gfx/picture.h"

namespace kendrilo::cut {

inline int Bands(int height) { return height / 16; }

// The next wallpaper onto the part of band b - 1 (rows 16(b - 1) to 16b - 1) left of the cut;
// for b = 0 it falls above the picture.
void NextLeftOfCut(platform::Picture& dst, const platform::Picture& nxt, int width, int b);

// Step b of the slide, band j: band j of the current wallpaper's part left of the cut and at
// x >= 16b, moved 16b pixels left and 16b down, so that it stays left of the cut.
void SlideBand(platform::Picture& dst, const platform::Picture& cur, int width, int b, int j);

// The whole slide into `off`, which holds the current wallpaper (with the figure) on entry.
// `present` runs after every band of every step (31 + 30 + ... + 1 times for N = 30): it draws
// the figure into `off` and shows it. It is told the rows of `off` that the slide changed since
// the one before, top to bottom - 1 (they may reach above the picture).
void Slide(platform::Picture& off, const platform::Picture& cur, const platform::Picture& nxt, int width, int height,
           const std::function<void(int top, int bottom)>& present);

// The next wallpaper left of the cut and the current one right of it.
void BuildCutWallpaper(platform::Picture& wall, const platform::Picture& cur, const platform::Picture& nxt,
                       int width, int height);

// Step i of the fall, straight onto `screen`: the next wallpaper laid on the diagonal strip
// W + 16i <= x + y < W + 16(i + 1), and the current wallpaper's part with x + y >= W + 16 drawn
// 16(i + 1) pixels lower. Nothing is drawn beyond width x height: on a larger screen the rest
// stays as it is.
void FallStep(platform::Picture& screen, const platform::Picture& cur, const platform::Picture& nxt, int width,
              int height, int i);

// The pause after step i of the fall (98, 95, 92, ... ms; never below 0).
int FallPause(int i);

}  // namespace kendrilo::cut
