// Owning pointers for GLib values: a GObject in an ObjectPtr, which holds one reference and
// releases it when the pointer goes; any other GLib value that outlives one scope (the main
// loop) in an Owned, freed by its type's own function. Within one scope, g_autoptr and
// g_autofree own the values that are no GObject.
//
//   ObjectPtr<WebKitWebContext> context = adopt(webkit_web_context_new());  // takes the new ref
//   ObjectPtr<GtkWidget> w = retain(widget);                                 // adds a ref
//   Owned<GMainLoop, g_main_loop_unref> loop(g_main_loop_new(nullptr, FALSE));
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace nurt::shell::gtk {

// For GObjects only: the reference counting is g_object_ref's and g_object_unref's.
template <class T>
class ObjectPtr {
 public:
  ObjectPtr() = default;
  ObjectPtr(const ObjectPtr& other) : p_(other.p_) { if (p_) g_object_ref(p_); }
  ObjectPtr(ObjectPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ObjectPtr& operator=(ObjectPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ObjectPtr() { if (p_) g_object_unref(p_); }

  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  template <class U>
  friend ObjectPtr<U> adopt(U* p);
  template <class U>
  friend ObjectPtr<U> retain(U* p);

 private:
  T* p_ = nullptr;
};

// Takes over a reference the caller owns (a "transfer full" result). The floating reference
// of a new GInitiallyUnowned, such as a widget, is sunk, so it comes out owned the same way.
template <class T>
ObjectPtr<T> adopt(T* p) {
  ObjectPtr<T> owned;
  if (p && g_object_is_floating(p)) g_object_ref_sink(p);
  owned.p_ = p;
  return owned;
}

// Adds a reference to an object someone else owns.
template <class T>
ObjectPtr<T> retain(T* p) {
  ObjectPtr<T> owned;
  if (p) g_object_ref(p);
  owned.p_ = p;
  return owned;
}

template <class T, void (*Free)(T*)>
struct FreeWith {
  void operator()(T* p) const { Free(p); }
};

// Owns a GLib value that is no GObject, and frees it with `Free` (its unref or free function)
// when it goes.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, FreeWith<T, Free>>;

}  // namespace nurt::shell::gtk
