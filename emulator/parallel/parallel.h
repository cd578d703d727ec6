// Work spread over the machine's cores: the pieces of a large data-set file and the blocks
// of rows of a summary run. The environment variable VUHOST_THREADS (a whole number from 1)
// sets how many threads a run uses; without it, or with any other value, it uses as many
// as there are processors the process may run on.
#pragma once

#include <cstddef>
#include <functional>

namespace emu {

// The threads a run uses, at least 1.
std::size_t worker_threads();

// Runs task(0) .. task(count - 1) on up to `threads` threads, this one among them, and
// returns once every task has ended. Tasks are started in the order of their numbers, each
// once; a thread that cannot be started leaves its share to the others. When tasks throw,
// no task is started after the first throw, and the exception of the lowest-numbered task
// that threw is rethrown here, so that what a caller is told does not depend on timing.
void parallel_for(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& task);

}  // namespace emu
