// The desktop application's entry point.
#include "ui/brevand2_app.h"

int main(int argc, char** argv) {
    Brevand2App app(argc, argv);
    return app.run();
}
