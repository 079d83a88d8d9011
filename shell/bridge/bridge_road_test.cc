// The request road alone: a real authority, a registry of test groups in place of the
// application's, and this run's key.
#include "shell/bridge/bridge_road.h"

#include <gtest/gtest.h>

#include "shell/bridge/channel_store.h"

namespace nurt::shell {
namespace {

// The cases show that only this exact text counts as local: a port, a longer host or another
// scheme is treated as remote and loses the local grants.
constexpr std::string_view kLocal = "local://localhost";
constexpr std::string_view kRemote = "https://nurt.example";

// Granted to local pages in window "main".
constexpr std::string_view kGranted[] = {
    "plugin:app|name", "plugin:app|version", "plugin:app|identifier", "plugin:app|register_listener", "plugin:tray|new",
};

// Each kGranted command is granted for local execution in windows matching "main"; the "Main" case
// is refused, so that match is case sensitive.
CommandAuthority local_grants_in_main() {
  CommandAccessTables tables;
  for (std::string_view command : kGranted) {
    tables.granted[std::string(command)].push_back(CommandGrant{LocalExecution{}, {*GlobPattern::parse("main")}, {}, std::nullopt});
  }
  return build_command_authority({}, std::move(tables));
}

// Ignores payload and context and returns a copy of the captured value on each call, so one
// handler can answer any number of requests.
CommandHandler answers(nlohmann::json value) {
  return [value = std::move(value)](const nlohmann::json&, InvokeContext&) -> Result<nlohmann::json> { return value; };
}

// Shares its name with shell::BridgeRoad, hence the qualified road member below.
class BridgeRoad : public ::testing::Test {
 protected:
  // Only three of the five granted commands get handlers, and no "tray" group exists, so the cases
  // can tell a registry refusal from a table refusal.
  void SetUp() override {
    // A group "app" that knows three of its granted commands, no group "tray", and the channels.
    CommandGroup app("app");
    app.add("name", answers("Test"));
    app.add("version", answers("1.2.3"));
    app.add("identifier", answers("org.example.test"));
    ASSERT_TRUE(registry.register_group(std::move(app)).ok());
    ASSERT_TRUE(registry.register_group(channel_group(channels)).ok());
  }

  // Defaults give a well-formed request and one label serves as both window and web view, so each
  // test changes only the field it is about.
  BridgeOutcome send(std::string_view body, std::optional<std::string_view> origin, std::string_view window = "main",
                     std::string_view method = "POST", std::string_view host = "localhost",
                     std::string_view path = "/invoke") {
    return handle_bridge_request(road, {body, origin, window, window, method, host, path});
  }

  // Always carries this run's key and an empty payload object, so a case's outcome is decided by
  // origin, table and dispatch.
  BridgeOutcome call(std::string_view command, std::optional<std::string_view> origin, std::string_view window = "main") {
    std::string body = nlohmann::json{{"cmd", command}, {"payload", nlohmann::json::object()}, {"key", key}}.dump();
    return send(body, origin, window);
  }

