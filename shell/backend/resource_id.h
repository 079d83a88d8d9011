// The id by which pages hold a resource of the application (an image, a menu, a menu item),
// and by which the backend reports which menu entry was activated.
#pragma once

#include <cstdint>

namespace nurt::shell {

using ResourceId = std::uint32_t;

}  // namespace nurt::shell
