/*
 * Tests context creation. Two builds agree on every compared field except hash seeds. Identity and
 * section values match the compiled constants and the shell's defaults. The asset table and the
 * icon reach the record by reference, not by copy. A parse failure in the account address, the
 * version or the grant pattern is reported from one shared location. The failure cases replace one
 * text in ContextTexts and capture standard error, so the real constants are never touched.
 */
#include "context/application_context.h"

#include <gtest/gtest.h>

#include "context/default_icon.h"
#include "context/embedded_assets.h"
#include "context/service.h"
#include "runtime/failure.h"

namespace nurt::context {
namespace {

TEST(ApplicationContext, TwoBuildsAreEqualFieldByFieldExceptForSeeds) {
  shell::ApplicationContext a = create_application_context(embedded_asset_table());
  shell::ApplicationContext b = create_application_context(embedded_asset_table());

  // The whole configuration is compared first, then each section on its own, so a failure points
  // at the section that differs.
  EXPECT_EQ(a.configuration, b.configuration);
  EXPECT_EQ(a.configuration.app, b.configuration.app);
  EXPECT_EQ(a.configuration.build, b.configuration.build);
  EXPECT_EQ(a.configuration.bundle, b.configuration.bundle);
  EXPECT_EQ(a.package, b.package);
  EXPECT_EQ(a.reserved_bytes, b.reserved_bytes);
  EXPECT_EQ(a.extra_init_scripts, b.extra_init_scripts);
  EXPECT_EQ(a.command_authority.catalog(), b.command_authority.catalog());
  EXPECT_EQ(a.command_authority.granted(), b.command_authority.granted());

  // The one thing that differs: every hash map has a seed of its own.
  EXPECT_NE(a.configuration.plugin_settings.hash_function().seed(),
            b.configuration.plugin_settings.hash_function().seed());
  // Seeds differ within one configuration too, not only across builds.
  EXPECT_NE(a.configuration.plugin_settings.hash_function().seed(),
            a.configuration.bundle.macos.files.hash_function().seed());
}

TEST(ApplicationContext, IdentityAndPackage) {
  shell::ApplicationContext c = create_application_context(embedded_asset_table());
  const shell::AppConfiguration& cfg = c.configuration;
  EXPECT_EQ(cfg.product_name, "NURT");
  EXPECT_EQ(cfg.version, "0.5.0");
  EXPECT_EQ(cfg.identifier, "app.nurt");
  EXPECT_EQ(cfg.schema, std::nullopt);
  EXPECT_EQ(cfg.main_binary_name, std::nullopt);

  EXPECT_EQ(c.package.name, "NURT");
  // build_identity and build_package_description each build their own string from kProductName, so
  // equal text must still sit in two buffers.
  EXPECT_NE(c.package.name.data(), cfg.product_name->data()) << "separate copies";
  // The expected version is a fresh parse of the same text, so the check follows the semver parser
  // rather than spelling out its fields.
  EXPECT_EQ(c.package.version, *shell::parse_semver("0.5.0"));
  EXPECT_TRUE(c.package.version.pre_release.empty());
  EXPECT_TRUE(c.package.version.build.empty());
  EXPECT_EQ(c.package.authors, "you");
  EXPECT_FALSE(c.package.description.empty());
  EXPECT_EQ(c.package.package_name, "app");

  EXPECT_EQ(c.reserved_bytes, std::nullopt);
  EXPECT_EQ(c.extra_init_scripts, std::nullopt);
}

TEST(ApplicationContext, SectionsHoldTheirDefaults) {
  shell::ApplicationContext c = create_application_context(embedded_asset_table());
  const shell::AppConfiguration& cfg = c.configuration;

  ASSERT_EQ(cfg.app.windows.size(), 1u);
  EXPECT_EQ(cfg.app.security, shell::SecuritySettings{});
  EXPECT_EQ(cfg.app.security.csp, std::nullopt);
  EXPECT_EQ(cfg.app.security.dev_csp, std::nullopt);
  EXPECT_EQ(cfg.app.security.headers, std::nullopt);
  EXPECT_EQ(cfg.app.tray_icon, std::nullopt);
  EXPECT_TRUE(cfg.plugin_settings.empty());

  ASSERT_TRUE(cfg.build.frontend_directory.has_value());
  // std::get_if returns null when the variant holds another frontend kind; the ASSERT below stops
  // the test before folder is dereferenced.
  auto* folder = std::get_if<shell::FrontendFolder>(&*cfg.build.frontend_directory);
  ASSERT_NE(folder, nullptr) << "the frontend source is the folder kind";
  EXPECT_EQ(folder->path, "offline");
  EXPECT_TRUE(folder->path.is_relative());
  EXPECT_EQ(cfg.build.dev_url, std::nullopt);

  const std::vector<std::string> icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                          "icons/icon.icns", "icons/icon.ico"};
  EXPECT_EQ(cfg.bundle.icon, icons);
  EXPECT_NE(cfg.bundle.icon[2].find("@2x"), std::string::npos);

