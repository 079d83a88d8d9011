#include "shell/records/window_description.h"

namespace nurt::shell {

Result<WindowUrl> parse_window_url(std::string_view text) {
  // Only a text that starts with a scheme is an absolute URL; everything else is a path.
  auto colon = text.find(':');
  bool has_scheme = colon != std::string_view::npos && colon > 0 &&
                    text.substr(0, colon).find_first_of("/?#") == std::string_view::npos;
  if (!has_scheme) return WindowUrl(AppPath{std::filesystem::path(std::string(text))});
  auto url = Url::parse(text);
  if (!url) return std::move(url).error();
  if (url->scheme() == "http" || url->scheme() == "https") return WindowUrl(ExternalAddress{std::move(url).value()});
  return WindowUrl(CustomProtocolAddress{std::move(url).value()});
}

const std::array<WindowKey, kWindowFieldCount> kWindowKeys = {{
    {"label", {}},
    {"create", {}},
    {"url", {}},
    {"userAgent", {"user-agent"}},
    {"dragDropEnabled", {"drag-drop-enabled"}},
    {"center", {}},
    {"x", {}},
    {"y", {}},
    {"width", {}},
    {"height", {}},
    {"minWidth", {"min-width"}},
    {"minHeight", {"min-height"}},
    {"maxWidth", {"max-width"}},
    {"maxHeight", {"max-height"}},
    {"preventOverflow", {"prevent-overflow"}},
    {"resizable", {}},
    {"maximizable", {}},
    {"minimizable", {}},
    {"closable", {}},
    {"title", {}},
    {"fullscreen", {}},
    {"focus", {}},
    {"focusable", {}},
    {"transparent", {}},
    {"maximized", {}},
    {"visible", {}},
    {"decorations", {}},
    {"alwaysOnBottom", {"always-on-bottom"}},
    {"alwaysOnTop", {"always-on-top"}},
    {"visibleOnAllWorkspaces", {"visible-on-all-workspaces"}},
    {"contentProtected", {"content-protected"}},
    {"skipTaskbar", {"skip-taskbar"}},
    {"windowClassname", {}},
    {"theme", {}},
    {"titleBarStyle", {"title-bar-style"}},
    {"trafficLightPosition", {"traffic-light-position"}},
    {"hiddenTitle", {"hidden-title"}},
    {"acceptFirstMouse", {"accept-first-mouse"}},
    {"tabbingIdentifier", {"tabbing-identifier"}},
    {"additionalBrowserArgs", {"additional-browser-args"}},
    {"shadow", {}},
    {"windowEffects", {"window-effects"}},
    {"incognito", {}},
    {"parent", {}},
    {"proxyUrl", {"proxy-url"}},
    {"zoomHotkeysEnabled", {"zoom-hotkeys-enabled"}},
    {"browserExtensionsEnabled", {"browser-extensions-enabled"}},
    {"useHttpsScheme", {"use-https-scheme"}},
    {"devtools", {}},
    {"backgroundColor", {"background-color"}},
    {"backgroundThrottling", {"background-throttling"}},
    {"javascriptDisabled", {"javascript-disabled"}},
    {"allowLinkPreview", {"allow-link-preview"}},
    {"disableInputAccessoryView", {"disable-input-accessory-view", "disable_input_accessory_view"}},
    {"dataDirectory", {"data-directory"}},
    {"dataStoreIdentifier", {"data-store-identifier"}},
    {"scrollBarStyle", {"scroll-bar-style"}},
    {"activityName", {"activity-name"}},
    {"createdByActivityName", {"created-by-activity-name"}},
    {"requestedBySceneIdentifier", {"requested-by-scene-identifier"}},
    {"generalAutofillEnabled", {"general-autofill-enabled"}},
}};

std::optional<std::string_view> canonical_window_key(std::string_view name) {
  for (const WindowKey& k : kWindowKeys) {
    if (name == k.key) return k.key;
    for (std::string_view alt : k.alternatives)
      if (!alt.empty() && name == alt) return k.key;
  }
  return std::nullopt;
}

namespace {

using json = nlohmann::ordered_json;

template <class T>
json opt(const std::optional<T>& v);

json to_json(bool v) { return v; }
json to_json(double v) { return v; }
json to_json(const std::string& v) { return v; }
json to_json(const Url& v) { return v.text(); }
json to_json(const std::filesystem::path& v) { return v.string(); }
json to_json(const Color& c) { return json::array({c.red, c.green, c.blue, c.alpha}); }
json to_json(const LogicalPosition& p) { return json{{"x", p.x}, {"y", p.y}}; }
json to_json(const std::array<std::uint8_t, 16>& id) { return json(std::vector<std::uint8_t>(id.begin(), id.end())); }
json to_json(const WindowUrl& url) {
  if (auto* e = std::get_if<ExternalAddress>(&url)) return e->url.text();
  if (auto* p = std::get_if<AppPath>(&url)) return p->path.string();
  return std::get<CustomProtocolAddress>(url).url.text();
}
json to_json(const PreventOverflow& p) {
  if (auto* flag = std::get_if<bool>(&p)) return *flag;
  auto& m = std::get<OverflowMargin>(p);
  return json{{"width", m.width}, {"height", m.height}};
}
json to_json(Theme t) { return t == Theme::dark ? "Dark" : "Light"; }
json to_json(TitleBarStyle s) {
  switch (s) {
    case TitleBarStyle::visible: return "Visible";
    case TitleBarStyle::transparent: return "Transparent";
    case TitleBarStyle::overlay: return "Overlay";
  }
  return nullptr;
}
json to_json(ScrollBarStyle s) { return s == ScrollBarStyle::default_style ? "default" : "fluentOverlay"; }
json to_json(ThrottlingPolicy p) {
  switch (p) {
    case ThrottlingPolicy::disabled: return "disabled";
    case ThrottlingPolicy::suspend: return "suspend";
    case ThrottlingPolicy::throttle: return "throttle";
  }
  return nullptr;
}
constexpr std::string_view kEffectNames[] = {
    "appearanceBased", "light", "dark", "mediumLight", "ultraDark", "titlebar", "selection",
    "menu", "popover", "sidebar", "headerView", "sheet", "windowBackground", "hudWindow",
    "fullScreenUI", "tooltip", "contentBackground", "underWindowBackground",
    "underPageBackground", "mica", "micaDark", "micaLight", "tabbed", "tabbedDark",
    "tabbedLight", "blur", "acrylic"};
constexpr std::string_view kEffectStateNames[] = {"followsWindowActiveState", "active", "inactive"};
json to_json(const WindowEffects& e) {
  json effects = json::array();
  for (WindowEffect w : e.effects) effects.push_back(kEffectNames[static_cast<std::size_t>(w)]);
  json state = e.state ? json(kEffectStateNames[static_cast<std::size_t>(*e.state)]) : json(nullptr);
  return json{{"effects", effects}, {"state", state}, {"radius", opt(e.radius)}, {"color", opt(e.color)}};
}

template <class T>
json opt(const std::optional<T>& v) {
  return v ? to_json(*v) : json(nullptr);
}
template <class T>
json value(const T& v) {
  return to_json(v);
}
template <class T>
json value(const std::optional<T>& v) {
  return opt(v);
}

}  // namespace

nlohmann::ordered_json window_fields(const WindowDescription& w) {
  const json values[] = {
      value(w.label), value(w.create), value(w.url), value(w.user_agent), value(w.drag_drop_enabled),
      value(w.center), value(w.x), value(w.y), value(w.width), value(w.height), value(w.min_width),
      value(w.min_height), value(w.max_width), value(w.max_height), value(w.prevent_overflow),
      value(w.resizable), value(w.maximizable), value(w.minimizable), value(w.closable), value(w.title),
      value(w.fullscreen), value(w.focus), value(w.focusable), value(w.transparent), value(w.maximized),
      value(w.visible), value(w.decorations), value(w.always_on_bottom), value(w.always_on_top),
      value(w.visible_on_all_workspaces), value(w.content_protected), value(w.skip_taskbar),
      value(w.window_classname), value(w.theme), value(w.title_bar_style), value(w.traffic_light_position),
      value(w.hidden_title), value(w.accept_first_mouse), value(w.tabbing_identifier),
      value(w.additional_browser_args), value(w.shadow), value(w.window_effects), value(w.incognito),
      value(w.parent), value(w.proxy_url), value(w.zoom_hotkeys_enabled), value(w.browser_extensions_enabled),
      value(w.use_https_scheme), value(w.devtools), value(w.background_color), value(w.background_throttling),
      value(w.javascript_disabled), value(w.allow_link_preview), value(w.disable_input_accessory_view),
      value(w.data_directory), value(w.data_store_identifier), value(w.scroll_bar_style), value(w.activity_name),
      value(w.created_by_activity_name), value(w.requested_by_scene_identifier), value(w.general_autofill_enabled),
  };
  static_assert(sizeof(values) / sizeof(values[0]) == kWindowFieldCount);
  json out = json::object();
  for (std::size_t i = 0; i < kWindowFieldCount; ++i) out[std::string(kWindowKeys[i].key)] = values[i];
  return out;
}

}  // namespace nurt::shell
