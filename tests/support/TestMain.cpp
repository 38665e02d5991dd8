// GoogleTest main for the suites without Qt, in private folders of their own.
#include <gtest/gtest.h>

#include "support/PrivateTestFolders.h"

int main(int argc, char** argv) {
    const testutil::PrivateTestFolders folders;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
