// Owning pointers for GLib objects: one reference, released when the pointer goes.
//
//   ObjectPtr<WebKitWebContext> context = adopt(webkit_web_context_new());  // takes the new ref
//   ObjectPtr<GtkWidget> w = retain(widget);                                 // adds a ref
#pragma once

#include <glib-object.h>

#include <utility>

namespace nurt::shell::gtk {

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

// Takes over a reference the caller owns (a "transfer full" result). A floating reference is
// sunk, so widgets and GVariants come out owned the same way.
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

// Frees a GError when it goes; `out()` gives the address an API fills.
class ErrorPtr {
 public:
  ErrorPtr() = default;
  ErrorPtr(const ErrorPtr&) = delete;
  ErrorPtr& operator=(const ErrorPtr&) = delete;
  ~ErrorPtr() { if (e_) g_error_free(e_); }
  GError** out() { return &e_; }
  GError* get() const { return e_; }
  explicit operator bool() const { return e_ != nullptr; }

 private:
  GError* e_ = nullptr;
};

}  // namespace nurt::shell::gtk
