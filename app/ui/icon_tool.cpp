// Writes the application icon as a PNG file: icon_tool OUTPUT.png SIDE. Used by the build to make
// the icons installed into the hicolor theme.
#include <QString>
#include <cstdio>

#include "ui/brevand_icon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png SIDE\n", argv[0]);
        return 2;
    }
    bool numeric = false;
    const int side = QString::fromLocal8Bit(argv[2]).toInt(&numeric);
    if (!numeric || side < 16 || side > 1024 ||
        !brevandIcon(side).save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: could not write a %s pixel icon to %s\n", argv[0], argv[2],
                     argv[1]);
        return 1;
    }
    return 0;
}
