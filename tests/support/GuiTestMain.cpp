// GoogleTest main for the session's Qt tests: one QApplication for all of them,
// on the platform the suite needs (QUENLO_TEST_QPA_PLATFORM, from its build:
// offscreen for most) unless one was asked for, in private folders of their
// own (made first: Qt reads some of the variables once).
#include <gtest/gtest.h>

#include <QApplication>

#include "support/PrivateTestFolders.h"

int main(int argc, char** argv) {
    const testutil::PrivateTestFolders folders;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QUENLO_TEST_QPA_PLATFORM);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
