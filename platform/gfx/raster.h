#pragma once
// Block transfers between pictures with the raster operations the programs use.

#include "platform/gfx/picture.h"

namespace platform {

enum class RasterOp {
    SrcCopy,    // D = S
    SrcErase,   // D = S AND NOT D
    SrcInvert,  // D = S XOR D
    SrcAnd,     // D = S AND D
};

// Combines the w x h rectangle of src at (sx, sy) into dst at (x, y), bitwise on the 24 colour
// bits; every written pixel stays opaque. The rectangle is clipped against both pictures
// together (origins may be negative, the rectangle may run past either picture's edges); what
// falls outside either picture is neither read nor written. Returns false when nothing was
// transferred (empty size or nothing left after clipping).
bool BitBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, RasterOp op);

// The same within one picture; overlapping source and destination rectangles are handled as
// if the source were copied first.
bool BitBlt(Picture& picture, int x, int y, int w, int h, int sx, int sy, RasterOp op);

}  // namespace platform
