// Context creation that fails part-way must release everything it built before the failure,
// and a whole record releases its fields in the record's order. This program replaces the
// global allocation functions to count the heap blocks that are live on the calling thread,
// and to log the order in which they are released.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <new>
#include <optional>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "runtime/failure.h"

namespace {

thread_local long live_blocks = 0;
thread_local long blocks_allocated = 0;

// The blocks released on the thread that opened the log, in order. Fixed storage, for
// logging must not allocate.
std::array<const void*, 1 << 16> released_blocks;
std::size_t released_count = 0;
thread_local bool logging_releases = false;

void* counted_allocation(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  ++live_blocks;
  ++blocks_allocated;
  return p;
}

void counted_release(void* p) noexcept {
  if (p == nullptr) return;
  if (logging_releases && released_count < released_blocks.size()) released_blocks[released_count++] = p;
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

TEST_F(ContextRelease, AFinishedRecordReleasesWhatItOwnsInTheRecordsOrder) {
  const long before = live_blocks;
  {
    std::optional<shell::ApplicationContext> record = create_application_context(embedded_asset_table());
    // Creation leaves two fields absent, and the package holds no block of its own; each gets
    // one here, so that every field that can own something shows its place.
    record->reserved_bytes = std::vector<std::uint8_t>(64);
    record->package.name = std::string(64, 'n');
    record->extra_init_scripts = std::vector<std::string_view>{"a", "b"};
    // A block of each owning field, in the record's order; the icon owns nothing.
    const void* const owned[] = {
        record->configuration.app.windows.data(),
        record->assets.get(),
        record->reserved_bytes->data(),
        record->package.name.data(),
        record->command_authority.granted().begin()->second.data(),
        record->extra_init_scripts->data(),
    };

    released_count = 0;
    logging_releases = true;
    record.reset();
    logging_releases = false;
    ASSERT_LT(released_count, released_blocks.size());

    const void* const* first = released_blocks.data();
    const void* const* last = first + released_count;
    std::ptrdiff_t previous = -1;
    for (std::size_t field = 0; field < std::size(owned); ++field) {
      const std::ptrdiff_t at = std::find(first, last, owned[field]) - first;
      ASSERT_LT(at, static_cast<std::ptrdiff_t>(released_count)) << "field " << field << ": its block was not released";
      EXPECT_GT(at, previous) << "field " << field << " was released before the field ahead of it";
      previous = at;
    }
  }
  EXPECT_EQ(live_blocks, before);
}

}  // namespace
}  // namespace nurt::context
