/*
 * Makes the application and the forms, then runs the event loop only when Main agrees to start.
 */
#include "mascot/mascot_table.h"
#include "mascot/program.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv, mirevane::kTitle);
    mirevane::Program program;
    if (!mirevane::Main()) return 0;
    return app.Run();
}
