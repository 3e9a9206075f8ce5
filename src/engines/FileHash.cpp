#include "engines/FileHash.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engines/CodeTools.h"
#include "engines/Valtri_StrFormat.h"

namespace zentrix {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;
constexpr std::size_t kBlockCount = 16;  // how far the reader may run ahead of the slowest digest

class TFile {
 public:
  explicit TFile(const std::filesystem::path& path) : FPath(path) {
    // Not blocking on a FIFO without a writer; reads block again below.
    FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (FHandle < 0) Fail("Cannot open file");
    const int flags = ::fcntl(FHandle, F_GETFL);
    if (flags >= 0) ::fcntl(FHandle, F_SETFL, flags & ~O_NONBLOCK);
    struct stat status {};
    if (::fstat(FHandle, &status) == 0 && S_ISREG(status.st_mode)) FSize = static_cast<std::uint64_t>(status.st_size);
    ::posix_fadvise(FHandle, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  ~TFile() {
    if (FHandle >= 0) ::close(FHandle);
  }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  std::uint64_t Size() const { return FSize; }

  // Fills the buffer up to its size; less only at the end of the file.
  std::size_t Read(std::uint8_t* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(FHandle, buffer + got, size - got);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("Cannot read file");
      }
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw EFileError(std::string(what) + " \"" + FPath.string() + "\". " + SystemErrorText(errno));
  }

  std::filesystem::path FPath;
  int FHandle = -1;
  std::uint64_t FSize = 0;
};

std::optional<std::vector<std::uint8_t>> FinalDigest(EVP_MD_CTX* context, bool ok) {
  if (!ok) return std::nullopt;
  std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context, digest.data(), &size) != 1) return std::nullopt;
  digest.resize(size);
  return digest;
}

// A ring of blocks: one reader fills them in order, every consumer reads each of them in order,
// and a block is filled again once all consumers are past it.
class TBlockRing {
 public:
  explicit TBlockRing(std::size_t consumers) : FConsumed(consumers, 0) {
    for (auto& block : FBlocks) block.Data = std::make_unique<std::uint8_t[]>(kBlockSize);
  }

  // The next block to fill, or null when the consumers have stopped.
  std::uint8_t* Free() {
    std::unique_lock lock(FLock);
    FSpace.wait(lock, [&] { return FStopped || FProduced - Slowest() < kBlockCount; });
    return FStopped ? nullptr : FBlocks[FProduced % kBlockCount].Data.get();
  }
  // The block Free gave holds size bytes; size 0 ends the stream.
  void Publish(std::size_t size) {
    {
      std::lock_guard lock(FLock);
      FBlocks[FProduced % kBlockCount].Size = size;
      ++FProduced;
    }
    FReady.notify_all();
  }
  // Ends the stream early (cancel, error); consumers drop what is left.
  void Stop() {
    {
      std::lock_guard lock(FLock);
      FStopped = true;
    }
    FReady.notify_all();
    FSpace.notify_all();
  }

  // Runs consume over every block in order until the end of the stream.
  void Consume(std::size_t consumer, const std::function<void(const std::uint8_t*, std::size_t)>& consume) {
    for (;;) {
      const TBlock* block = nullptr;
      {
        std::unique_lock lock(FLock);
        FReady.wait(lock, [&] { return FStopped || FConsumed[consumer] < FProduced; });
        if (FStopped) return;
        block = &FBlocks[FConsumed[consumer] % kBlockCount];
      }
      // The reader does not touch this block until every consumer has counted it off below.
      if (block->Size == 0) return;
      consume(block->Data.get(), block->Size);
      {
        std::lock_guard lock(FLock);
        ++FConsumed[consumer];
      }
      FSpace.notify_all();
    }
  }

 private:
  struct TBlock {
    std::unique_ptr<std::uint8_t[]> Data;
    std::size_t Size = 0;
  };
  std::uint64_t Slowest() const {
    std::uint64_t slowest = FProduced;
    for (const std::uint64_t consumed : FConsumed) slowest = std::min(slowest, consumed);
    return slowest;
  }

  std::array<TBlock, kBlockCount> FBlocks;
  std::mutex FLock;
  std::condition_variable FReady;
  std::condition_variable FSpace;
  std::uint64_t FProduced = 0;
  std::vector<std::uint64_t> FConsumed;
  bool FStopped = false;
};

// One digest of libcrypto over the ring's blocks.
struct TEvpConsumer {
  explicit TEvpConsumer(const EVP_MD* md) : Context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    Ok = Context && md && EVP_DigestInit_ex(Context.get(), md, nullptr) == 1;
  }
  void operator()(const std::uint8_t* data, std::size_t size) {
    if (Ok) Ok = EVP_DigestUpdate(Context.get(), data, size) == 1;
  }
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> Context;
  bool Ok = false;
};

}  // namespace

THashTexts EncodeDigests(const TFileDigests& digests, int formatId) {
  const std::uint32_t crc = digests.Crc32;
  const std::uint8_t crcBytes[4] = {static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
                                    static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
  THashTexts texts;
  texts.Crc32 = EncodeBytes(crcBytes, 4, formatId);
  if (digests.Md5)
    texts.Md5 = EncodeBytes(digests.Md5->data(), static_cast<std::ptrdiff_t>(digests.Md5->size()), formatId);
  if (digests.Sha1)
    texts.Sha1 = EncodeBytes(digests.Sha1->data(), static_cast<std::ptrdiff_t>(digests.Sha1->size()), formatId);
  return texts;
}

std::optional<TFileDigests> DigestFile(const std::filesystem::path& path, const TFileHashControl& control) {
  TFile file(path);
  TBlockRing ring(1);
  uLong crc = crc32_z(0, Z_NULL, 0);
  TEvpConsumer md5(EVP_md5());
  TEvpConsumer sha1(EVP_sha1());

  // However this ends, no consumer is left waiting for a block.
  struct TWorkers {
    TBlockRing& Ring;
    std::vector<std::jthread> Threads;
    void Join() {
      for (std::jthread& thread : Threads) thread.join();
      Threads.clear();
    }
    ~TWorkers() {
      Ring.Stop();
      Join();
    }
  } workers{ring, {}};
  // MD5 is the slowest by far: it gets a thread and a core of its own, and the reading thread
  // does CRC-32 and SHA-1 of each block while MD5 works through the blocks read before it. More
  // threads than cores would make MD5 share its core now and then, and take longer.
  workers.Threads.emplace_back([&] { ring.Consume(0, std::ref(md5)); });

  bool cancelled = false;
  std::uint64_t done = 0;
  for (;;) {
    if (control.Cancel != nullptr && control.Cancel->load(std::memory_order_relaxed)) {
      cancelled = true;
      break;
    }
    std::uint8_t* block = ring.Free();
    if (block == nullptr) break;
    const std::size_t got = file.Read(block, kBlockSize);  // raises; the workers stop on the way out
    ring.Publish(got);
    if (got == 0) break;
    // The ring does not give this block out again before the next Free.
    crc = crc32_z(crc, block, got);
    sha1(block, got);
    done += got;
    if (control.Progress) control.Progress(done, file.Size());
  }
  if (cancelled) ring.Stop();
  workers.Join();
  if (cancelled) return std::nullopt;

  TFileDigests digests;
  digests.Crc32 = static_cast<std::uint32_t>(crc);
  digests.Md5 = FinalDigest(md5.Context.get(), md5.Ok);
  digests.Sha1 = FinalDigest(sha1.Context.get(), sha1.Ok);
  return digests;
}

}  // namespace zentrix
