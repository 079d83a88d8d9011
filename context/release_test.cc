// Context creation that fails part-way must release everything it built before the failure.
// This program replaces the global allocation functions to count the heap blocks that are
// live on the calling thread, and compares the count before and after a failed creation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "runtime/failure.h"

namespace {

thread_local long live_blocks = 0;
thread_local long blocks_allocated = 0;

void* counted_allocation(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  ++live_blocks;
  ++blocks_allocated;
  return p;
}

void counted_release(void* p) noexcept {
  if (p == nullptr) return;
  --live_blocks;
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_allocation(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { counted_release(p); }
void operator delete[](void* p) noexcept { counted_release(p); }
void operator delete(void* p, std::size_t) noexcept { counted_release(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_release(p); }

namespace nurt::context {
namespace {

class ContextRelease : public testing::Test {
 protected:
  // A first creation sets up what lives for the whole process (the account page text and
  // the like), so that the counts see only what creation itself owns.
  static void SetUpTestSuite() {
    shell::ApplicationContext warm_up = create_application_context(embedded_asset_table());
  }
};

TEST_F(ContextRelease, TheCounterSeesALeak) {
  const long before = live_blocks;
  int* leaked = new int(1);
  EXPECT_EQ(live_blocks, before + 1);
  delete leaked;
  EXPECT_EQ(live_blocks, before);
}

struct FailedCreation {
  bool failed = false;
  long live_difference = 0;   // heap blocks live after minus live before
  long blocks_allocated = 0;  // during the attempt
  std::string report;
};

FailedCreation create_failing_at_grant(std::size_t grant_number) {
  ContextTexts texts;
  texts.grant_pattern = GrantPatternOverride{grant_number, "[main"};
  FailedCreation out;
  testing::internal::CaptureStderr();
  const long live_before = live_blocks;
  const long allocated_before = blocks_allocated;
  try {
    shell::ApplicationContext context = create_application_context_from(embedded_asset_table(), texts);
  } catch (const runtime::Failure&) {
    out.failed = true;
  }
  out.live_difference = live_blocks - live_before;
  out.blocks_allocated = blocks_allocated - allocated_before;
  out.report = testing::internal::GetCapturedStderr();
  return out;
}

TEST_F(ContextRelease, AFailedGrantPatternReleasesEverythingBuiltBeforeIt) {
  FailedCreation at_50 = create_failing_at_grant(50);
  ASSERT_TRUE(at_50.failed) << "creation must not return a record";
  EXPECT_NE(at_50.report.find("a required result was an error: GlobError { \"unterminated character class at byte 0 "
                              "of the pattern \\\"[main\\\"\" }"),
            std::string::npos)
      << at_50.report;
  EXPECT_NE(at_50.report.find("runtime/failure.h:"), std::string::npos) << at_50.report;
  EXPECT_EQ(at_50.live_difference, 0) << at_50.live_difference << " heap blocks outlived the failure";

  // The failure comes where it was put: the later the grant, the more was built before it,
  // and all of it is released whichever grant fails.
  FailedCreation at_1 = create_failing_at_grant(1);
  FailedCreation at_92 = create_failing_at_grant(92);
  ASSERT_TRUE(at_1.failed);
  ASSERT_TRUE(at_92.failed);
  EXPECT_GT(at_1.blocks_allocated, 300) << "configuration, package and catalogue come first";
  EXPECT_LT(at_1.blocks_allocated, at_50.blocks_allocated);
  EXPECT_LT(at_50.blocks_allocated, at_92.blocks_allocated);
  EXPECT_EQ(at_1.live_difference, 0);
  EXPECT_EQ(at_92.live_difference, 0);
}

TEST_F(ContextRelease, TheAssetTableAllocatesNothingAndItsProviderIsOneBlock) {
  const long allocated_before = blocks_allocated;
  const shell::AssetTable table = embedded_asset_table();
  shell::AssetTable copy = table;
  EXPECT_EQ(blocks_allocated, allocated_before) << "the table is views of constant data";

  const long live_before = live_blocks;
  {
    std::unique_ptr<shell::AssetProvider> provider = make_asset_provider(std::move(copy));
    EXPECT_EQ(blocks_allocated, allocated_before + 1);
    EXPECT_EQ(live_blocks, live_before + 1);
  }
  EXPECT_EQ(live_blocks, live_before);
}

TEST_F(ContextRelease, AFinishedRecordReleasesWhatItOwns) {
  const long before = live_blocks;
  { shell::ApplicationContext context = create_application_context(embedded_asset_table()); }
  EXPECT_EQ(live_blocks, before);
}

}  // namespace
}  // namespace nurt::context
