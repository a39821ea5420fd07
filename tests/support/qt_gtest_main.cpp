// GoogleTest entry point for tests that need a Qt event loop: a QCoreApplication lives for the
// whole run, in a home folder of the process's own (see QtTestHome).
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "support/qt_test_home.h"

int main(int argc, char** argv) {
    const testsupport::QtTestHome home;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
