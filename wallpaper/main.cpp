/*
 * Sets up the picture sources, then the windows; when another instance runs, exits with 0 without
 * running.
 */
#include "platform/forms/application.h"
#include "wallpaper/pictures.h"
#include "wallpaper/program.h"
#include "wallpaper/state.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv, murivex::kTitle);
    murivex::UseChangerPictures();
    murivex::Program program;
    if (!murivex::Main()) return 0;
    return app.Run();
}
