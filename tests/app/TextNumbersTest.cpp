/*
 * Tests how TextNumbers reads the number at the start of a text: whitespace, one sign, stopping at
 * the first other character, clamping of integers, exponents and overflow of decimals, and digits
 * outside ASCII.
 */
#include "app/TextNumbers.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TextNumbers, IntegersReadTheirLeadingDigits)
{
    // "--5" reads 0, as one sign only is taken; "1.9" stops at the point; an overlong integer
    // clamps to the qint64 maximum; a full-width 2 after 1 gives 12; the mathematical digit nine,
    // a surrogate pair in QString, counts as one digit.
    const std::pair<const char*, qint64> cases[] = {
        {"7abc", 7},    {"abc", 0},      {"", 0},
        {"  42", 42},   {"\t-12x", -12}, {"+5", 5},
        {"--5", 0},     {"1.9", 1},      {"99999999999999999999999", std::numeric_limits<qint64>::max()},
        {"1008", 1008}, {"1\uFF12", 12}, {"\U0001D7D7", 9}, // full-width and mathematical digits
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TextNumbers::ReadLeadingInteger(QString::fromUtf8(text)), expected) << text;
}

TEST(TextNumbers, DecimalsReadTheirLeadingNumberWithAPoint)
{
    // A comma is no decimal point, so "1,5" is 1; "1e" drops the exponent without digits; "+3." is
    // 3; Arabic-Indic digits around a point read 1.5.
    const std::pair<const char*, double> cases[] = {
        {"2.5kg", 2.5}, {"1,5", 1.0}, {"abc", 0.0},           {"", 0.0},   {" -0.25", -0.25},
        {"+3.", 3.0},   {".5", 0.5},  {"1e3", 1000.0},        {"1e", 1.0}, {"2E-2x", 0.02},
        {"-", 0.0},     {".", 0.0},   {"\u0661.\u0665", 1.5},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(TextNumbers::ReadLeadingDecimal(QString::fromUtf8(text)), expected) << text;
    // Unlike integers, a decimal too large for double is not clamped and reads as infinity.
    EXPECT_TRUE(std::isinf(TextNumbers::ReadLeadingDecimal(u"1e999")));
}

} // namespace
