/*
 * Creates the application, then the forms, and runs the loop only if Main allows.
 */
#include "clocks/lumasol/program.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    platform::Application app(argc, argv, lumasol::kTitle);
    lumasol::Program program;
    if (!lumasol::Main()) return 0;
    return app.Run();
}
