// GoogleTest entry point for tests that need a Qt event loop: a QCoreApplication lives for the
// whole run, and standard paths point into a test location so no user setting is touched.
#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
