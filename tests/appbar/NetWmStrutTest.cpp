/*
 * Table tests for the strut helpers against a 1024×768 root. StrutForDock turns a bar's edge and
 * rectangle into the twelve partial-strut values. LeaveOutStrut, given a strut parsed by
 * StrutFromProperty, shrinks a rectangle where that strut crosses it. PrintTo and each
 * instantiation's name lambda label every case by its Name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/NetWmStrut.h"

namespace zentrix {
namespace {

// Applies to any parameter struct with a Name member, so gtest prints a failing case by its name
// instead of dumping its bytes.
template <class TCase>
requires requires(const TCase& c) { c.Name; }
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

// Both helpers clip against this root, so expected end coordinates are its last pixel: 1023 across
// and 767 down.
constexpr TSize kRoot{1024, 768};

// Copies the given list into the front of a default TNetWmStrut, and the rest keep their default
// values. An empty list therefore stands for a strut that reserves nothing. The list must hold at
// most twelve values.
TNetWmStrut Strut(std::vector<std::uint32_t> values) {
  TNetWmStrut s;
  std::copy(values.begin(), values.end(), s.Values.begin());
  return s;
}

struct TDockStrutCase {
  const char* Name;
  TAppBarEdge Edge;
  TRect Rect;
  std::vector<std::uint32_t> Expected;  // the twelve values
};

class NetWmStrutForDock : public testing::TestWithParam<TDockStrutCase> {};

TEST_P(NetWmStrutForDock, ReservesTheStripFromTheRootEdge) {
  const TDockStrutCase& c = GetParam();
  EXPECT_EQ(StrutForDock(c.Edge, c.Rect, kRoot).Values, Strut(c.Expected).Values);
}

// The values follow the partial-strut order: left, right, top, bottom, then start/end pairs for
// the left, right, top and bottom edges. A strip is measured from the root edge, so
// TopBelowAnotherBar spanning y 25..62 reserves 62, not 37. Bottom19 reserves 768 - 749 = 19.
// Right60BelowATopBar reserves 1024 - 964 = 60 over y 37..767.
INSTANTIATE_TEST_SUITE_P(
    Strips, NetWmStrutForDock,
    testing::Values(
        TDockStrutCase{"Top37", abeTop, {0, 0, 1024, 37}, {0, 0, 37, 0, 0, 0, 0, 0, 0, 1023, 0, 0}},
        TDockStrutCase{"TopBelowAnotherBar", abeTop, {0, 25, 1024, 62}, {0, 0, 62, 0, 0, 0, 0, 0, 0, 1023, 0, 0}},
        TDockStrutCase{"TopBesideAPanel", abeTop, {50, 0, 1024, 37}, {0, 0, 37, 0, 0, 0, 0, 0, 50, 1023, 0, 0}},
        TDockStrutCase{"Bottom19", abeBottom, {0, 749, 1024, 768}, {0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 1023}},
        TDockStrutCase{"Left60", abeLeft, {0, 0, 60, 768}, {60, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0}},
        TDockStrutCase{"Right60BelowATopBar", abeRight, {964, 37, 1024, 768}, {0, 60, 0, 0, 0, 0, 37, 767, 0, 0, 0, 0}},
        TDockStrutCase{
            "WiderThanTheRootIsClipped", abeTop, {-10, 0, 1100, 37}, {0, 0, 37, 0, 0, 0, 0, 0, 0, 1023, 0, 0}},
        TDockStrutCase{"EmptyReservesNothing", abeTop, {0, 0, 0, 0}, {}},
        TDockStrutCase{"FloatingReservesNothing", abeFloat, {0, 0, 1024, 37}, {}},
        TDockStrutCase{"OffTheRootReservesNothing", abeBottom, {0, 800, 1024, 819}, {}}),
    [](const auto& info) { return info.param.Name; });

struct TLeaveOutCase {
  const char* Name;
  std::vector<std::uint32_t> Property;  // as read from another window
  TRect Rect;
  TRect Expected;
};

class NetWmLeaveOutStrut : public testing::TestWithParam<TLeaveOutCase> {};

// The property goes through StrutFromProperty first, so four-value plain struts and lengths of
// neither four nor twelve are exercised too.
TEST_P(NetWmLeaveOutStrut, ShrinksTheRectangleWhereTheStripCrossesIt) {
  const TLeaveOutCase& c = GetParam();
  EXPECT_EQ(LeaveOutStrut(c.Rect, StrutFromProperty(c.Property, kRoot), kRoot), c.Expected);
}

// In BottomAndRight, right 20 gives 1024 - 20 = 1004 and bottom 30 gives 768 - 30 = 738. In
// TopStripElsewhereAlongTheEdge, the strip covers only x 0..99 and misses a rectangle starting at
// 200. In HugeWidthDoesNotWrap, 0xFFFFFFFF becomes the largest int rather than a negative top.
INSTANTIATE_TEST_SUITE_P(
    Strips, NetWmLeaveOutStrut,
    testing::Values(
        TLeaveOutCase{"TopBar", {0, 0, 37, 0, 0, 0, 0, 0, 0, 1023, 0, 0}, {0, 0, 1024, 768}, {0, 37, 1024, 768}},
        TLeaveOutCase{"TopStripElsewhereAlongTheEdge",
                      {0, 0, 37, 0, 0, 0, 0, 0, 0, 99, 0, 0},
                      {200, 0, 1024, 768},
                      {200, 0, 1024, 768}},
        TLeaveOutCase{"PlainStrutSpansTheEdge", {50, 0, 0, 0}, {0, 0, 1024, 768}, {50, 0, 1024, 768}},
        TLeaveOutCase{
            "BottomAndRight", {0, 20, 0, 30, 0, 0, 0, 767, 0, 0, 0, 1023}, {0, 0, 1024, 768}, {0, 0, 1004, 738}},
        TLeaveOutCase{"OtherLengthIsNoStrut", {0, 0, 37}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        TLeaveOutCase{"HugeWidthDoesNotWrap", {0, 0, 0xFFFFFFFF, 0}, {0, 0, 1024, 768}, {0, 2147483647, 1024, 768}}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace zentrix
