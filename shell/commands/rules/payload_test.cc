/*
 * Exercises PayloadReader on literal JSON payloads: each test builds a payload, reads fields
 * through a reader, then compares the message that `finish` reports, with an empty string standing
 * for success. The tests pin the exact fault texts, the rule that only the first fault is kept,
 * how a nested reader's faults and unread fields reach the outer reader through `adopt` with a
 * dotted path, and that a field nobody read is refused at `finish`.
 */
#include "shell/commands/rules/payload.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

using nlohmann::json;

// Turns the Status from `finish` into its message so each case compares plain text; an empty
// string means the payload was accepted.
std::string fault_of(PayloadReader& in) {
  Status s = in.finish();
  return s.ok() ? std::string() : s.error().message();
}

TEST(PayloadReader, ReadsWellTypedFieldsAndRefusesNothingElse) {
  json payload = {{"rid", 7}, {"text", "hi"}, {"on", true}, {"x", -1.5}, {"items", {1, 2}}, {"bytes", {0, 255}},
                  {"names", {"a", "b"}}, {"nested", {{"y", 2}}}};
  PayloadReader in(payload);
  EXPECT_EQ(in.resource_id("rid"), 7u);
  EXPECT_EQ(in.string("text"), "hi");
  EXPECT_TRUE(in.boolean("on"));
  EXPECT_EQ(in.number("x", -10, 10), -1.5);
  EXPECT_EQ(in.resource_ids("items", 5), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(in.bytes("bytes", 5), (std::vector<std::uint8_t>{0, 255}));
  EXPECT_EQ(in.strings("names", 5), (std::vector<std::string>{"a", "b"}));
  // Adopting this nested reader before `finish` is what carries any fault inside "nested" up to
  // `in`; without `adopt` such a fault would go unseen by the outer reader.
  std::optional<PayloadReader> nested = in.object("nested", true);
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->unsigned_integer("y", 0, 3), 2u);
  in.adopt(*nested);
  // Absent optional fields give nullopt and record no fault, which the empty message at the end
  // confirms.
  EXPECT_EQ(in.optional_string("absent"), std::nullopt);
  EXPECT_EQ(in.optional_boolean("absent_too"), std::nullopt);
  EXPECT_EQ(fault_of(in), "");
}

TEST(PayloadReader, NamesTheFieldOfTheFirstFault) {
  struct Case {
    const char* name;
    json payload;
    std::string fault;
  };
  // "null" expects the same text as "missing", so a null value counts as absent for a required
  // field; "float" shows that 7.0 is refused even though its value is whole; "unknown" shows that
  // once "rid" passes, the unread "ride" is reported by name at `finish`.
  const Case cases[] = {
      {"missing", json::object(), "missing field \"rid\""},
      {"string for id", {{"rid", "7"}}, "field \"rid\" must be an integer from 1 to 4294967295"},
      {"negative", {{"rid", -7}}, "field \"rid\" must be an integer from 1 to 4294967295"},
      {"zero", {{"rid", 0}}, "field \"rid\" must be an integer from 1 to 4294967295"},
      {"float", {{"rid", 7.0}}, "field \"rid\" must be an integer from 1 to 4294967295"},
      {"too large", {{"rid", 4294967296ull}}, "field \"rid\" must be an integer from 1 to 4294967295"},
      {"null", {{"rid", nullptr}}, "missing field \"rid\""},
      {"unknown", {{"rid", 7}, {"ride", 1}}, "unknown field \"ride\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PayloadReader in(c.payload);
    (void)in.resource_id("rid");
    EXPECT_EQ(fault_of(in), c.fault);
  }
}

TEST(PayloadReader, ChecksEveryItemOfAnArray) {
  struct Case {
    json value;
    std::string fault;
  };
  // The string case gets the same text as the too-long array, since one message covers both a
  // wrong type and more than 4 items; item numbers count from 0, so "item 1" is the second
  // element.
  const Case cases[] = {
      {"0102", "field \"v\" must be an array of at most 4 bytes"},
      {{1, 2, 3, 4, 5}, "field \"v\" must be an array of at most 4 bytes"},
      {{1, 256}, "field \"v\" must hold integers from 0 to 255 (item 1 is not one)"},
      {{1, -1}, "field \"v\" must hold integers from 0 to 255 (item 1 is not one)"},
      {{1, 2.5}, "field \"v\" must hold integers from 0 to 255 (item 1 is not one)"},
      {{1, "2"}, "field \"v\" must hold integers from 0 to 255 (item 1 is not one)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    json payload = {{"v", c.value}};
    PayloadReader in(payload);
    (void)in.bytes("v", 4);
    EXPECT_EQ(fault_of(in), c.fault);
  }
}

// "x" faults because "1" is a string, and "y" is read too, but only the first fault, "at.x", is
// reported. The second payload leaves "z" unread inside "at", which surfaces as "at.z" after
// `adopt`. The third shows that a non-object records its fault directly in the outer reader.
TEST(PayloadReader, NestedFaultsCarryTheirPath) {
  json payload = {{"at", {{"x", "1"}, {"y", 2}}}};
  PayloadReader in(payload);
  std::optional<PayloadReader> at = in.object("at", true);
  ASSERT_TRUE(at);
  (void)at->number("x", -5, 5);
  (void)at->number("y", -5, 5);
  in.adopt(*at);
  EXPECT_EQ(fault_of(in), "field \"at.x\" must be a number from -5 to 5");

  json extra = {{"at", {{"x", 1}, {"z", 2}}}};
  PayloadReader in2(extra);
  std::optional<PayloadReader> at2 = in2.object("at", true);
  (void)at2->number("x", -5, 5);
  in2.adopt(*at2);
  EXPECT_EQ(fault_of(in2), "unknown field \"at.z\"");

  json not_object = {{"at", 3}};
  PayloadReader in3(not_object);
  EXPECT_FALSE(in3.object("at", true));
  EXPECT_EQ(fault_of(in3), "field \"at\" must be an object");
}

TEST(PayloadReader, NumbersMustBeFiniteAndInRange) {
  // In order: a string, a value above the maximum, one below the minimum, null (counted as
  // missing) and an array; each must fault.
  for (const json& bad : {json("1"), json(11), json(-11), json(nullptr), json::array()}) {
    SCOPED_TRACE(bad.dump());
    json payload = {{"x", bad}};
    PayloadReader in(payload);
    (void)in.number("x", -10, 10);
    EXPECT_NE(fault_of(in), "");
  }
}

// A 1000-character unknown name is cut to its first 64 characters followed by "...", so the
// message stays bounded.
TEST(PayloadReader, ALongUnknownNameIsCutInTheMessage) {
  json payload = {{std::string(1000, 'k'), 1}};
  PayloadReader in(payload);
  EXPECT_EQ(fault_of(in), "unknown field \"" + std::string(64, 'k') + "...\"");
}

// A payload that is not an object is refused with its own message, whichever field is read.
TEST(PayloadReader, APayloadThatIsNoObjectIsRefused) {
  json payload = json::array({1});
  PayloadReader in(payload);
  (void)in.string("x");
  EXPECT_EQ(fault_of(in), "the payload must be an object");
}

}  // namespace
}  // namespace nurt::shell
