// The run operation's build steps, the first start and the end of the loop, on a fake backend.
#include "shell/app/application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "runtime/failure.h"
#include "runtime/thread_identity.h"
#include "shell/app/run.h"
#include "shell/testing/fake_backend.h"
#include "shell/testing/test_context.h"

namespace nurt::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::FakeBackend;

class ApplicationRun : public ::testing::Test {
 protected:
  // Each test records its own thread as the main thread, because building on any other thread
  // raises an unrecovered failure, as the off-thread test shows.
  void SetUp() override { runtime::record_main_thread(); }

  // Builds on a fake backend; `fake` and `assets` stay valid while `app` lives.
  std::unique_ptr<Application> build(Builder builder, testing::TestContext t) {
    auto backend = std::make_unique<FakeBackend>();
    // The raw pointer is taken before ownership moves into the application, so a test can read
    // what the fake recorded for as long as `app` lives.
    fake = backend.get();
    // The assets pointer is copied out before `t.context` is moved into the build.
    assets = t.assets;
    Result<std::unique_ptr<Application>> built = Application::build(std::move(backend), std::move(builder), std::move(t.context));
    EXPECT_TRUE(built.ok());
    // On a failed build this returns null, after the expectation above has already marked the test
    // failed.
    return built.ok() ? std::move(built).value() : nullptr;
  }

  // Runs the loop and returns the failure's message, or nothing when the loop ended normally.
  static std::optional<std::string> run_loop(Application& app) {
    // Only `runtime::Failure` is turned into a message; any other exception leaves the test as an
    // error.
    try {
      app.run_loop();
    } catch (const runtime::Failure& f) {
      return f.message();
    }
    return std::nullopt;
  }

  FakeBackend* fake = nullptr;
  testing::MemoryAssets* assets = nullptr;
};

// The hook copies the fake's call list and the provider's setup count at the moment it runs. Those
// copies show the order: window, then web view, then asset setup, then the hook.
TEST_F(ApplicationRun, FirstStartCreatesWindowThenWebViewThenSetsUpAssetsThenCallsTheHookOnce) {
  int hook_calls = 0;
  std::vector<std::string> seen_by_hook;
  int setup_calls_at_hook = -1;
  Builder builder = default_builder();
  std::string key(builder.invoke_key().text());
  builder.set_setup([&](Application&) -> Status {
    ++hook_calls;
    seen_by_hook = fake->calls;
    setup_calls_at_hook = assets->setup_calls;
    return Ok{};
  });
  std::unique_ptr<Application> app = build(std::move(builder), testing::make_test_context());
  // Building only opens the backend; windows are made at the first start, inside the loop.
  EXPECT_THAT(fake->calls, ElementsAre("open"));
  EXPECT_EQ(run_loop(*app), std::nullopt);

  EXPECT_EQ(hook_calls, 1);
  EXPECT_THAT(seen_by_hook, ElementsAre("open", "window:main", "webview:main"));
  EXPECT_EQ(setup_calls_at_hook, 1);
  ASSERT_EQ(fake->webviews.size(), 1u);
  const testing::CreatedWebView& view = fake->webviews[0];
  EXPECT_EQ(view.address, "local://localhost/index.html");
  EXPECT_EQ(view.identifier, "org.example.test");
  ASSERT_EQ(view.init_scripts.size(), 1u);
  // The bridge init script is expected to pass this run's invoke key as a quoted string argument,
  // so the page receives the key of this builder.
  EXPECT_THAT(view.init_scripts[0], HasSubstr("(\"" + key + "\");"));
  EXPECT_THAT(view.init_scripts[0], HasSubstr("__shell__"));
}

// "later" has the create flag off and is skipped; "remote" is created after "main". Its extra
// script comes after the bridge script, at index 1.
TEST_F(ApplicationRun, OnlyWindowsWithTheCreateFlagAreMadeAndExtraScriptsFollowTheBridge) {
  testing::TestContext t = testing::make_test_context();
  WindowDescription later;
  later.label = "later";
  later.create = false;
  later.url = ExternalAddress{*Url::parse("https://example.org/x")};
  t.context.configuration.app.windows.push_back(later);
  WindowDescription remote;
  remote.label = "remote";
  remote.url = ExternalAddress{*Url::parse("https://example.org/account")};
  t.context.configuration.app.windows.push_back(remote);
  t.context.extra_init_scripts = std::vector<std::string_view>{"window.extra = 1;"};

  std::unique_ptr<Application> app = build(default_builder(), std::move(t));
  EXPECT_EQ(run_loop(*app), std::nullopt);
  EXPECT_THAT(fake->calls, ElementsAre("open", "window:main", "webview:main", "window:remote", "webview:remote"));
  ASSERT_EQ(fake->webviews.size(), 2u);
  EXPECT_EQ(fake->webviews[1].address, "https://example.org/account");
  ASSERT_EQ(fake->webviews[1].init_scripts.size(), 2u);
  EXPECT_EQ(fake->webviews[1].init_scripts[1], "window.extra = 1;");
  // The labels list follows creation order and leaves out windows that were never made.
  EXPECT_THAT(app->window_labels(), ElementsAre("main", "remote"));
}

