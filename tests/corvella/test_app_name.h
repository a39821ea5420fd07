#pragma once

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Gives the running test its own application name, and with it its own configuration and data
// folders, so test cases run in parallel processes never share files. Restores the name after.
class OwnAppName {
  public:
    OwnAppName() : saved_(QCoreApplication::applicationName()) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QCoreApplication::setApplicationName(saved_ + "-" + test->test_suite_name() + "-" +
                                             test->name());
    }
    ~OwnAppName() { QCoreApplication::setApplicationName(saved_); }
    OwnAppName(const OwnAppName&) = delete;
    OwnAppName& operator=(const OwnAppName&) = delete;

  private:
    QString saved_;
};

}  // namespace testsupport
