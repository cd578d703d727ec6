// Joining section streams into one template text, reading it back and having the host
// compile it: the steps of template assembly that both procedures take alike.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/pool_block.h"
#include "host/status.h"

// Memory of template texts and copy buffers.
inline constexpr uint32_t kTemplateTextFlags = 8192;

// The bytes a stream holds (0 when it says less than nothing).
host::Status tpl_stream_size(host::Stream& stream, int64_t& size);

// Copies a closed stream into `main` through `buffer` (at most the buffer's size). A failing
// stream call is passed up: a template with a section missing must not be drawn as if whole.
host::Status tpl_copy_stream(host::Stream& section, host::Stream& main, PoolBlock& buffer);

// Reads a closed stream of `length` bytes whole into `text`, a block of `pool`. A stream that
// delivers fewer bytes fails.
host::Status tpl_read_stream_text(host::Stream& stream, MemPool* pool, int64_t length, PoolBlock& text);

// Creates the host's template object in `compiler` and compiles the text under `name`.
// `compiled` is the compiled template (owned by the compiler), or null when the host refused
// the text (it has said why).
host::Status tpl_compile_template(HostObject* root, const char* text, int64_t length, std::string_view name,
                                  host::Object& compiler, HostObject*& compiled);
