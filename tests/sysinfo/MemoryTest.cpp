/*
 * Checks the memory reader against fixture trees and against its pure helpers. ParseMemInfo turns
 * meminfo text into byte counts, BuildMemoryStatus derives load, free and virtual figures from
 * those counts and an address-space record, and ParseStatmSize turns the first statm field into
 * bytes. TValtri_Memory gives figures only after RefreshData, so each tree test calls it first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "Fixtures.h"
#include "sysinfo/QDX_Memory.h"

namespace zentrix {
namespace {

using test::SysFixture;

constexpr std::int64_t kKiB = 1024;

TEST(MemoryTest, DesktopFiguresFromProc) {
  TValtri_Memory memory(SysFixture("desktop"));
  memory.RefreshData();
  EXPECT_TRUE(memory.DataAvailable());
  // Fixture values are in kB and come back as bytes, so each one is multiplied by 1024.
  EXPECT_EQ(memory.PhysicalTotal(), 16384000 * kKiB);
  EXPECT_EQ(memory.PhysicalFree(), 8192000 * kKiB);  // MemAvailable, not MemFree
  // Load is the used share of the total: (16384000 − 8192000) / 16384000 gives 50 percent.
  EXPECT_EQ(memory.MemoryLoad(), 50);
  // Page-file figures add swap to physical memory: the total adds swap total to RAM, and the free
  // figure adds swap free to available RAM.
  EXPECT_EQ(memory.PageFileTotal(), (16384000 + 2097152) * kKiB);
  EXPECT_EQ(memory.PageFileFree(), (8192000 + 1048576) * kKiB);
  EXPECT_EQ(memory.MinAppAddress(), 65536);
  const std::int64_t page = sysconf(_SC_PAGESIZE);
  EXPECT_EQ(memory.PageSize(), page);
  // Virtual total spans the usable address range from the minimum application address up to and
  // including the maximum.
  EXPECT_EQ(memory.VirtualTotal(), memory.MaxAppAddress() + 1 - 65536);
  EXPECT_EQ(memory.VirtualFree(), memory.VirtualTotal() - 262144 * page);
}

TEST(MemoryTest, OldKernelWithoutMemAvailable) {
  TValtri_Memory memory(SysFixture("laptop"));
  memory.RefreshData();
  // Free + buffers + cache = 3 200 000 kB of 8 000 000 kB.
  EXPECT_EQ(memory.PhysicalFree(), 3200000 * kKiB);
  // The load follows from the summed free figure: 4 800 000 used of 8 000 000 is 60 percent.
  EXPECT_EQ(memory.MemoryLoad(), 60);
  EXPECT_EQ(memory.PageFileFree(), (3200000 + 4000000) * kKiB);
}

struct TMemInfoCase {
  const char* Name;
  const char* Text;
  bool Ok;
  std::uint64_t Total, Available;
};

class ParseMemInfoTest : public ::testing::TestWithParam<TMemInfoCase> {};

TEST_P(ParseMemInfoTest, Parses) {
  TMemInfo info;
  EXPECT_EQ(ParseMemInfo(GetParam().Text, info), GetParam().Ok);
  EXPECT_EQ(info.MemTotal, GetParam().Total);
  EXPECT_EQ(info.MemAvailable.value_or(0), GetParam().Available);
}

// Only lines with a kB unit count. In the overflow case 18446744073709551615 times 1024 does not
// fit in 64 bits, so that line is dropped and the later 1 kB line gives 1024. A final line without
// a newline is still read.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMemInfoTest,
    ::testing::Values(
        TMemInfoCase{"Ordinary", "MemTotal: 100 kB\nMemAvailable: 50 kB\n", true, 102400, 51200},
        TMemInfoCase{"NoTotal", "MemFree: 100 kB\n", false, 0, 0}, TMemInfoCase{"Empty", "", false, 0, 0},
        TMemInfoCase{"UnknownUnitSkipped", "MemTotal: 100 MB\n", false, 0, 0},
        TMemInfoCase{"OverflowSkipped", "MemTotal: 18446744073709551615 kB\nMemTotal: 1 kB\n", true, 1024, 0},
        TMemInfoCase{"GarbageAround", "junk\n:\nMemTotal:\nMemTotal: x kB\nMemTotal: 7 kB", true, 7168, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TStatusCase {
  const char* Name;
  TMemInfo Info;
  TAddressSpace Space;
  std::int32_t Load;
  std::int64_t PhysicalFree, VirtualTotal, VirtualFree;
};

class BuildMemoryStatusTest : public ::testing::TestWithParam<TStatusCase> {};

TEST_P(BuildMemoryStatusTest, Derives) {
  const TMemoryStatus s = BuildMemoryStatus(GetParam().Info, GetParam().Space);
  EXPECT_EQ(s.MemoryLoad, GetParam().Load);
  EXPECT_EQ(s.PhysicalFree, GetParam().PhysicalFree);
  EXPECT_EQ(s.VirtualTotal, GetParam().VirtualTotal);
  EXPECT_EQ(s.VirtualFree, GetParam().VirtualFree);
}

// The figures imply that virtual total is maximum + 1 − minimum, capped by the third address
// field, and that free is that total less the fourth field, never below zero. In the last case 5
// used of 1000 is a load of 0.5 percent and gives 0, so halves round to even.
INSTANTIATE_TEST_SUITE_P(
    Figures, BuildMemoryStatusTest,
    ::testing::Values(
        TStatusCase{"NothingKnown", {}, {4096, 4095, UINT64_MAX, 0, 4096}, 0, 0, 0, 0},
        TStatusCase{"AvailableAboveTotalIsCapped", {1000, 0, 5000}, {0, 999, UINT64_MAX, 10, 4096}, 0, 1000, 1000, 990},
        TStatusCase{"AddressSpaceLimit", {1000, 0, 250}, {0, 999999, 5000, 6000, 4096}, 75, 250, 5000, 0},
        TStatusCase{"HalfPercentRoundsToEven", {1000, 0, 995}, {0, 0, UINT64_MAX, 0, 4096}, 0, 995, 1, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MemoryTest, StatmSize) {
  // Ten pages of 4096 bytes give 40960. An empty text gives no value, and so does a page count
  // whose byte size overflows 64 bits.
  EXPECT_EQ(ParseStatmSize("10 2 3 4 5 6 7\n", 4096), 40960u);
  EXPECT_FALSE(ParseStatmSize("", 4096));
  EXPECT_FALSE(ParseStatmSize("18446744073709551615 1", 4096));
}

}  // namespace
}  // namespace zentrix
