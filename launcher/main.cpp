/*
 * Creates the application and the program's forms, then runs the event loop unless Main refuses to
 * start.
 */
#include "launcher/form1.h"
#include "launcher/program.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv, portelle::kTitle);
    portelle::Program program;
    if (!portelle::Main()) return 0;
    return app.Run();
}
