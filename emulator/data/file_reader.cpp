// A data-set file read into memory. The buffer is not written before the file's bytes go
// into it, and a large file is read in ranges on several threads, so that copying it in
// and bringing its pages into memory are shared among them.
#include "data/data_library_internal.h"

#include "parallel/parallel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace emu::data_library_detail {

namespace {

// Below this many bytes a range costs more than it saves.
constexpr std::size_t kRangeBytes = std::size_t{1} << 20;

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads up to `size` bytes at `offset` (at the current position of what is not a regular
// file, which has no offsets); returns the bytes read (fewer at the end of the file), or -1
// when the system refuses.
long long read_at(int fd, bool regular, char* into, std::size_t size, std::size_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = regular ? ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done))
                              : ::read(fd, into + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

}  // namespace

FileBytes read_file(const std::filesystem::path& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) throw DataError(path.string(), 0, "cannot open the file");
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) throw DataError(path.string(), 0, "cannot read the file");
  const bool regular = S_ISREG(status.st_mode);
  const std::size_t known = regular ? static_cast<std::size_t>(status.st_size) : 0;

  FileBytes read;
  read.bytes.resize(known);
  const std::size_t ranges = std::max<std::size_t>(1, std::min(worker_threads(), known / kRangeBytes));
  const std::size_t range = (known + ranges - 1) / ranges;
  std::atomic<bool> failed{false};
  std::atomic<bool> short_read{false};
  parallel_for(ranges, ranges, [&](std::size_t i) {
    const std::size_t begin = std::min(known, i * range);
    const std::size_t size = std::min(known, begin + range) - begin;
    const long long n = read_at(file.fd, regular, read.bytes.data() + begin, size, begin);
    if (n < 0) failed = true;
    if (n >= 0 && static_cast<std::size_t>(n) < size) short_read = true;
  });
  if (failed) throw DataError(path.string(), 0, "cannot read the file");
  if (short_read) {
    // The file shrank while it was read: what it holds now is read again in one piece.
    const long long n = read_at(file.fd, regular, read.bytes.data(), known, 0);
    if (n < 0) throw DataError(path.string(), 0, "cannot read the file");
    read.bytes.resize(static_cast<std::size_t>(n));
    return read;
  }
  // What follows the size first seen (a file that grows, or one whose size is not known)
  // is read too.
  char buffer[1 << 16];
  for (;;) {
    const long long n = read_at(file.fd, regular, buffer, sizeof buffer, read.bytes.size());
    if (n < 0) throw DataError(path.string(), 0, "cannot read the file");
    if (n == 0) break;
    read.bytes.insert(read.bytes.end(), buffer, buffer + n);
  }
  return read;
}

}  // namespace emu::data_library_detail
