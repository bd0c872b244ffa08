/*
 * Creates the application and the forms, and enters the event loop unless Main declines to start.
 */
#include "clocks/tessavel/program.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv, tessavel::kTitle);
    tessavel::Program program;
    if (!tessavel::Main()) return 0;
    return app.Run();
}
