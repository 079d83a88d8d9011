#include "shell/links/new_window_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nurt::shell {
namespace {

using Verdict = NewWindowRule::Verdict;
using std::chrono::milliseconds;

struct Case {
  std::string_view address;
  std::string_view method;
  Verdict expected;
};

const Case kCases[] = {
    // What leaves, exactly as asked for.
    {"https://nurt.app/help", "GET", Verdict::open},
    {"http://nurt.app/", "GET", Verdict::open},
    {"https://nurt.app:8443/a/b?c=1&d=%20#top", "GET", Verdict::open},
    {"https://[2001:db8::1]/", "GET", Verdict::open},
    {"HTTPS://nurt.app/help", "GET", Verdict::open},
    {"https://nurt.app/%7Euser", "GET", Verdict::open},
    // Not a GET: a form posted to a new window, or a request with no method.
    {"https://nurt.app/form", "POST", Verdict::refuse_method},
    {"https://nurt.app/form", "PUT", Verdict::refuse_method},
    {"https://nurt.app/help", "get", Verdict::refuse_method},
    {"https://nurt.app/help", "", Verdict::refuse_method},
    {"file:///etc/passwd", "", Verdict::refuse_method},
    // Every other scheme, in any case.
    {"file:///etc/passwd", "GET", Verdict::refuse_address},
    {"FILE:///etc/passwd", "GET", Verdict::refuse_address},
    {"file://localhost/etc/passwd", "GET", Verdict::refuse_address},
    {"data:text/html,<script>alert(1)</script>", "GET", Verdict::refuse_address},
    {"data:text/html;base64,PHNjcmlwdD4=", "GET", Verdict::refuse_address},
    {"blob:https://nurt.app/4a8c6bd4-2f47-4a45-9f0e-4c2b58c2a6a5", "GET", Verdict::refuse_address},
    {"javascript:alert(1)", "GET", Verdict::refuse_address},
    {"JavaScript:alert(1)", "GET", Verdict::refuse_address},
    {"local://localhost/index.html", "GET", Verdict::refuse_address},
    {"bridge://localhost/plugin:app%7Cversion", "GET", Verdict::refuse_address},
    {"nurt-custom://anything/", "GET", Verdict::refuse_address},
    {"ftp://nurt.app/file", "GET", Verdict::refuse_address},
    {"mailto:help@nurt.app", "GET", Verdict::refuse_address},
    {"httpx://nurt.app/", "GET", Verdict::refuse_address},
    // White space and control characters, which a looser parser would drop.
    {" https://nurt.app/", "GET", Verdict::refuse_address},
    {"https://nurt.app/\n", "GET", Verdict::refuse_address},
    {"\tjavascript:alert(1)", "GET", Verdict::refuse_address},
    {"java\tscript:alert(1)", "GET", Verdict::refuse_address},
    {" file:///etc/passwd", "GET", Verdict::refuse_address},
    {"https://nurt.app/a b", "GET", Verdict::refuse_address},
    {std::string_view("https://nurt.app/\0.html", 23), "GET", Verdict::refuse_address},
    // No host, or no authority at all.
    {"https:///help", "GET", Verdict::refuse_address},
    {"https:nurt.app/help", "GET", Verdict::refuse_address},
    {"http://:80/", "GET", Verdict::refuse_address},
    {"//nurt.app/help", "GET", Verdict::refuse_address},
    {"/help", "GET", Verdict::refuse_address},
    {"", "GET", Verdict::refuse_address},
    // User information, which can make one host look like another.
    {"https://user:secret@nurt.app/", "GET", Verdict::refuse_address},
    {"https://nurt.app@evil.example/", "GET", Verdict::refuse_address},
    {"https://@nurt.app/", "GET", Verdict::refuse_address},
    {"https://a@b@nurt.app/", "GET", Verdict::refuse_address},
    // Escapes the record cannot hold as written.
    {"https://nurt.app/%zz", "GET", Verdict::refuse_address},
    {"https://nurt.app%2Fevil.example/", "GET", Verdict::refuse_address},
    {"http://%31%32%37.0.0.1/", "GET", Verdict::refuse_address},
    // This machine and the networks beside it, which a page could not reach from the browser
    // itself: loopback, private, link-local, shared and unspecified addresses.
    {"http://127.0.0.1:631/admin/", "GET", Verdict::refuse_local_host},
    {"http://127.255.255.254/", "GET", Verdict::refuse_local_host},
    {"http://192.168.1.1/", "GET", Verdict::refuse_local_host},
    {"http://10.0.0.1/", "GET", Verdict::refuse_local_host},
    {"http://172.16.0.1/", "GET", Verdict::refuse_local_host},
    {"http://172.31.255.255/", "GET", Verdict::refuse_local_host},
    {"http://169.254.169.254/latest/meta-data/", "GET", Verdict::refuse_local_host},
    {"http://100.64.0.1/", "GET", Verdict::refuse_local_host},
    {"http://100.127.255.255/", "GET", Verdict::refuse_local_host},
    {"http://0.0.0.0:8080/", "GET", Verdict::refuse_local_host},
    {"http://[::1]/", "GET", Verdict::refuse_local_host},
    {"http://[0:0:0:0:0:0:0:1]/", "GET", Verdict::refuse_local_host},
    {"http://[::]/", "GET", Verdict::refuse_local_host},
    {"http://[fe80::1]/", "GET", Verdict::refuse_local_host},
    {"http://[FEBF::1]/", "GET", Verdict::refuse_local_host},
    {"http://[fc00::1]/", "GET", Verdict::refuse_local_host},
    {"http://[fd12:3456:789a::1]/", "GET", Verdict::refuse_local_host},
    // The same addresses in the other forms a browser reads: fewer parts, one number, octal
    // and hexadecimal parts, a trailing dot, escapes, IPv4 mapped into IPv6.
    {"http://127.1/", "GET", Verdict::refuse_local_host},
    {"http://2130706433/", "GET", Verdict::refuse_local_host},
    {"http://0x7f.1/", "GET", Verdict::refuse_local_host},
    {"http://0X7F000001/", "GET", Verdict::refuse_local_host},
    {"http://0177.0.0.1/", "GET", Verdict::refuse_local_host},
    {"http://192.168.257/", "GET", Verdict::refuse_local_host},
    {"http://0/", "GET", Verdict::refuse_local_host},
    {"http://127.0.0.1./", "GET", Verdict::refuse_local_host},
    {"http://\xef\xbc\x91\xef\xbc\x92\xef\xbc\x97.0.0.1/", "GET", Verdict::refuse_local_host},
    {"http://[::ffff:127.0.0.1]/", "GET", Verdict::refuse_local_host},
    {"http://[::ffff:7f00:1]/", "GET", Verdict::refuse_local_host},
    {"http://[::ffff:192.168.0.1]/", "GET", Verdict::refuse_local_host},
    // What a browser reads as an address but is none: nothing can tell where it goes.
    {"http://1.2.3.4.5/", "GET", Verdict::refuse_local_host},
    {"http://256.0.0.1/", "GET", Verdict::refuse_local_host},
    {"http://1.2.3.0x100000000/", "GET", Verdict::refuse_local_host},
    {"http://99999999999999999999999/", "GET", Verdict::refuse_local_host},
    {"http://09.0.0.1/", "GET", Verdict::refuse_local_host},
    {"http://nurt.0x1/", "GET", Verdict::refuse_local_host},
    {"http://nurt.app.1/", "GET", Verdict::refuse_local_host},
    // The names a browser resolves to this machine, in any case.
    {"http://localhost/", "GET", Verdict::refuse_local_host},
    {"http://LocalHost:8080/", "GET", Verdict::refuse_local_host},
    {"http://localhost./", "GET", Verdict::refuse_local_host},
    {"http://app.localhost/", "GET", Verdict::refuse_local_host},
    {"http://a.b.LOCALHOST./", "GET", Verdict::refuse_local_host},
    // Beside those ranges and names, every host leaves.
    {"http://11.0.0.1/", "GET", Verdict::open},
    {"http://172.15.255.255/", "GET", Verdict::open},
    {"http://172.32.0.1/", "GET", Verdict::open},
    {"http://100.63.255.255/", "GET", Verdict::open},
    {"http://100.128.0.1/", "GET", Verdict::open},
    {"http://169.253.0.1/", "GET", Verdict::open},
    {"http://192.169.0.1/", "GET", Verdict::open},
    {"http://1.0.0.0/", "GET", Verdict::open},
    {"http://0x8.8.8.8/", "GET", Verdict::open},
    {"https://[::ffff:8.8.8.8]/", "GET", Verdict::open},
    {"https://localhost.nurt.app/", "GET", Verdict::open},
    {"https://mylocalhost/", "GET", Verdict::open},
    {"https://nurt.app./", "GET", Verdict::open},
    {"https://1nurt.app/", "GET", Verdict::open},
    {"https://nurt.0x1g/", "GET", Verdict::open},
};

TEST(NewWindowRule, OnlyPlainWebAddressesLeave) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.method << " " << c.address);
    // A fresh rule each time, so that the interval plays no part.
    NewWindowRule rule;
    NewWindowRule::Decision d = rule.decide("main", c.address, c.method, NewWindowRule::Clock::time_point{});
    EXPECT_EQ(d.verdict, c.expected);
    EXPECT_EQ(d.address, c.expected == Verdict::open ? c.address : "");
  }
}

