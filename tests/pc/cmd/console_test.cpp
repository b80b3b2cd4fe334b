/*
 * Checks that crt::putch returns its argument and sends that same byte to standard output.
 */
#include <gtest/gtest.h>

#include "pc/rt/crt.h"

namespace {
TEST(Console, PutchWritesEachCharacterToStandardOutputBellIncluded) {
    testing::internal::CaptureStdout();
    for (int c : {int('A'), 7, int('\n'), 7}) EXPECT_EQ(crt::putch(c), c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "A\a\n\a");
}
}  // namespace
