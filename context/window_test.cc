/*
 * Checks the main window description that the embedded context produces. main_window_table lists,
 * in declaration order, each field's key, its other accepted spellings and its expected value. The
 * first test walks window_fields in step with that table, and also checks kWindowKeys and
 * canonical_window_key against it. The second test checks that the window's address is the
 * external account page, and that its minimum size and devtools setting are what the table
 * implies.
 */
#include <gtest/gtest.h>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "context/service.h"

namespace nurt::context {
namespace {

using json = nlohmann::ordered_json;

// One expected field of the main window. Unused alternative slots stay as empty views, so a field
// can have at most two other spellings.
struct FieldCase {
  std::string_view key;
  std::array<std::string_view, 2> alternatives;
  json value;  // in "main"
};

// The 61 fields of a window description in declaration order, with their keys and the
// values of "main".
std::vector<FieldCase> main_window_table() {
  // Fields that main leaves unset are expected as JSON null. This means window_fields must emit
  // them rather than omit them, which the count of 61 depends on.
  const json null = nullptr;
  // Built from kServiceHost, the same constant that the second test checks the parsed host
  // against.
  const std::string url = "https://" + std::string(kServiceHost) + "/account";
  return {
      {"label", {}, "main"}, {"create", {}, true}, {"url", {}, url}, {"userAgent", {"user-agent"}, null},
      {"dragDropEnabled", {"drag-drop-enabled"}, true}, {"center", {}, true}, {"x", {}, null}, {"y", {}, null},
      {"width", {}, 1200.0}, {"height", {}, 820.0}, {"minWidth", {"min-width"}, 960.0},
      {"minHeight", {"min-height"}, 640.0}, {"maxWidth", {"max-width"}, null}, {"maxHeight", {"max-height"}, null},
      {"preventOverflow", {"prevent-overflow"}, null}, {"resizable", {}, true}, {"maximizable", {}, true},
      {"minimizable", {}, true}, {"closable", {}, true}, {"title", {}, "NURT"}, {"fullscreen", {}, false},
      {"focus", {}, true}, {"focusable", {}, true}, {"transparent", {}, false}, {"maximized", {}, false},
      {"visible", {}, true}, {"decorations", {}, true}, {"alwaysOnBottom", {"always-on-bottom"}, false},
      {"alwaysOnTop", {"always-on-top"}, false}, {"visibleOnAllWorkspaces", {"visible-on-all-workspaces"}, false},
      {"contentProtected", {"content-protected"}, false}, {"skipTaskbar", {"skip-taskbar"}, false},
      {"windowClassname", {}, null}, {"theme", {}, null}, {"titleBarStyle", {"title-bar-style"}, "Visible"},
      {"trafficLightPosition", {"traffic-light-position"}, null}, {"hiddenTitle", {"hidden-title"}, false},
      {"acceptFirstMouse", {"accept-first-mouse"}, false}, {"tabbingIdentifier", {"tabbing-identifier"}, null},
      {"additionalBrowserArgs", {"additional-browser-args"}, null}, {"shadow", {}, true},
      {"windowEffects", {"window-effects"}, null}, {"incognito", {}, false}, {"parent", {}, null},
      {"proxyUrl", {"proxy-url"}, null}, {"zoomHotkeysEnabled", {"zoom-hotkeys-enabled"}, false},
      {"browserExtensionsEnabled", {"browser-extensions-enabled"}, false},
      {"useHttpsScheme", {"use-https-scheme"}, false}, {"devtools", {}, null},
      {"backgroundColor", {"background-color"}, null}, {"backgroundThrottling", {"background-throttling"}, null},
      {"javascriptDisabled", {"javascript-disabled"}, false}, {"allowLinkPreview", {"allow-link-preview"}, true},
      {"disableInputAccessoryView", {"disable-input-accessory-view", "disable_input_accessory_view"}, false},
      {"dataDirectory", {"data-directory"}, null}, {"dataStoreIdentifier", {"data-store-identifier"}, null},
      {"scrollBarStyle", {"scroll-bar-style"}, "default"}, {"activityName", {"activity-name"}, null},
      {"createdByActivityName", {"created-by-activity-name"}, null},
      {"requestedBySceneIdentifier", {"requested-by-scene-identifier"}, null},
      {"generalAutofillEnabled", {"general-autofill-enabled"}, true},
  };
}

TEST(MainWindow, HasTheSixtyOneFieldsUnderTheirKeysWithTheValuesOfMain) {
  shell::ApplicationContext c = create_application_context(embedded_asset_table());
  ASSERT_EQ(c.configuration.app.windows.size(), 1u);
  json fields = shell::window_fields(c.configuration.app.windows[0]);
  std::vector<FieldCase> table = main_window_table();
  ASSERT_EQ(table.size(), 61u);
  ASSERT_EQ(fields.size(), 61u);

  std::size_t i = 0;
  int true_flags = 0, flags = 0;
  // ordered_json keeps insertion order, so the index i pairs each emitted field with its table
  // row. A field emitted out of declaration order fails on its key.
  for (auto& [key, value] : fields.items()) {
    const FieldCase& expected = table[i];
    SCOPED_TRACE(expected.key);
    EXPECT_EQ(key, expected.key);
    // kWindowKeys must follow the same order, so the same index i is used for it.
    EXPECT_EQ(shell::kWindowKeys[i].key, expected.key);
    EXPECT_EQ(shell::kWindowKeys[i].alternatives, expected.alternatives);
    EXPECT_EQ(value, expected.value);
    EXPECT_EQ(shell::canonical_window_key(expected.key), expected.key);
    // Empty views are padding in the alternatives array, not spellings, so only the non-empty ones
    // are checked.
    for (std::string_view alt : expected.alternatives)
      if (!alt.empty()) {
        EXPECT_EQ(shell::canonical_window_key(alt), expected.key);
      }
    // A null field is not boolean, so unset optional flags are not counted here.
    if (value.is_boolean()) {
      ++flags;
      true_flags += value.get<bool>() ? 1 : 0;
    }
    ++i;
  }
  // 30 flags, 14 true; "devtools" is an optional flag and absent, so it is no flag here.
  EXPECT_EQ(flags, 30);
  EXPECT_EQ(true_flags, 14);
  // The lookup is exact. "minwidth" matches neither "minWidth" nor "min-width", so it maps to no
  // key.
  EXPECT_EQ(shell::canonical_window_key("minwidth"), std::nullopt);
}

TEST(MainWindow, AddressIsTheExternalAccountPage) {
  shell::ApplicationContext c = create_application_context(embedded_asset_table());
  const shell::WindowDescription& w = c.configuration.app.windows[0];
  // get_if gives null when the address holds a different variant alternative, and the ASSERT stops
  // the test before that null is dereferenced.
  auto* external = std::get_if<shell::ExternalAddress>(&w.url);
  ASSERT_NE(external, nullptr);
  EXPECT_EQ(external->url.scheme(), "https");
  EXPECT_EQ(external->url.host(), kServiceHost);
  EXPECT_EQ(external->url.path(), "/account");
  EXPECT_EQ(external->url.port(), std::nullopt);
  EXPECT_EQ(external->url.query(), std::nullopt);
  EXPECT_EQ(external->url.fragment(), std::nullopt);
  // For main, min_width and min_height are set (960 and 640), so dereferencing them is valid here.
  // They must stay below the starting 1200 by 820.
  EXPECT_LT(*w.min_width, w.width);
  EXPECT_LT(*w.min_height, w.height);
  EXPECT_EQ(w.devtools, std::nullopt) << "absent, not false";
}

}  // namespace
}  // namespace nurt::context