  // Declaration order matters: key reads invoke_key, and road binds references to the four members
  // before it.
  const InvokeKey invoke_key = InvokeKey::generate();
  const std::string key{invoke_key.text()};
  const CommandAuthority authority = local_grants_in_main();
  ChannelStore channels;
  CommandRegistry registry;
  // The application has no own commands.
  const OwnCommandHandler own_commands = [](std::string_view, const nlohmann::json&, InvokeContext&) {
    return std::optional<Result<nlohmann::json>>();
  };
  const shell::BridgeRoad road{invoke_key, authority, registry, own_commands};
};

// Only the field matching kind is compared; the other is filler.
struct Case {
  const char* command;
  std::optional<std::string_view> origin;
  const char* window;
  BridgeOutcome::Kind kind;
  nlohmann::json answer;
  const char* refusal;
};

TEST_F(BridgeRoad, AnswersAndRefusesAsTheRoadSays) {
  using K = BridgeOutcome::Kind;
  // A local "hello" ends in "not found", so local own commands get past the permission step here;
  // from a remote page the same name, and an unserved "plugin:tray|new", are stopped by the table
  // first. "plugin" lacks the colon and counts as an own command.
  const Case cases[] = {
      // Granted local commands that the group serves.
      {"plugin:app|name", kLocal, "main", K::answer, "Test", ""},
      {"plugin:app|version", kLocal, "main", K::answer, "1.2.3", ""},
      {"plugin:app|identifier", kLocal, "main", K::answer, "org.example.test", ""},
      // Granted, but the group does not know the command, or the group does not exist.
      {"plugin:app|register_listener", kLocal, "main", K::refusal, nullptr, "Command register_listener not found"},
      {"plugin:tray|new", kLocal, "main", K::refusal, nullptr, "plugin tray not found"},
      // Not granted: the full name in the refusal.
      {"plugin:window|set_title", kLocal, "main", K::refusal, nullptr, "Command plugin:window|set_title not allowed by ACL"},
      {"plugin:tray|set_icon", kLocal, "main", K::refusal, nullptr, "Command plugin:tray|set_icon not allowed by ACL"},
      {"plugin:app|name", kLocal, "Main", K::refusal, nullptr, "Command plugin:app|name not allowed by ACL"},
      // Own commands of the application: none exist.
      {"hello", kLocal, "main", K::refusal, nullptr, "Command hello not found"},
      {"plugin", kLocal, "main", K::refusal, nullptr, "Command plugin not found"},
      // Remote pages and opaque or missing origins get no local grant, and own commands are
      // looked up like any other.
      {"plugin:app|name", kRemote, "main", K::refusal, nullptr, "Command plugin:app|name not allowed by ACL"},
      {"plugin:tray|new", kRemote, "main", K::refusal, nullptr, "Command plugin:tray|new not allowed by ACL"},
      {"hello", kRemote, "main", K::refusal, nullptr, "Command hello not allowed by ACL"},
      {"plugin:app|name", "null", "main", K::refusal, nullptr, "Command plugin:app|name not allowed by ACL"},
      {"plugin:app|name", std::nullopt, "main", K::refusal, nullptr, "Command plugin:app|name not allowed by ACL"},
      {"plugin:app|name", "local://localhost:8080", "main", K::refusal, nullptr, "Command plugin:app|name not allowed by ACL"},
      {"plugin:app|name", "local://localhost.evil", "main", K::refusal, nullptr, "Command plugin:app|name not allowed by ACL"},
      {"plugin:app|name", "http://localhost", "main", K::refusal, nullptr, "Command plugin:app|name not allowed by ACL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from " + std::string(c.origin.value_or("<none>")) + " in " + c.window);
    BridgeOutcome out = call(c.command, c.origin, c.window);
    // Stops at the first wrong kind and prints its refusal, since comparing value or text would
    // then mean nothing.
    ASSERT_EQ(out.kind, c.kind) << out.refusal;
    if (c.kind == K::answer) {
      EXPECT_EQ(out.value, c.answer);
    }
    if (c.kind == K::refusal) {
      EXPECT_EQ(out.refusal, c.refusal);
    }
  }
}

// A wrong key of the right length, no key, a 19-character prefix of the real key and an empty key:
// each is dropped at the key step with exactly one stderr line.
TEST_F(BridgeRoad, AWrongOrMissingKeyGetsNoAnswerAndOneLineWithoutEitherKey) {
  const std::string forged = "0123456789abcdefghij";
  const std::string bodies[] = {
      nlohmann::json{{"cmd", "plugin:app|name"}, {"key", forged}}.dump(),
      nlohmann::json{{"cmd", "plugin:app|name"}}.dump(),
      nlohmann::json{{"cmd", "plugin:app|name"}, {"key", key.substr(0, 19)}}.dump(),
      nlohmann::json{{"cmd", "hello"}, {"key", ""}}.dump(),
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    ::testing::internal::CaptureStderr();
    BridgeOutcome out = send(body, kLocal);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.kind, BridgeOutcome::Kind::no_answer);
    EXPECT_EQ(err, "bridge: dropped a request whose invoke key does not match this run's key\n");
    EXPECT_EQ(err.find(key), std::string::npos);
    EXPECT_EQ(err.find(forged), std::string::npos);
  }
}

// The first body is not JSON, so no key is ever read; the next three carry the right key and fail
// on method, host or path, and the last shows the same body answered with the defaults.
TEST_F(BridgeRoad, MalformedRequestsAreRefusedBeforeTheKeyIsLookedAt) {
  EXPECT_EQ(send("{", kLocal).refusal, "invalid bridge request: the body is not valid JSON");
  std::string body = nlohmann::json{{"cmd", "plugin:app|name"}, {"key", key}}.dump();
  EXPECT_EQ(send(body, kLocal, "main", "GET").refusal, "invalid bridge request: the method must be POST");
  EXPECT_EQ(send(body, kLocal, "main", "POST", "evil").refusal, "invalid bridge request: unknown address");
  EXPECT_EQ(send(body, kLocal, "main", "POST", "localhost", "/").refusal, "invalid bridge request: unknown address");
  EXPECT_EQ(send(body, kLocal).value, "Test");
}

// Fetch skips the table, so only the store's owner check decides; the remote attempt gets the same
// text as a closed channel and leaves the queue untouched for the local owner.
TEST_F(BridgeRoad, ChannelFetchSkipsTheTableButServesOnlyTheChannelsOwner) {
  std::uint32_t id = channels.open("main", PageOrigin::local());
  ASSERT_TRUE(channels.send(id, {{"progress", 40}}));
  auto fetch = [&](std::uint32_t channel, std::optional<std::string_view> origin) {
    return send(nlohmann::json{{"cmd", "plugin:__channel__|fetch"}, {"payload", {{"id", channel}}}, {"key", key}}.dump(),
                origin);
  };
  BridgeOutcome remote = fetch(id, kRemote);
  EXPECT_EQ(remote.refusal, "channel " + std::to_string(id) + " not found");
  BridgeOutcome local = fetch(id, kLocal);
  ASSERT_EQ(local.kind, BridgeOutcome::Kind::answer) << local.refusal;
  EXPECT_EQ(local.value, nlohmann::json::parse(R"([{"progress":40}])"));
  // An until_closed channel outlives a take with its queue emptied, so the second fetch answers an
  // empty array.
  EXPECT_EQ(fetch(id, kLocal).value, nlohmann::json::array());
  channels.close(id);
  EXPECT_EQ(fetch(id, kLocal).refusal, "channel " + std::to_string(id) + " not found");
  // A string id fails the handler's own payload check.
  BridgeOutcome bad = send(nlohmann::json{{"cmd", "plugin:__channel__|fetch"}, {"payload", {{"id", "x"}}}, {"key", key}}.dump(), kLocal);
  EXPECT_EQ(bad.refusal, "channel fetch takes {\"id\": <channel id>}");
}

TEST_F(BridgeRoad, AThousandRequestsOneAfterAnotherAreEachAnswered) {
  std::string body = nlohmann::json{{"cmd", "plugin:app|version"}, {"key", key}}.dump();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(send(body, kLocal).value, "1.2.3");
}

}  // namespace
}  // namespace nurt::shell
