#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    tftest::useAppBundle();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
