#pragma once
// The real screen's picture of a saver window: the logical picture (640x480) scaled to the box
// of its proportions (FitBox), black around it, kept up to date by the part that changed.
//
// Each update compares the logical picture with the one shown before, row by row, and scales
// only the rectangles that differ, nearest pixel, through a column map and a row map made once
// per size. The maps are read from the full-frame scaler (PresentScaled), so the screen's pixels
// are exactly those of scaling the whole picture at every present.

#include <cstdint>
#include <vector>

#include "platform/gfx/picture.h"

namespace platform::saver {

// A rectangle of pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class ScaledScreen {
public:
    // Sizes the screen picture (black) for logical pictures of logicalW x logicalH; the next
    // Update draws the whole picture.
    void Reset(int logicalW, int logicalH, int screenW, int screenH);
    bool Fits(int logicalW, int logicalH, int screenW, int screenH) const {
        return logicalW == logicalW_ && logicalH == logicalH_ && screenW == screen_.Width() &&
               screenH == screen_.Height();
    }

    // Brings the screen picture up to date with `logical` (of the size given to Reset) and
    // returns the rectangles of the screen that changed (none when nothing did).
    std::vector<PixelRect> Update(const Picture& logical);
    // The same where the caller knows that `logical` changed since the last update only within
    // the logical rectangles `within`: only they are compared. A change elsewhere is not seen
    // until an update that compares it.
    std::vector<PixelRect> Update(const Picture& logical, const std::vector<PixelRect>& within);

    const Picture& Screen() const { return screen_; }
    // The logical rectangles that differed at the last Update, for tests and benchmarks.
    const std::vector<PixelRect>& LastChanges() const { return changes_; }

private:
    void ScaleRect(const Picture& logical, const PixelRect& r, std::vector<PixelRect>& out);

    int logicalW_ = 0, logicalH_ = 0;
    int boxX_ = 0, boxY_ = 0;
    Picture shown_;                  // the logical picture as the screen shows it
    Picture screen_;                 // the real screen's picture
    bool whole_ = true;              // the next update draws everything
    std::vector<int> colMap_;        // for each column of the box: its logical column
    std::vector<int> rowMap_;        // for each row of the box: its logical row
    std::vector<int> firstCol_;      // for each logical column (and one past): first box column
    std::vector<int> firstRow_;      // for each logical row (and one past): first box row
    std::vector<PixelRect> changes_;
    std::vector<int> spanLeft_, spanRight_;  // for each logical row: the columns to compare
};

}  // namespace platform::saver
