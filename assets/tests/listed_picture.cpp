// Compiles: the counterpart of unlisted_picture.cpp with a name of the dress-up clock's list.
#include "assets/tessavel_pictures.h"

const assets::PictureKey kKey = assets::tessavel::Pic("frmClock.imgExit", 1);
