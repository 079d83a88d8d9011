// The per-application table of resources that pages hold by id: images, menus, menu items.
// Ids are never reused within a run, so a stale id can never reach a newer resource.
//
//   ResourceId id = table.add(std::make_shared<ImageResource>(...));
//   Result<std::shared_ptr<ImageResource>> image = table.get<ImageResource>(id);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/result.h"
#include "shell/backend/resource_id.h"

namespace nurt::shell {

class Resource {
 public:
  virtual ~Resource() = default;
  // What the resource is, for error texts: "image", "menu", ...
  virtual std::string_view kind() const = 0;
};

class ResourceTable {
 public:
  // Errors: kind "ResourceExhausted" once 2^32 - 1 ids have been handed out.
  Result<ResourceId> add(std::shared_ptr<Resource> resource);

  // The resource under `id` when it is of type T. Errors: kind "UnknownResource".
  template <class T>
  Result<std::shared_ptr<T>> get(ResourceId id) const {
    std::shared_ptr<Resource> r = find(id);
    if (!r) return Error("UnknownResource", "no resource with id " + std::to_string(id));
    auto typed = std::dynamic_pointer_cast<T>(r);
    if (!typed) {
      std::string_view kind = r->kind();
      bool vowel = !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
      return Error("UnknownResource", "resource " + std::to_string(id) + (vowel ? " is an " : " is a ") + std::string(kind));
    }
    return typed;
  }

  // Releases the id. Errors: kind "UnknownResource".
  Status close(ResourceId id);

  std::size_t size() const;

 private:
  std::shared_ptr<Resource> find(ResourceId id) const;

  mutable std::mutex lock_;
  std::map<ResourceId, std::shared_ptr<Resource>> resources_;
  ResourceId last_id_ = 0;
};

}  // namespace nurt::shell
