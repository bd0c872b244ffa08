// Must not compile: the dress-up clock's list has no picture of this name (the bath clock's
// control name), so the picture key cannot be formed.
#include "assets/tessavel_pictures.h"

const assets::PictureKey kKey = assets::tessavel::Pic("frmClock.picKoron", 0);
