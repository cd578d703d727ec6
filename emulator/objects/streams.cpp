// Text streams: in memory, and on a file that appears only once the stream is closed.
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "classes.h"
#include "core/host.h"

namespace emu {
namespace {

constexpr uint8_t kOpenWrite = 79;
constexpr uint8_t kOpenRead = 73;

// The text of a stream, kept in blocks filled in turn: a long text grows without being copied
// and takes at most about one block more than its length.
class ChunkedText {
 public:
  static constexpr size_t kBlock = size_t{256} << 10;

  void append(std::string_view more) {
    while (!more.empty()) {
      if (blocks_.empty() || blocks_.back().size() == kBlock) {
        blocks_.emplace_back();
        // The first block grows with the text, as most streams stay short.
        if (blocks_.size() > 1) blocks_.back().reserve(kBlock);
      }
      std::string& last = blocks_.back();
      const size_t part = std::min(more.size(), kBlock - last.size());
      last.append(more.substr(0, part));
      more.remove_prefix(part);
      size_ += part;
    }
  }
  // Reads `in` to its end, a block at a time; false when reading fails.
  bool read(std::istream& in) {
    std::string buffer(kBlock, '\0');
    for (;;) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      append(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
      if (in.eof()) return true;
      if (!in) return false;
    }
  }
  template <class Piece>
  void each(Piece&& piece) const {
    for (const std::string& block : blocks_) piece(std::string_view(block));
  }
  size_t size() const { return size_; }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }

 private:
  std::vector<std::string> blocks_;
  size_t size_ = 0;
};

class StreamObject : public EmuObject {
 public:
  enum class Mode { closed, writing, reading };
  Mode mode = Mode::closed;

  int32_t open(Call& call) {
    const ObjArg* how = call.positional(0);
    if (how == nullptr) return kStatusBadArgument;
    switch (static_cast<uint8_t>(how->value)) {
      case kOpenWrite: return start_writing();
      case kOpenRead: return start_reading();
      default: return kStatusBadArgument;
    }
  }
  int32_t write_text(Call& call) {
    const char* text = static_cast<const char*>(Call::pointer(call.find(key::data)));
    std::optional<int64_t> length = Call::integer(call.find(key::capacity));
    if (!length || *length < 0 || (*length > 0 && text == nullptr)) return kStatusBadArgument;
    if (mode != Mode::writing) return refuse("write_text on a stream that is not open for writing");
    return append(std::string_view(text, static_cast<size_t>(*length)));
  }
  int32_t read_text(Call& call) {
    char* buffer = static_cast<char*>(Call::pointer(call.find(key::data)));
    std::optional<int64_t> capacity = Call::integer(call.find(key::capacity));
    ObjArg* out_length = call.find(key::delivered);
    if (!capacity || *capacity < 0 || out_length == nullptr) return kStatusBadArgument;
    const ChunkedText& text = contents();
    if (static_cast<int64_t>(text.size()) > *capacity || (text.size() > 0 && buffer == nullptr))
      return kStatusBadArgument;  // the whole text or nothing
    text.each([&buffer](std::string_view piece) {
      std::memcpy(buffer, piece.data(), piece.size());
      buffer += piece.size();
    });
    return system().deliver(*out_length, length_record(static_cast<int64_t>(text.size())));
  }
  // Called on the source, opened for reading: its whole text goes to the target.
  int32_t append_stream(Call& call) {
    auto* target = system().find_as<StreamObject>(Call::object(call.positional(0)));
    if (target == nullptr || target == this) return kStatusBadArgument;
    if (mode != Mode::reading) return refuse("append_stream on a source that is not open for reading");
    if (target->mode != Mode::writing)
      return refuse("append_stream to a target that is not open for writing");
    int32_t status = 0;
    contents().each([&](std::string_view piece) {
      if (status >= 0) status = target->append(piece);
    });
    return status;
  }
  int32_t close(Call&) {
    int32_t status = finish();
    mode = Mode::closed;
    return status;
  }
  int32_t size(ObjArg& out) {
    ObjArg size{};
    size.kind = kArgDouble;
    size.value = std::bit_cast<uint64_t>(static_cast<double>(length()));
    return system().deliver(out, size);
  }

 protected:
  virtual int32_t start_writing() = 0;
  virtual int32_t start_reading() = 0;
  virtual int32_t append(std::string_view text) = 0;
  virtual int32_t finish() { return 0; }
  virtual const ChunkedText& contents() const = 0;
  virtual int64_t length() const = 0;

  int32_t refuse(const std::string& why) {
    system().host().problem(class_info().label() + ": " + why);
    return kStatusBadState;
  }

 private:
  static ObjArg length_record(int64_t n) {
    ObjArg record{};
    record.kind = kArgInt64;
    record.value = static_cast<uint64_t>(n);
    return record;
  }
};

class MemoryStreamObject : public StreamObject {
 protected:
  // Reopening for writing appends to what is there.
  int32_t start_writing() override {
    mode = Mode::writing;
    return 0;
  }
  int32_t start_reading() override {
    mode = Mode::reading;
    return 0;
  }
  int32_t append(std::string_view more) override {
    text_.append(more);
    return 0;
  }
  const ChunkedText& contents() const override { return text_; }
  int64_t length() const override { return static_cast<int64_t>(text_.size()); }

