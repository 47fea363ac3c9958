// The one sink slot. `installed` lets emitters skip the lock, and their
// formatting, when there is no sink; the sink itself is copied out under the
// lock and called after it is released, so a sink may log or replace the sink.

#include "platform_log/log.hpp"

#include <atomic>
#include <memory>

namespace platform_log {

namespace {

struct Slot {
  std::mutex mutex;
  std::shared_ptr<const Sink> sink;  // null: no sink
  std::atomic<bool> installed{false};
};

Slot& slot() {
  static Slot* s = new Slot();  // never destroyed: events may come from threads ending after main
  return *s;
}

}  // namespace

const std::string* Event::field(std::string_view name) const {
  for (const Field& f : fields) {
    if (f.name == name) return &f.value;
  }
  return nullptr;
}

Sink set_sink(Sink sink) {
  Slot& s = slot();
  std::shared_ptr<const Sink> next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  std::shared_ptr<const Sink> old;
  {
    std::lock_guard lock(s.mutex);
    old = std::exchange(s.sink, next);
    s.installed.store(next != nullptr, std::memory_order_release);
  }
  return old ? *old : Sink();
}

bool has_sink() { return slot().installed.load(std::memory_order_acquire); }

void emit(Event event) {
  Slot& s = slot();
  if (!s.installed.load(std::memory_order_acquire)) return;
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(s.mutex);
    sink = s.sink;
  }
  if (sink) (*sink)(event);
}

Capture::Capture() : store_(std::make_shared<Store>()) {
  previous_ = set_sink([store = store_](const Event& e) {
    std::lock_guard lock(store->mutex);
    store->events.push_back(e);
  });
}

Capture::~Capture() { set_sink(std::move(previous_)); }

std::vector<Event> Capture::events() const {
  std::lock_guard lock(store_->mutex);
  return store_->events;
}

std::vector<Event> Capture::with_message(std::string_view message) const {
  std::vector<Event> out;
  std::lock_guard lock(store_->mutex);
  for (const Event& e : store_->events) {
    if (e.message == message) out.push_back(e);
  }
  return out;
}

void Capture::clear() {
  std::lock_guard lock(store_->mutex);
  store_->events.clear();
}

}  // namespace platform_log
