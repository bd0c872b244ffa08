/*
 * Creates the application and the Program that holds the window, then runs the event loop unless
 * Main reports that another instance runs.
 */
#include "cd_player/program.h"
#include "cd_player/state.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv, vinoreo::kTitle);
    vinoreo::Program program;
    if (!vinoreo::Main()) return 0;
    return app.Run();
}