 private:
  ChunkedText text_;
};

// Writes go to a temporary file beside the target, renamed over it on close; a stream
// released without being closed removes its temporary file. A file the program asked for and
// the host refused or could not write is a finding of the step (Host::file_not_written): the
// module's warning alone would let the run end as if all went well.
class FlatFileStreamObject : public StreamObject {
 public:
  ~FlatFileStreamObject() override { discard_temporary(); }

 protected:
  int32_t on_create(Call& call) override {
    std::optional<std::string_view> path = call.text(call.find(key::name));
    if (!path) return rejected_path("", "no path (argument " + std::to_string(key::name) + ") was given");
    if (path->empty()) return rejected_path(*path, "the path is empty");
    for (unsigned char c : *path)
      if (c < 0x20 || c == 0x7F) return rejected_path(*path, "the path holds a control character");
    const Host& host = Host::current();
    const RunFolders& folders = host.run_folders();
    // The run's own files: those of the steps it numbers (a host without a runner, those of
    // the steps begun so far).
    if (const std::optional<std::string> own =
            step_file_named(folders, std::max(folders.steps, host.step_number()), std::string(*path)))
      return rejected_path(*path,
                           "the run keeps the name " + *own + " of the output folder for its own file");
    // A relative path names a file of the run's output folder, the host's working folder:
    // a program writes its files there wherever vuhost was started, never beside the program.
    std::filesystem::path file(*path);
    const std::string& out_dir = folders.out_dir;
    if (file.is_relative() && !out_dir.empty()) file = std::filesystem::path(out_dir) / file;
    path_ = file.string();
    return 0;
  }
  void on_release() override { discard_temporary(); }

  // Opening for writing starts the file anew.
  int32_t start_writing() override {
    discard_temporary();
    static uint64_t serial = 0;
    temporary_ = path_ + ".vutmp" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    file_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!file_) {
      std::string why = std::strerror(errno);
      temporary_.clear();
      return not_written(why);
    }
    written_ = 0;
    mode = Mode::writing;
    return 0;
  }
  int32_t start_reading() override {
    if (mode == Mode::writing) {
      if (int32_t status = finish(); status < 0) return status;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) return not_read("cannot open \"" + path_ + "\" for reading: " + std::strerror(errno));
    read_.clear();
    if (!read_.read(in)) {
      read_.clear();
      return not_read("cannot read \"" + path_ + "\"");
    }
    mode = Mode::reading;
    return 0;
  }
  int32_t append(std::string_view more) override {
    file_.write(more.data(), static_cast<std::streamsize>(more.size()));
    if (!file_) return not_written("writing its temporary file failed");
    written_ += static_cast<int64_t>(more.size());
    return 0;
  }
  int32_t finish() override {
    if (temporary_.empty()) return 0;
    file_.close();
    if (file_.fail()) {
      discard_temporary();
      return not_written("finishing its temporary file failed");
    }
    std::error_code error;
    std::filesystem::rename(temporary_, path_, error);
    if (error) {
      std::string why = error.message();
      discard_temporary();
      return not_written("it cannot replace what is there: " + why);
    }
    temporary_.clear();
    return 0;
  }
  const ChunkedText& contents() const override {
    static const ChunkedText kNothing;
    return mode == Mode::reading ? read_ : kNothing;
  }
  int64_t length() const override {
    return mode == Mode::writing ? written_ : static_cast<int64_t>(read_.size());
  }

 private:
  int32_t rejected_path(std::string_view path, const std::string& why) {
    system().host().file_not_written(std::string(path), why);
    return kStatusBadArgument;
  }
  int32_t not_read(const std::string& why) {
    system().host().log("NOTE: host: stream_flatfile: " + why + ".");
    return kStatusFailed;
  }
  // A file the program asked for and did not get is a warning now and a finding of the step.
  int32_t not_written(const std::string& why) {
    system().host().file_not_written(path_, why);
    return kStatusFailed;
  }
  void discard_temporary() {
    if (temporary_.empty()) return;
    if (file_.is_open()) file_.close();
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
  }

  std::string path_;
  std::string temporary_;
  std::ofstream file_;
  int64_t written_ = 0;
  ChunkedText read_;
};

template <class T>
void define_stream(ObjectSystem& system, const char* name, std::string_view words) {
  system.define<T>("rvx", name, {.words = words})
      .method(method::open, &StreamObject::open)
      .method(method::write_text, &StreamObject::write_text)
      .method(method::read_text, &StreamObject::read_text)
      .method(method::append_stream, &StreamObject::append_stream)
      .method(method::close, &StreamObject::close)
      .getter(key::stream_size, [](T& self, ObjArg& out) { return self.size(out); });
}

}  // namespace

void define_stream_classes(ObjectSystem& system) {
  define_stream<MemoryStreamObject>(system, "stream_memory", "memory stream");
  define_stream<FlatFileStreamObject>(system, "stream_flatfile", "flat file stream");
}

}  // namespace emu
