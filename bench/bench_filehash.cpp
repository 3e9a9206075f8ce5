// The code tools' file hash: CRC32, MD5 and SHA-1 of one 1 GiB file in one pass, next to md5sum
// alone on the same file in the same run, taking turns so that both meet the same machine load.
// The file is read once beforehand, so both read from the page cache. ZENTRIX_BENCH_HASH_FILE
// names a file to use instead of the made one (ZENTRIX_BENCH_HASH_MIB sets the made one's size).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/FileHash.h"

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// The benchmark's file: made once per process, removed at exit.
class TBenchFile {
 public:
  TBenchFile() {
    if (const char* given = std::getenv("ZENTRIX_BENCH_HASH_FILE")) {
      FPath = given;
      return;
    }
    const char* mib = std::getenv("ZENTRIX_BENCH_HASH_MIB");
    const std::size_t size = static_cast<std::size_t>(mib ? std::atoi(mib) : 1024) << 20;
    FPath = std::filesystem::temp_directory_path() / ("zentrix-bench-hash-" + std::to_string(::getpid()));
    FMade = true;
    std::ofstream out(FPath, std::ios::binary);
    std::vector<char> block(1 << 20);
    std::mt19937 random(7);
    for (char& c : block) c = static_cast<char>(random());
    for (std::size_t done = 0; done < size; done += block.size()) {
      block[0] = static_cast<char>(done >> 20);  // no two blocks alike
      out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - done)));
    }
  }
  ~TBenchFile() {
    if (FMade) std::filesystem::remove(FPath);
  }
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
  bool FMade = false;
};

TBenchFile& File() {
  static TBenchFile file;
  return file;
}

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

struct TRun {
  double Wall = 0;
  double Cpu = 0;  // user and system time of all threads
};

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// md5sum on the file, its output thrown away; the wall time from spawn to exit.
TRun Md5sum(const std::filesystem::path& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "md5sum";
  std::string file = path.string();
  char* argv[] = {program.data(), file.data(), nullptr};
  const auto start = TClock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ) != 0)
    throw std::runtime_error("cannot start md5sum");
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = Seconds(TClock::now() - start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("md5sum failed");
  return {seconds, CpuSeconds(usage)};
}

TRun Digests(const std::filesystem::path& path) {
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = TClock::now();
  const auto digests = zentrix::DigestFile(path);
  benchmark::DoNotOptimize(digests);
  const double seconds = Seconds(TClock::now() - start);
  getrusage(RUSAGE_SELF, &after);
  return {seconds, CpuSeconds(after) - CpuSeconds(before)};
}

// Each iteration runs both, in turns; the counters give the fastest wall time of each, their
// ratio, and the processor time each took (the three digests need more processor time than MD5
// alone; they keep up only while there is a free core for the two faster ones). The label
// names the load of the machine at the end.
void BM_ThreeDigestsVersusMd5sum(benchmark::State& state) {
  const std::filesystem::path& path = File().Path();
  Digests(path);  // into the page cache
  TRun best3{1e9, 0}, bestMd5{1e9, 0};
  for (auto _ : state) {
    const TRun md5 = Md5sum(path);
    const TRun three = Digests(path);
    if (md5.Wall < bestMd5.Wall) bestMd5 = md5;
    if (three.Wall < best3.Wall) best3 = three;
    state.SetIterationTime(three.Wall);
  }
  const auto bytes = static_cast<double>(std::filesystem::file_size(path));
  state.counters["md5sum_s"] = bestMd5.Wall;
  state.counters["digests_s"] = best3.Wall;
  state.counters["ratio"] = best3.Wall / bestMd5.Wall;
  state.counters["md5sum_cpu_s"] = bestMd5.Cpu;
  state.counters["digests_cpu_s"] = best3.Cpu;
  double load[1] = {0};
  getloadavg(load, 1);
  state.SetLabel(std::to_string(static_cast<long long>(bytes) >> 20) + " MiB, load " + std::to_string(load[0]));
}
BENCHMARK(BM_ThreeDigestsVersusMd5sum)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
