/*
 * Tests monitor_at's edge rules on two side-by-side monitors and the exact JSON shape of one
 * monitor record.
 */
#include "shell/commands/rules/window_types.h"

#include <gtest/gtest.h>

#include <vector>

namespace nurt::shell {
namespace {

TEST(MonitorAt, FindsTheMonitorWhoseAreaHoldsThePoint) {
  std::vector<MonitorInfo> monitors(2);
  monitors[0].name = "left";
  monitors[0].size = {1920, 1080};
  monitors[1].name = "right";
  // The right monitor spans x 1920 up to 3200 and y -200 up to 824, next to the left one's x 0 to
  // 1920 and y 0 to 1080.
  monitors[1].position = {1920, -200};
  monitors[1].size = {1280, 1024};
  auto name_at = [&](double x, double y) -> std::string {
    const MonitorInfo* m = monitor_at(monitors, x, y);
    return m ? *m->name : "none";
  };
  EXPECT_EQ(name_at(0, 0), "left");
  EXPECT_EQ(name_at(1919.5, 1079), "left");
  EXPECT_EQ(name_at(1920, 0), "right") << "the right and bottom edges belong to the next monitor";
  EXPECT_EQ(name_at(2000, -200), "right");
  // y -201 lies above the right monitor's top, and x 2000 is past the left monitor's width, so no
  // monitor holds the point.
  EXPECT_EQ(name_at(2000, -201), "none");
  // y 1080 is the left monitor's excluded bottom edge, and x 100 is left of the right monitor.
  EXPECT_EQ(name_at(100, 1080), "none");
  EXPECT_EQ(name_at(-1, 5), "none");
}

TEST(MonitorJson, HasTheFieldsPagesRead) {
  MonitorInfo m;
  m.position = {-10, 20};
  m.size = {800, 600};
  m.work_position = {-10, 48};
  m.work_size = {800, 572};
  m.scale_factor = 2;
  // The unset name must appear as null, and scale factor 2 compares as the double 2.0.
  EXPECT_EQ(to_json(m), (nlohmann::json{{"name", nullptr}, {"position", {{"x", -10}, {"y", 20}}},
                                        {"size", {{"width", 800}, {"height", 600}}},
                                        {"workArea", {{"position", {{"x", -10}, {"y", 48}}},
                                                      {"size", {{"width", 800}, {"height", 572}}}}},
                                        {"scaleFactor", 2.0}}));
}

}  // namespace
}  // namespace nurt::shell
