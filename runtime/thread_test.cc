#include "runtime/thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>

#include "runtime/thread_identity.h"

// g++ 12 with optimisation takes the move of the value alternative in join()'s return, inlined
// into a test whose thread only ever stores the abnormal end, for a read of an uninitialized
// int: the variant's index rules that branch out, which the warning does not follow. Only
// that compiler, and only here, where a thread's function never returns its value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace nurt::runtime {
namespace {

std::string kernel_name_of_this_thread() {
  std::ifstream comm("/proc/self/task/" + std::to_string(current_thread_id()) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

TEST(Thread, RunsOnceWithItsNameAndGivesBackTheValue) {
  struct Seen {
    std::string kernel_name;
    std::string runtime_name;
    std::size_t stack_size = 0;
  };
  auto handle = spawn_thread("a name longer than fifteen bytes", 4 << 20, [] {
    Seen seen;
    seen.kernel_name = kernel_name_of_this_thread();
    seen.runtime_name = std::string(current_thread_name());
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &seen.stack_size);
    pthread_attr_destroy(&attributes);
    return seen;
  });
  ASSERT_TRUE(handle);
  auto outcome = std::move(*handle).join();
  ASSERT_TRUE(outcome);
  ASSERT_FALSE(outcome->ended_abnormally());
  Seen seen = std::move(*outcome).value();
  EXPECT_EQ(seen.kernel_name, "a name longer t");
  EXPECT_EQ(seen.runtime_name, "a name longer than fifteen bytes");
  EXPECT_EQ(seen.stack_size, std::size_t{4} << 20);
}

TEST(Thread, KernelNameIsCutAtACharacterBoundary) {
  // "é" is two bytes, the fifteenth and the sixteenth: it goes whole.
  auto handle = spawn_thread("abcdefghijklmné-and-more", 1 << 20, [] { return kernel_name_of_this_thread(); });
  ASSERT_TRUE(handle);
  auto outcome = std::move(*handle).join();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(std::move(*outcome).value(), "abcdefghijklmn");
}

TEST(Thread, FailureGivesTheAbnormalEndMarkWithThePayload) {
  auto released = std::make_shared<int>(0);
  std::weak_ptr<int> watch = released;
  testing::internal::CaptureStderr();
  auto handle = spawn_thread("failing thread", 1 << 20, [owned = std::move(released)]() -> int {
    raise_failure("it broke on the thread");
  });
  ASSERT_TRUE(handle);
  auto outcome = std::move(*handle).join();
  std::string report = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->ended_abnormally());
  EXPECT_EQ(outcome->abnormal_end().failure.message(), "it broke on the thread");
  EXPECT_NE(report.find("\nthread 'failing thread' ("), std::string::npos) << report;
  EXPECT_TRUE(watch.expired()) << "what the function captured is released on the thread";
}

TEST(Thread, FunctionWithoutAValueGivesOk) {
  int runs = 0;
  auto handle = spawn_thread("counting", 1 << 20, [&runs] { ++runs; });
  ASSERT_TRUE(handle);
  auto outcome = std::move(*handle).join();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(std::move(*outcome).value(), Ok{});
  EXPECT_EQ(runs, 1);
}

TEST(Thread, StartThatTheSystemRefusesReleasesTheFunction) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  bool ran = false;
  // Smaller than any stack the system accepts.
  auto handle = spawn_thread("never runs", 1, [&ran, owned = std::move(captured)] { ran = true; });
  ASSERT_FALSE(handle);
  EXPECT_EQ(handle.error().diagnostic(), "InvalidInput { errno: 22, \"Invalid argument\" }");
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(ran);
}

TEST(Thread, JoinThatTheSystemRefusesIsAnError) {
  // A thread cannot wait for itself: its own handle goes to the thread.
  std::promise<JoinHandle<Ok>> handle_for_thread;
  auto seen = std::make_shared<std::promise<std::string>>();
  auto handle = spawn_thread("joins itself", 1 << 20, [own = handle_for_thread.get_future(), seen]() mutable {
    auto outcome = own.get().join();
    seen->set_value(outcome ? "joined" : outcome.error().diagnostic());
  });
  ASSERT_TRUE(handle);
  handle_for_thread.set_value(std::move(*handle));
  EXPECT_EQ(seen->get_future().get(), "Deadlock { errno: 35, \"Resource deadlock avoided\" }");
}

}  // namespace
}  // namespace nurt::runtime
