/*
 * Sets up the application, lets Main decide whether to go on, then runs it.
 */
#include "calendar/program.h"
#include "calendar/state.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv, diarvo::kTitle);
    diarvo::Program program;
    if (!diarvo::Main()) return 0;
    return app.Run();
}