TEST(NewWindowRule, AddressesLeaveUpToTheirLimitInBytes) {
  const std::string prefix = "https://nurt.app/";
  const std::string longest = prefix + std::string(NewWindowRule::kMaxAddressBytes - prefix.size(), 'a');
  NewWindowRule rule;
  auto t = NewWindowRule::Clock::time_point{};
  EXPECT_EQ(rule.decide("main", longest, "GET", t).address, longest);
  EXPECT_EQ(rule.decide("other", longest + "a", "GET", t).verdict, Verdict::refuse_length);
}

// One step of a scenario: web view `label` asks for `address` at `at_ms`.
struct Step {
  int at_ms;
  std::string_view label;
  std::string_view address;
  Verdict expected;
};

struct Scenario {
  std::string_view name;
  std::vector<Step> steps;
};

constexpr std::string_view kWeb = "https://nurt.app/help";

const Scenario kScenarios[] = {
    {"one address a second for a web view",
     {{0, "main", kWeb, Verdict::open},
      {0, "main", "https://nurt.app/other", Verdict::refuse_too_soon},
      {999, "main", kWeb, Verdict::refuse_too_soon},
      {1000, "main", kWeb, Verdict::open},
      {1999, "main", kWeb, Verdict::refuse_too_soon},
      {2500, "main", kWeb, Verdict::open}}},
    {"requests refused meanwhile do not lengthen the interval",
     {{0, "main", kWeb, Verdict::open},
      {400, "main", kWeb, Verdict::refuse_too_soon},
      {800, "main", kWeb, Verdict::refuse_too_soon},
      {1000, "main", kWeb, Verdict::open}}},
    {"a refused address starts no interval",
     {{0, "main", "file:///etc/passwd", Verdict::refuse_address},
      {1, "main", kWeb, Verdict::open},
      {2, "main", "javascript:alert(1)", Verdict::refuse_address}}},
    {"the interval is each web view's own",
     {{0, "main", kWeb, Verdict::open},
      {1, "other", kWeb, Verdict::open},
      {2, "main", kWeb, Verdict::refuse_too_soon},
      {1000, "main", kWeb, Verdict::open},
      {1000, "other", kWeb, Verdict::refuse_too_soon}}},
};

TEST(NewWindowRule, AtMostOneAddressASecondForEachWebView) {
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    NewWindowRule rule;
    const auto start = NewWindowRule::Clock::now();
    for (const Step& step : s.steps) {
      SCOPED_TRACE(testing::Message() << step.at_ms << " ms, " << step.label << ": " << step.address);
      EXPECT_EQ(rule.decide(step.label, step.address, "GET", start + milliseconds(step.at_ms)).verdict, step.expected);
    }
  }
}

TEST(NewWindowRule, FiftyOpensFromOneClickLetOneAddressLeave) {
  NewWindowRule rule;
  const auto click = NewWindowRule::Clock::now();
  std::vector<std::string> opened;
  for (int i = 0; i < 50; ++i) {
    std::string address = "https://nurt.app/flood/" + std::to_string(i);
    NewWindowRule::Decision d = rule.decide("main", address, "GET", click + milliseconds(i / 10));
    if (d.verdict == Verdict::open) opened.push_back(d.address);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://nurt.app/flood/0"});
}

}  // namespace
}  // namespace nurt::shell