  // build_configuration sets none of these values, so they come from the shell's record defaults,
  // and a change there shows up here.
  EXPECT_EQ(cfg.bundle.windows.web_engine_runtime.fixed_folder, std::nullopt);
  EXPECT_EQ(cfg.bundle.linux_package.rpm.release, "1");
  EXPECT_EQ(cfg.bundle.macos.minimum_system_version, "10.13");
  EXPECT_EQ(cfg.bundle.macos.disk_image_window_width, 660u);
  EXPECT_EQ(cfg.bundle.ios.minimum_system_version, "14.0");
  EXPECT_EQ(cfg.bundle.android.min_sdk_version, 24u);
}

TEST(ApplicationContext, TheAssetProviderHoldsTheTablePassedIn) {
  const shell::AssetTable table = embedded_asset_table();
  // The table is passed by copy. Because it only views constant data, the copy's entries still
  // point at the same storage, which the data() comparison checks.
  shell::ApplicationContext c = create_application_context(table);
  ASSERT_NE(c.assets, nullptr);
  // The table's views reach the provider unchanged: the constant data itself, not a copy.
  std::span<const shell::AssetEntry> listed = c.assets->list_assets();
  EXPECT_EQ(listed.data(), table.asset_map.entries.data());
  EXPECT_EQ(listed.size(), table.asset_map.entries.size());
  EXPECT_TRUE(c.assets->find_asset("/index.html").has_value());

  // Moving the record moves the one provider object; nothing is duplicated.
  const shell::AssetProvider* provider = c.assets.get();
  // Moving the record transfers the unique_ptr and leaves c.assets null, so only moved is read
  // afterwards.
  shell::ApplicationContext moved = std::move(c);
  EXPECT_EQ(moved.assets.get(), provider);
}

TEST(ApplicationContext, DefaultWindowIconIsTheConstant32PixelImageReferredToInPlace) {
  shell::ApplicationContext a = create_application_context(embedded_asset_table());
  shell::ApplicationContext b = create_application_context(embedded_asset_table());
  const shell::IconImage constant = default_window_icon();

  ASSERT_TRUE(a.default_window_icon.has_value());
  const shell::IconImage& icon = *a.default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 × 32 pixels × 4 bytes of RGBA = 4096.
  EXPECT_EQ(icon.rgba.size(), 4096u);
  EXPECT_TRUE(icon.check().ok());
  // The record refers to the constant pixels: the same storage, in every record.
  EXPECT_EQ(icon.rgba.data(), constant.rgba.data());
  ASSERT_TRUE(b.default_window_icon.has_value());
  EXPECT_EQ(b.default_window_icon->rgba.data(), constant.rgba.data());

  // Moving the record moves only the reference.
  shell::ApplicationContext moved = std::move(a);
  EXPECT_EQ(moved.default_window_icon->rgba.data(), constant.rgba.data());
}

// Creation with one replaced text, capturing the failure report.
std::string failing_creation(const ContextTexts& texts) {
  // Capture starts before the call so the report written on the way out of the failing step is
  // caught; GetCapturedStderr ends the capture.
  testing::internal::CaptureStderr();
  EXPECT_THROW((void)create_application_context_from(embedded_asset_table(), texts), runtime::Failure);
  return testing::internal::GetCapturedStderr();
}

TEST(ApplicationContext, AParseFailureIsReportedAtTheOneRequiredSuccessLocation) {
  ContextTexts bad_address;
  // The space inside the host makes the URL parser reject the address.
  bad_address.account_page = "https://exa mple.org/account";
  std::string url_report = failing_creation(bad_address);
  EXPECT_NE(url_report.find("a required result was an error: UrlError { "), std::string::npos) << url_report;

  ContextTexts bad_version;
  // Two components where major.minor.patch is expected, which the report's text names.
  bad_version.version = "0.5";
  std::string version_report = failing_creation(bad_version);
  EXPECT_NE(version_report.find("a required result was an error: SemVerError { \"expected major.minor.patch"),
            std::string::npos)
      << version_report;

  ContextTexts bad_pattern;
  // The trailing backslash leaves an escape unfinished in the window label pattern.
  bad_pattern.grant_pattern = GrantPatternOverride{50, "main\\"};
  std::string pattern_report = failing_creation(bad_pattern);
  EXPECT_NE(pattern_report.find("a required result was an error: GlobError { "), std::string::npos) << pattern_report;

  // Takes the text from " failed at " to the end of that line; a report without that phrase makes
  // substr throw std::out_of_range.
  auto location = [](const std::string& r) {
    auto at = r.find(" failed at ");
    return r.substr(at, r.find('\n', at) - at);
  };
  // The location lies in runtime/failure.h, and the next two checks show all three texts fail at
  // the same place, so each parse error goes through one shared required-success check.
  EXPECT_NE(location(url_report).find("runtime/failure.h:"), std::string::npos) << url_report;
  EXPECT_EQ(location(url_report), location(version_report));
  EXPECT_EQ(location(url_report), location(pattern_report));
}

}  // namespace
}  // namespace nurt::context
