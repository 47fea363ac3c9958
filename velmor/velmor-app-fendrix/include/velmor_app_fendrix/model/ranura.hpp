#pragma once
// velmor_app_fendrix::model::Ranura<T> — one value shared between the model
// and the paint callbacks of a frame, behind a mutex: the model keeps one
// reference, the view hands further ones to the callbacks that fill or read
// it while painting. Empty until someone fills it.
//
// The value sits behind a shared_ptr of its own, so T may be incomplete
// where a Ranura<T> is only created, shared or destroyed.
//
//   con(f)          f(T*) under the lock; null when empty; f's result is returned
//   poner(v)        fills it (T must be complete there)
//   vaciar()        empties it
//   lleno()         whether it holds a value
//   leer()          a copy of the value under the lock, none when empty
//   nueva<T>()      a fresh empty slot behind a shared_ptr

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace velmor_app_fendrix::model {

template <class T>
class Ranura {
 public:
  template <class F>
  decltype(auto) con(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::forward<F>(f)(valor_.get());
  }
  template <class F>
  decltype(auto) con(F&& f) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::forward<F>(f)(static_cast<const T*>(valor_.get()));
  }
  void poner(T valor) {
    auto nuevo = std::make_shared<T>(std::move(valor));
    std::lock_guard<std::mutex> lock(mutex_);
    valor_ = std::move(nuevo);
  }
  void vaciar() {
    std::shared_ptr<T> viejo;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      viejo = std::move(valor_);
    }
  }
  bool lleno() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return valor_ != nullptr;
  }
  std::optional<T> leer() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!valor_) return std::nullopt;
    return *valor_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<T> valor_;
};

template <class T>
std::shared_ptr<Ranura<T>> nueva() {
  return std::make_shared<Ranura<T>>();
}

// A rectangle as painted: x, y, width, height in logical pixels.
struct Rect4 {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  bool operator==(const Rect4&) const = default;
};

}  // namespace velmor_app_fendrix::model
