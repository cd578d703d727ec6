#include "parallel/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/thread_count.h"

namespace {

TEST(ParallelForTest, RunsEveryTaskOnceOnAtMostTheThreadsGiven) {
  for (const std::size_t count : {0, 1, 5, 100}) {
    for (const std::size_t threads : {1, 3, 8}) {
      SCOPED_TRACE(std::to_string(count) + " tasks on " + std::to_string(threads) + " threads");
      std::vector<std::atomic<int>> runs(count);
      std::mutex lock;
      std::set<std::thread::id> seen;
      emu::parallel_for(count, threads, [&](std::size_t i) {
        ++runs[i];
        const std::lock_guard<std::mutex> hold(lock);
        seen.insert(std::this_thread::get_id());
      });
      EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& n) { return n == 1; }));
      EXPECT_LE(seen.size(), threads);
      if (threads == 1 && count > 0) {
        EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
      }
    }
  }
}

// Tasks 3 and 7 fail: whichever ends first, the caller is told of task 3.
TEST(ParallelForTest, RethrowsTheFailureOfTheLowestNumberedTask) {
  for (const std::size_t threads : {1, 2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    try {
      emu::parallel_for(12, threads, [](std::size_t i) {
        if (i == 7) throw std::runtime_error("task 7");
        if (i == 3) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          throw std::runtime_error("task 3");
        }
      });
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "task 3");
    }
  }
}

// Without VUHOST_THREADS, or with a value that is not a whole number from 1, a run uses the
// processors it may run on: the thread is held to two of them (to its one on a machine of one).
TEST(WorkerThreadsTest, TheEnvironmentOrTheProcessorsAllowedSetTheThreads) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  ASSERT_GE(CPU_COUNT(&before), 1);
  const auto allowed = static_cast<std::size_t>(std::min(CPU_COUNT(&before), 2));
  cpu_set_t held_set;
  CPU_ZERO(&held_set);
  for (std::size_t cpu = 0, held = 0; cpu < CPU_SETSIZE && held < allowed; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &held_set);
      ++held;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof held_set, &held_set), 0);
  struct Case {
    const char* given;    // null: not set
    std::size_t threads;  // 0: the processors allowed
  };
  const Case cases[] = {{nullptr, 0}, {"1", 1}, {"3", 3},  {"256", 256}, {"100000", 256},
                        {"0", 0},     {"", 0},  {"4x", 0}, {"-2", 0},    {"two", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("VUHOST_THREADS=") + (c.given ? c.given : "(not set)"));
    const vutest::ScopedThreadCount threads(c.given);
    EXPECT_EQ(emu::worker_threads(), c.threads == 0 ? allowed : c.threads);
  }
  EXPECT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

}  // namespace
