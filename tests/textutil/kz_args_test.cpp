/*
 * Checks how command line arguments are looked up by position and by label, how their values are
 * read as numbers, and how the running process reports its own arguments and folder. Most tests
 * build an ArgumentList by hand, so they do not depend on how the test program was started; the
 * last one reads the real process. Three outcomes are kept apart throughout: a missing label gives
 * the default or no value, a label without a value gives empty text, and a malformed number gives
 * no value or, with an offset, the default.
 */
#include "textutil/kz_args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace textutil {
namespace {

ArgumentList args(std::vector<std::string> arguments) {
    return ArgumentList(std::move(arguments));
}

// Reading outside the list is not an error: a negative index, one past the end and an empty list
// each give empty text.
TEST(KZArgsList, GetArgumentReturnsEmptyOutsideTheList) {
    const auto list = args({"/bin/tool", "a", "b"});
    EXPECT_EQ(list.getArgument(0), "/bin/tool");
    EXPECT_EQ(list.getArgument(2), "b");
    EXPECT_EQ(list.getArgument(3), "");
    EXPECT_EQ(list.getArgument(-1), "");
    EXPECT_EQ(args({}).getArgument(0), "");
}

struct LabelCase {
    std::vector<std::string> arguments;
    std::string label;
    // Empty when the label is missing. A label that stands last has a value, the empty string, so
    // it still counts as present.
    std::optional<std::string> value;
};

class KZArgsLabelSearch : public testing::TestWithParam<LabelCase> {};

// Three calls must agree on each case: the plain lookup, the lookup with a fallback and the
// presence test. The fallback may appear just where the plain lookup has no value.
TEST_P(KZArgsLabelSearch, FindsTheFirstExactMatchAfterTheProgramPath) {
    const auto& c = GetParam();
    const auto list = args(c.arguments);
    EXPECT_EQ(list.getArgumentValue(c.label), c.value);
    EXPECT_EQ(list.getArgumentValue(c.label, "fallback"), c.value.value_or("fallback"));
    EXPECT_EQ(list.isArgumentPresent(c.label), c.value.has_value());
}

// The search starts after the first element: {"-i", "a.wav"} finds nothing, while {"-i", "a.wav",
// "-i", "b"} finds "b". The element after the label is taken as it is, even if it looks like a
// label itself, as "-x" does.
INSTANTIATE_TEST_SUITE_P(
    Cases, KZArgsLabelSearch,
    testing::Values(LabelCase{{"t", "-i", "a.wav"}, "-i", "a.wav"},
                    LabelCase{{"t", "-samples", "16", "-i", "a.wav"}, "-i", "a.wav"},
                    LabelCase{{"t", "-i", "a.wav", "-i", "b.wav"}, "-i", "a.wav"},
                    LabelCase{{"t", "-I", "a.wav"}, "-i", std::nullopt},
                    LabelCase{{"t", "-i"}, "-i", ""}, LabelCase{{"t", "-i", "-x"}, "-i", "-x"},
                    LabelCase{{"t", "x", "-i=a"}, "-i", std::nullopt},
                    LabelCase{{"-i", "a.wav"}, "-i", std::nullopt},
                    LabelCase{{"-i", "a.wav", "-i", "b"}, "-i", "b"},
                    LabelCase{{}, "-i", std::nullopt}));

TEST(KZArgsList, ProgramPathIsOnlyFoundAgainLaterInTheList) {
    EXPECT_FALSE(args({"/bin/tool", "a"}).isArgumentPresent("/bin/tool"));
    EXPECT_TRUE(args({"/bin/tool", "a", "/bin/tool"}).isArgumentPresent("/bin/tool"));
}

TEST(KZArgsList, OffsetReadsRelativeToTheLabel) {
    // The label stands at index 1, so offset 2 reads index 3, offset 0 the label itself and offset
    // -1 the program path. Once the label is found, an offset outside the list gives empty text
    // and not the default.
    const auto list = args({"t", "-size", "3", "4"});
    EXPECT_EQ(list.getArgumentValueOffset("-size", "d", 2), "4");
    EXPECT_EQ(list.getArgumentValueOffset("-size", "d", 3), "");
    EXPECT_EQ(list.getArgumentValueOffset("-size", "d", 0), "-size");
    EXPECT_EQ(list.getArgumentValueOffset("-size", "d", -1), "t");
    EXPECT_EQ(list.getArgumentValueOffset("-size", "d", -5), "");
    EXPECT_EQ(list.getArgumentValueOffset("-other", "d", 1), "d");
}

TEST(KZArgsList, NumericOffsetFallsBackToTheDefault) {
    // With a numeric default the rule is different from the one for text: a value that is no
    // number, such as "x", and an offset past the end both give the default.
    const auto list = args({"t", "-size", "3.5", "x"});
    EXPECT_EQ(list.getArgumentValueOffset("-size", 7.0, 1), 3.5);
    EXPECT_EQ(list.getArgumentValueOffset("-size", 7.0, 2), 7.0);
    EXPECT_EQ(list.getArgumentValueOffset("-size", 7.0, 9), 7.0);
    EXPECT_EQ(list.getArgumentValueOffset("-other", 7.0, 1), 7.0);
}

struct IntCase {
    std::string text;
    std::optional<std::int64_t> value;
};

class KZArgsInteger : public testing::TestWithParam<IntCase> {};

// The default of 1024 is none of the expected values, so a malformed number that quietly fell back
// to it would fail the test.
TEST_P(KZArgsInteger, AcceptsOnlySignAndDigitsWithin64Bits) {
    EXPECT_EQ(args({"t", "-n", GetParam().text}).getArgumentInt("-n", 1024), GetParam().value);
}

// The largest 64-bit value is accepted and one more is refused. The smallest is written with
// numeric_limits because C++ reads its digits as a positive literal, too large for the type,
// before applying the minus.
INSTANTIATE_TEST_SUITE_P(
    Cases, KZArgsInteger,
    testing::Values(IntCase{"16", 16}, IntCase{"+16", 16}, IntCase{"-5", -5}, IntCase{"0", 0},
                    IntCase{"007", 7}, IntCase{"9223372036854775807", 9223372036854775807},
                    IntCase{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                    IntCase{"9223372036854775808", std::nullopt}, IntCase{"", std::nullopt},
                    IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt},
                    IntCase{"+-5", std::nullopt}, IntCase{"--5", std::nullopt},
                    IntCase{" 5", std::nullopt}, IntCase{"5 ", std::nullopt},
                    IntCase{"1.0", std::nullopt}, IntCase{"1e3", std::nullopt},
                    IntCase{"abc", std::nullopt}, IntCase{"0x10", std::nullopt}));

TEST(KZArgsList, IntegerDefaultsWhenTheLabelIsMissingAndFailsOnAnEmptyLastValue) {
    EXPECT_EQ(args({"t", "-i", "a"}).getArgumentInt("-samples", 1024), 1024);
    EXPECT_EQ(args({"t", "-samples"}).getArgumentInt("-samples", 1024), std::nullopt);
}

struct DoubleCase {
    std::string text;
    std::optional<double> value;
};

class KZArgsDouble : public testing::TestWithParam<DoubleCase> {};

TEST_P(KZArgsDouble, ReadsDecimalNumbers) {
    EXPECT_EQ(args({"t", "-x", GetParam().text}).getArgumentDouble("-x", 2.5), GetParam().value);
}

// Infinity is accepted when spelled out as "inf", but "1e999", which is too large for a double,
// gives no value.
INSTANTIATE_TEST_SUITE_P(Cases, KZArgsDouble,
                         testing::Values(DoubleCase{"1", 1.0}, DoubleCase{"-1.5", -1.5},
                                         DoubleCase{"+2e3", 2000.0}, DoubleCase{".5", 0.5},
                                         DoubleCase{"inf", std::numeric_limits<double>::infinity()},
                                         DoubleCase{"", std::nullopt},
                                         DoubleCase{"+-1", std::nullopt},
                                         DoubleCase{"1.5x", std::nullopt},
                                         DoubleCase{" 1", std::nullopt},
                                         DoubleCase{"1e999", std::nullopt}));

TEST(KZArgsList, DoubleDefaultsWhenTheLabelIsMissing) {
    EXPECT_EQ(args({"t"}).getArgumentDouble("-x", 2.5), 2.5);
    // NaN is not equal to itself, so this case cannot stand in the table, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*args({"t", "-x", "nan"}).getArgumentDouble("-x", 2.5)));
}

struct AppPathCase {
    std::string bundle;
    std::string app;
};

class KZArgsAppPath : public testing::TestWithParam<AppPathCase> {};

TEST_P(KZArgsAppPath, DropsTheBundleNameOnlyWhenThePathEndsInApp) {
    EXPECT_EQ(KZArgs::appPathFromBundlePath(GetParam().bundle), GetParam().app);
}

// A path ending in "app" loses its last seven characters, however long the name is: "/opt/Foo.app"
// leaves "/opt/", "/x/Tool.app" leaves "/x/T", and shorter paths leave nothing. The count is in
// characters, not bytes, and an accent on a "p" means the ending no longer matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, KZArgsAppPath,
    testing::Values(AppPathCase{"/Applications/Tenvik", "/Applications/Tenvik"},
                    AppPathCase{"/opt/Foo.app", "/opt/"}, AppPathCase{"/x/Tool.app", "/x/T"},
                    AppPathCase{"Ab.app", ""}, AppPathCase{"Abc.app", ""}, AppPathCase{"a", "a"},
                    AppPathCase{"", ""}, AppPathCase{"/x/app", ""},
                    AppPathCase{"/o\xC3\xA9/x.app", "/o"}, AppPathCase{"/o/Ca\xCC\x81x.app", "/o/"},
                    AppPathCase{"/o/x.ap\xCC\x81p", "/o/x.ap\xCC\x81p"}));

// Needs the proc file system of Linux. The first argument may be a relative path, so it is
// compared with the executable as a file and not as text.
TEST(KZArgs, ReadsTheRunningProcess) {
    const auto arguments = KZArgs::getArgs();
    ASSERT_FALSE(arguments.empty());
    EXPECT_TRUE(std::filesystem::equivalent(arguments[0], "/proc/self/exe"));
    EXPECT_EQ(KZArgs::getArgument(0), arguments[0]);
    EXPECT_EQ(KZArgs::arguments().getArgs(), arguments);
    EXPECT_FALSE(KZArgs::isArgumentPresent(arguments[0] + "-not-an-argument"));
    EXPECT_EQ(KZArgs::getAppPath(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

}  // namespace
}  // namespace textutil
