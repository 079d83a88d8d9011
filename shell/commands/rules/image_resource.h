// An image held in the application's resource table: decoded straight RGBA, never changed
// after it is made, so menus may share it with the page that made it.
#pragma once

#include <string_view>
#include <utility>

#include "shell/commands/rules/image_decode.h"
#include "shell/commands/rules/resource_table.h"

namespace nurt::shell {

class ImageResource final : public Resource {
 public:
  explicit ImageResource(DecodedImage image) : image_(std::move(image)) {}
  std::string_view kind() const override { return "image"; }
  const DecodedImage& image() const { return image_; }

 private:
  DecodedImage image_;
};

}  // namespace nurt::shell
