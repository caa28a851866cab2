// How the runner's functions fail: a Result holds its value or a Failure with an exit code.
#include "runner/outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Outcome, AResultHoldsItsValueOrItsFailure) {
    const Result<std::string> value = std::string("trace.txt");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, "trace.txt");
    EXPECT_FALSE(value.failure());

    const Result<std::string> failed = Failure{kExitBadInput, "--scale needs a number"};
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.failure());
    EXPECT_EQ(failed.failure().exitCode, kExitBadInput);
    EXPECT_EQ(failed.failure().message, "--scale needs a number");
}

// A failure with exit code 0 would pass for success wherever it is handed on, the run going on
// without its value: it is refused at once.
TEST(OutcomeDeathTest, AFailureWithExitCodeZeroIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Result<int>(Failure{}), "a failure needs an exit code other than 0");
    EXPECT_DEATH(Result<int>(Failure{kExitDone, "cannot write t.txt"}),
                 "a failure needs an exit code other than 0");
}

}  // namespace
