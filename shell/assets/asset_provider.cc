/*
 * Defines the provider interface's out-of-line virtual destructor.
 */
#include "shell/assets/asset_provider.h"

namespace nurt::shell {

AssetProvider::~AssetProvider() = default;

}  // namespace nurt::shell