TEST_F(ApplicationRun, ACreationFailureStopsTheSetupWithTheReadableMessageAndNoHook) {
  struct FailCase {
    const char* name;
    bool window;
  };
  // The same failure is injected once at window creation and once at web view creation.
  for (FailCase c : {FailCase{"window", true}, FailCase{"web view", false}}) {
    SCOPED_TRACE(c.name);
    bool hook_called = false;
    Builder builder = default_builder();
    builder.set_setup([&](Application&) -> Status {
      hook_called = true;
      return Ok{};
    });
    // The backend is configured before the build, so this test calls `Application::build` directly
    // instead of using the fixture helper.
    auto backend = std::make_unique<FakeBackend>();
    FakeBackend* f = backend.get();
    (c.window ? f->window_error : f->webview_error) = Error("Creation", "the toolkit said no");
    testing::TestContext t = testing::make_test_context();
    testing::MemoryAssets* a = t.assets;
    auto app = Application::build(std::move(backend), std::move(builder), std::move(t.context));
    ASSERT_TRUE(app.ok());
    ::testing::internal::CaptureStderr();
    std::optional<std::string> failure = run_loop(**app);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The message is "Failed to setup app: " followed by the backend error's message, and the same
    // text is also written to stderr with a newline.
    EXPECT_EQ(failure, "Failed to setup app: the toolkit said no");
    EXPECT_THAT(err, HasSubstr("Failed to setup app: the toolkit said no\n"));
    EXPECT_FALSE(hook_called);
    // Asset setup comes after window creation, so a creation failure keeps it at zero calls, as
    // well as stopping the hook.
    EXPECT_EQ(a->setup_calls, 0);
  }
}

// A 2 by 3 icon needs 2 * 3 * 4 = 24 RGBA bytes, but only 16 are given, so creating the window
// fails and the fake records no window.
TEST_F(ApplicationRun, AnInvalidDefaultIconIsAWindowCreationFailure) {
  static const std::uint8_t pixels[16] = {};
  testing::TestContext t = testing::make_test_context();
  t.context.default_window_icon = IconImage{pixels, 2, 3};
  std::unique_ptr<Application> app = build(default_builder(), std::move(t));
  ::testing::internal::CaptureStderr();
  std::optional<std::string> failure = run_loop(*app);
  (void)::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(failure.has_value());
  EXPECT_THAT(*failure, HasSubstr("Failed to setup app: "));
  EXPECT_TRUE(fake->windows.empty());
}

TEST_F(ApplicationRun, AValidIconReachesTheWindow) {
  static const std::uint8_t pixels[2 * 2 * 4] = {};
  testing::TestContext t = testing::make_test_context();
  t.context.default_window_icon = IconImage{pixels, 2, 2};
  std::unique_ptr<Application> app = build(default_builder(), std::move(t));
  EXPECT_EQ(run_loop(*app), std::nullopt);
  ASSERT_EQ(fake->windows.size(), 1u);
  ASSERT_NE(fake->windows[0].icon, nullptr);
  // Comparing data pointers shows that the window's icon refers to the caller's own pixel buffer.
  EXPECT_EQ(fake->windows[0].icon->rgba.data(), pixels);
}

TEST_F(ApplicationRun, AHookErrorIsASetupFailure) {
  Builder builder = default_builder();
  builder.set_setup([](Application&) -> Status { return Error("Hook", "no database"); });
  std::unique_ptr<Application> app = build(std::move(builder), testing::make_test_context());
  ::testing::internal::CaptureStderr();
  std::optional<std::string> failure = run_loop(*app);
  (void)::testing::internal::GetCapturedStderr();
  // A hook error gets two prefixes: the setup-failure one and one that names the setup hook.
  EXPECT_EQ(failure, "Failed to setup app: error encountered during setup hook: no database");
}

TEST_F(ApplicationRun, TheLastWindowGoneQuitsTheLoop) {
  std::unique_ptr<Application> app = build(default_builder(), testing::make_test_context());
  // `events` runs inside the loop after the first start; quit must not happen before the last
  // window is destroyed.
  fake->events = [&](BackendDelegate& d) {
    EXPECT_FALSE(fake->quit_called);
    d.on_window_destroyed("main");
  };
  EXPECT_EQ(run_loop(*app), std::nullopt);
  EXPECT_TRUE(fake->quit_called);
  EXPECT_TRUE(app->window_labels().empty());
}

