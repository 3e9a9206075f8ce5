/*
 * Checks GetToken, which returns the field at a zero-based index after splitting a text at any one
 * character of a delimiter set. Each row gives the text, index, set and expected field, and the
 * row's name labels it.
 */
#include <gtest/gtest.h>

#include "core/GetToken.h"

namespace zentrix {
namespace {

// Table rows print as their names in test listings.
template <typename T>
requires requires(const T& row) { row.Name; }
// Argument lookup finds this for any row type with a Name member, so parameter printouts show the
// row's name instead of its raw bytes.
void PrintTo(const T& row, std::ostream* os) { *os << row.Name; }

struct TTokenCase {
  const char* Name;
  const char* Text;
  std::size_t Index;
  const char* Delimiters;
  const char* Expected;
};

class GetTokenTest : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(GetTokenTest, Field) {
  const TTokenCase& c = GetParam();
  EXPECT_EQ(GetToken(c.Text, c.Index, c.Delimiters), c.Expected);
}

// Empty fields count as fields, and an index past the last field gives an empty string. Bytes of a
// multi-byte character come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetTokenTest,
    ::testing::Values(TTokenCase{"First", "a,b,c", 0, ",", "a"}, TTokenCase{"Middle", "a,b,c", 1, ",", "b"},
                      TTokenCase{"Last", "a,b,c", 2, ",", "c"}, TTokenCase{"PastEnd", "a,b,c", 3, ",", ""},
                      TTokenCase{"FarPastEnd", "a,b,c", 100, ",", ""}, TTokenCase{"EmptyField", "a,,c", 1, ",", ""},
                      TTokenCase{"FieldAfterEmpty", "a,,c", 2, ",", "c"},
                      TTokenCase{"TrailingDelimiter", "a,", 1, ",", ""}, TTokenCase{"EmptyText", "", 0, ",", ""},
                      TTokenCase{"NoDelimiter", "abc", 0, ",", "abc"}, TTokenCase{"AnyOfSet", "a\tb,c", 2, ",\t", "c"},
                      TTokenCase{"TabOnlySet", "a b,c\td", 1, "\t", "d"},
                      TTokenCase{"Utf8Kept", "M\xC3\xBCnchen\tDE", 0, "\t", "M\xC3\xBCnchen"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zentrix
