/*
 * Keeps resources in a mutex-guarded map from id to shared pointer. `add` hands out ids from a
 * counter that only grows, and `find` returns a copy of the shared pointer, so a caller keeps the
 * resource alive after the lock is released.
 */
#include "shell/commands/rules/resource_table.h"

#include <limits>

namespace nurt::shell {

Result<ResourceId> ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::lock_guard guard(lock_);
  // Refusing at the maximum keeps `++last_id_` from wrapping to 0 and handing out ids again.
  if (last_id_ == std::numeric_limits<ResourceId>::max()) return Error("ResourceExhausted", "no resource ids left");
  ResourceId id = ++last_id_;
  resources_.emplace(id, std::move(resource));
  return id;
}

Status ResourceTable::close(ResourceId id) {
  // Holding the last reference here until the block ends means the resource's destructor runs
  // after the lock is released.
  std::shared_ptr<Resource> released;  // destroyed outside the lock
  {
    std::lock_guard guard(lock_);
    auto it = resources_.find(id);
    if (it == resources_.end()) return Error("UnknownResource", "no resource with id " + std::to_string(id));
    released = std::move(it->second);
    resources_.erase(it);
  }
  return Ok{};
}

std::size_t ResourceTable::size() const {
  std::lock_guard guard(lock_);
  return resources_.size();
}

std::shared_ptr<Resource> ResourceTable::find(ResourceId id) const {
  std::lock_guard guard(lock_);
  auto it = resources_.find(id);
  return it == resources_.end() ? nullptr : it->second;
}

}  // namespace nurt::shell