// A window that goes takes its page's listeners with it, then its menus; only then, when it
// was the last, does the loop end.
TEST_F(ApplicationRun, AWindowThatGoesLosesItsListenersThenItsMenusAndTheLastEndsTheLoop) {
  testing::TestContext t = testing::make_test_context();
  WindowDescription side;
  side.label = "side";
  side.url = AppPath{"index.html"};
  t.context.configuration.app.windows.push_back(side);
  std::unique_ptr<Application> app = build(default_builder(), std::move(t));
  // On window destruction, the event group reacts before the menu group, following registration
  // order.
  EXPECT_THAT(app->backend_events().window_destroyed.names(), ElementsAre("event", "menu"));

  CommandState& state = app->command_state();
  // Gives a webview of the given label one listener, a window menu and a popup menu.
  auto place = [&](const std::string& label) {
    (void)state.events.listen("note", EventTarget::any(), label, label, 1);
    state.menus.window_menus.insert_or_assign(label, std::make_shared<MenuNode>(MenuKind::menu));
    state.menus.popups.insert_or_assign(label, std::make_shared<MenuNode>(MenuKind::menu));
  };
  struct Seen {
    std::size_t listeners, window_menus, popups, windows;
  };
  std::optional<Seen> at_quit;
  // The snapshot is taken at the moment quit is requested, proving the listeners, menus and labels
  // were cleared before the loop was told to end.
  fake->on_quit = [&] {
    at_quit = Seen{state.events.size(), state.menus.window_menus.size(), state.menus.popups.size(),
                   app->window_labels().size()};
  };
  fake->events = [&](BackendDelegate& d) {
    place("main");
    place("side");
    d.on_window_destroyed("main");
    EXPECT_FALSE(fake->quit_called);
    // Destroying "main" removes only its listener; the one placed for "side" stays routable.
    EXPECT_EQ(state.events.size(), 1u);
    EXPECT_EQ(state.events.route("note", EventTarget::any()).at(0).webview, "side");
    EXPECT_FALSE(state.menus.window_menus.contains("main"));
    EXPECT_FALSE(state.menus.popups.contains("main"));
    EXPECT_TRUE(state.menus.window_menus.contains("side"));
    d.on_window_destroyed("side");
  };
  EXPECT_EQ(run_loop(*app), std::nullopt);
  ASSERT_TRUE(at_quit.has_value());
  EXPECT_EQ(at_quit->listeners, 0u);
  EXPECT_EQ(at_quit->window_menus, 0u);
  EXPECT_EQ(at_quit->popups, 0u);
  EXPECT_EQ(at_quit->windows, 0u);
  // Quit is the last backend call recorded.
  EXPECT_EQ(fake->calls.back(), "quit");
}

// The other reports reach the groups that follow them: a window's events and menu activations
// become events for the page, and a new document drops the old page's listeners.
TEST_F(ApplicationRun, EachReportReachesTheGroupsThatFollowIt) {
  std::unique_ptr<Application> app = build(default_builder(), testing::make_test_context());
  const BackendEvents& events = app->backend_events();
  EXPECT_THAT(events.window_event.names(), ElementsAre("event"));
  EXPECT_THAT(events.page_committed.names(), ElementsAre("event"));
  EXPECT_THAT(events.menu_activated.names(), ElementsAre("menu"));

  CommandState& state = app->command_state();
  fake->events = [&](BackendDelegate& d) {
    (void)state.events.listen("window:focus", EventTarget::any(), "main", "main", 1);
    (void)state.events.listen("menu:activated", EventTarget::any(), "main", "main", 2);
    auto bar = std::make_shared<MenuNode>(MenuKind::menu);
    auto item = std::make_shared<MenuNode>(MenuKind::item);
    // The rid 7 given here is what `on_menu_activated("main", 7)` looks up in main's window menu
    // to find the item whose id is "seven".
    item->rid = 7;
    item->id = "seven";
    const std::shared_ptr<MenuNode> items[] = {item};
    ASSERT_TRUE(insert_items(*bar, items, 0).ok());
    state.menus.window_menus.insert_or_assign("main", bar);

    d.on_window_event("main", WindowEvent{WindowEvent::Kind::focused, {}, {}});
    d.on_menu_activated("main", 7);
    ASSERT_EQ(fake->scripts.size(), 2u);
    // Each event's script is expected to name only the listener registered for that event.
    EXPECT_THAT(fake->scripts[0].second, HasSubstr("\"event\":\"window:focus\",\"listeners\":[[1,1]]"));
    EXPECT_THAT(fake->scripts[1].second, HasSubstr("\"event\":\"menu:activated\",\"listeners\":[[2,2]]"));
    EXPECT_THAT(fake->scripts[1].second, HasSubstr("\"id\":\"seven\""));
    d.on_page_committed("main");
    // A committed page in "main" drops every listener that webview held, leaving none.
    EXPECT_EQ(state.events.size(), 0u);
  };
  EXPECT_EQ(run_loop(*app), std::nullopt);
}

