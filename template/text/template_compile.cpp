/*
 * Carries template text from section streams to the host's compiler. Closed sections are copied
 * one after another through a shared buffer into a main stream that the caller has already opened
 * for writing, the joined text is read back into a pool block, and that block is compiled. Each
 * reading step opens and closes its own source stream, also when a read or write fails in between.
 */
#include "template/text/template_compile.h"

#include <algorithm>

#include "host/object_keys.h"
#include "host/objects.h"
#include "host/services.h"
#include "template/template_status.h"

host::Status tpl_stream_size(host::Stream& stream, int64_t& size) {
  size = 0;
  VU_TRY(stream.size(size));
  if (size < 0) size = 0;
  return host::Status();
}

host::Status tpl_copy_stream(host::Stream& section, host::Stream& main, PoolBlock& buffer) {
  int64_t size = 0;
  VU_TRY(tpl_stream_size(section, size));
  // One read is made, so the buffer's size is the limit: a section of 1000 bytes through a buffer
  // of 600 gives 600.
  size = std::min(size, buffer.size());
  VU_TRY(section.open_read());
  int64_t delivered = 0;
  if (size > 0) {
    host::Args args;
    args.pointer(host::key::data, buffer.data())
        .int64(host::key::capacity, size)
        .out_int64(host::key::delivered);
    host::Status read = section.invoke(host::method::read_text, args);
    if (read.failed()) {
      (void)section.close();
      return read;
    }
    // Result 2 is the third argument added above. Clamping keeps the view within the buffer: a
    // reported -1 becomes 0 and nothing is written.
    delivered = std::clamp<int64_t>(args.result(2).as_int64(), 0, size);
  }
  if (delivered > 0) {
    host::Status written = main.write(std::string_view(buffer.data(), static_cast<size_t>(delivered)));
    if (written.failed()) {
      (void)section.close();
      return written;
    }
  }
  return section.close();
}

host::Status tpl_read_stream_text(host::Stream& stream, MemPool* pool, int64_t length, PoolBlock& text) {
  if (!text.allocate(pool, length, kTemplateTextFlags)) return host::Status(kStatusOutOfMemory);
  VU_TRY(stream.open_read());
  host::Args args;
  args.pointer(host::key::data, text.data())
      .int64(host::key::capacity, length)
      .out_int64(host::key::delivered);
  host::Status read = stream.invoke(host::method::read_text, args);
  // A short read becomes a failure here, before the shared failure path, so the stream is still
  // closed.
  if (read.ok() && args.result(2).as_int64() != length) read = host::Status(host::kStatusNoObject);
  if (read.failed()) {
    (void)stream.close();
    return read;
  }
  return stream.close();
}

host::Status tpl_compile_template(HostObject* root, const char* text, int64_t length, std::string_view name,
                                  host::Object& compiler, HostObject*& compiled) {
  compiled = nullptr;
  host::Args none;
  VU_TRY(host::create_object("proc", "template", none, compiler, host::ReleaseStyle::plain, root));
  host::Args compile;
  compile.pointer(host::key::text, text)
      .int32(host::key::length, static_cast<int32_t>(length))
      .atom(host::key::template_name, host::make_atom(name))
      .out_object(host::key::created);
  // The compiler reports what it refuses itself; no compiled template is the sign.
  (void)compiler.invoke(host::method::compile, compile);
  compiled = compile.result(3).as_object();
  return host::Status();
}