// The open error is returned unchanged, and no application is built.
TEST_F(ApplicationRun, ABackendThatCannotOpenIsABuildError) {
  auto backend = std::make_unique<FakeBackend>();
  backend->open_error = Error("EventLoopCreation", "no display");
  auto app = Application::build(std::move(backend), default_builder(), testing::make_test_context().context);
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error(), Error("EventLoopCreation", "no display"));
}

// The build runs on a thread other than the recorded main thread, and stderr is captured there to
// keep the failure's output out of the test log.
TEST_F(ApplicationRun, BuildingOffTheMainThreadIsAnUnrecoveredFailure) {
  std::optional<std::string> failure;
  std::thread other([&] {
    ::testing::internal::CaptureStderr();
    try {
      (void)Application::build(std::make_unique<FakeBackend>(), default_builder(), testing::make_test_context().context);
    } catch (const runtime::Failure& f) {
      failure = f.message();
    }
    (void)::testing::internal::GetCapturedStderr();
  });
  other.join();
  EXPECT_EQ(failure, "the event loop cannot be created outside the main thread");
}

TEST_F(ApplicationRun, LocalRequestsAreServedFromTheProviderWithTheirType) {
  std::unique_ptr<Application> app = build(default_builder(), testing::make_test_context());
  // The delegate the fake received is the application itself, so local requests can be sent
  // without running the loop.
  BackendDelegate* d = fake->delegate;
  SchemeResponse page = d->on_local_request("localhost", "/index.html");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(std::string(page.body.begin(), page.body.end()), "<!doctype html><title>index</title>");
  // Only the host "localhost" is served from the provider; any other host gets 404.
  EXPECT_EQ(d->on_local_request("otherhost", "/index.html").status, 404);
}

using ApplicationRunDeathTest = ApplicationRun;

// `run_on` ends the process, so it runs in a death-test child. Exit code 0 comes from the run
// operation, while 3 or 4 would mean it returned.
TEST_F(ApplicationRunDeathTest, ClosingTheOnlyWindowEndsTheProcessWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        runtime::record_main_thread();
        auto backend = std::make_unique<FakeBackend>();
        backend->events = [](BackendDelegate& d) { d.on_window_destroyed("main"); };
        Status s = run_on(std::move(backend), default_builder(), testing::make_test_context().context);
        // Not reached: the run operation ends the process once its loop has run.
        std::exit(s.ok() ? 3 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

// `on_quit` prints the fake's call list to stderr, and the regex expects instance registration
// after "open" and before the first window.
TEST_F(ApplicationRunDeathTest, TheInstanceIsClaimedAfterTheBuildAndBeforeTheFirstStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        runtime::record_main_thread();
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend* recorded = backend.get();
        backend->events = [](BackendDelegate& d) { d.on_window_destroyed("main"); };
        backend->on_quit = [recorded] {
          std::string calls;
          // Each call is followed by a space, which is why the expected pattern ends with "quit "
          // before the bracket.
          for (const std::string& call : recorded->calls) calls += call + ' ';
          std::fprintf(stderr, "[%s]\n", calls.c_str());
        };
        (void)run_on(std::move(backend), default_builder(), testing::make_test_context().context);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "\\[open register:org.example.test window:main webview:main quit \\]");
}

// With another instance reported, instance registration fails, so the run returns success before
// any first start.
TEST_F(ApplicationRun, WhenAnotherInstanceRunsTheRunReturnsSuccessWithoutAFirstStart) {
  auto backend = std::make_unique<FakeBackend>();
  backend->another_instance = true;
  std::vector<std::string> calls;
  // `at_end` copies the fake's calls into the test's own vector, because the fake belongs to the
  // run and no longer exists when `run_on` returns.
  backend->at_end = [&calls](const FakeBackend& f) { calls = f.calls; };
  int hook_calls = 0;
  Builder builder = default_builder();
  builder.set_setup([&hook_calls](Application&) -> Status {
    ++hook_calls;
    return Ok{};
  });
  Status s = run_on(std::move(backend), std::move(builder), testing::make_test_context().context);
  EXPECT_TRUE(s.ok());
  // Gone by the time the run returned, with nothing made.
  EXPECT_THAT(calls, ElementsAre("open", "register:org.example.test"));
  EXPECT_EQ(hook_calls, 0);
}

}  // namespace
}  // namespace nurt::shell
