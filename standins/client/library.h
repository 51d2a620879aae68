// What all threads share: the live handles, the server, the faults and the record.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "standins/client/control.h"
#include "standins/client/handles.h"

namespace standin {

// One call of an entry point. Fault says what the detail is.
struct Call {
  const char* name;
  CS_INT detail = CS_UNUSED;
  CS_INT action = CS_UNUSED;
  bool while_pending = false;  // allowed while an asynchronous call is outstanding
};

// The live handles of one kind.
template <class Handle>
class Handles {
 public:
  Handle* add() {
    auto handle = std::make_unique<Handle>();
    Handle* address = handle.get();
    live_.emplace(address, std::move(handle));
    return address;
  }

  void drop(Handle* handle) {
    std::destroy_at(handle);
    std::construct_at(handle);
    dropped_.push_back(std::move(live_.extract(handle).mapped()));
    if (dropped_.size() > addresses_held_back) dropped_.pop_front();
  }

  void drop_all() {
    for (Handle* handle : all()) drop(handle);
  }

  std::vector<Handle*> all() const {
    std::vector<Handle*> handles;
    for (const auto& entry : live_) handles.push_back(entry.first);
    return handles;
  }

  bool contains(Handle* handle) const { return live_.contains(handle); }
  size_t size() const { return live_.size(); }

 private:
  // A dead handle would pass for a live one if its address were given out again at once.
  static constexpr size_t addresses_held_back = 64;

  std::unordered_map<Handle*, std::unique_ptr<Handle>> live_;
  std::deque<std::unique_ptr<Handle>> dropped_;
};

class Library final : public ClientControl {
 public:
  static Library& instance();

  void install(Server* server) override;
  void reset() override;
  void fail(Fault fault) override;
  void disarm_faults() override;
  std::vector<std::string> failed_calls() const override;
  void set_unsupported(CS_INT property) override;
  void set_read_back(CS_INT property, Value value) override;
  void set_capability(CS_INT capability, bool granted) override;
  std::vector<std::string> calls() const override;
  std::vector<CS_INT> details_of(const std::string& call) const override;
  std::vector<CS_INT> context_versions() const override;
  std::vector<Setting> context_properties() const override;
  std::vector<Setting> locale_items() const override;
  std::vector<Setting> options() const override;
  std::vector<Setting> properties(std::optional<size_t> connection) const override;
  void forget() override;
  void set_recording(bool on) override;
  LiveHandles live() const override;
  std::vector<std::string> violations() const override;
  void forget_violations() override;

  template <class Handle>
  Handle* allocate() {
    const std::lock_guard lock(mutex_);
    return std::get<Handles<Handle>>(handles_).add();
  }

  template <class Handle>
  void drop(Handle* handle) {
    const std::lock_guard lock(mutex_);
    std::get<Handles<Handle>>(handles_).drop(handle);
  }

  template <class Handle>
  bool is_live(Handle* handle) const {
    const std::lock_guard lock(mutex_);
    return std::get<Handles<Handle>>(handles_).contains(handle);
  }

  CS_CONTEXT* allocate_context(CS_INT version);
  CS_CONNECTION* allocate_connection(CS_CONTEXT& context);
  std::vector<CS_CONNECTION*> connections_of(const CS_CONTEXT& context) const;

  // Records the call, and answers the fault that it meets.
  std::optional<Fault> begin(const Call& call);

  void note_violation(std::string text);
  void note_context_property(Setting setting);
  void note_locale_item(Setting setting);
  void note_option(Setting setting);
  void note_property(const CS_CONNECTION& connection, Setting setting);

  // None when no server is installed and the default one cannot be loaded.
  Server* server() const;
  bool supports(CS_INT property) const;
  std::optional<Value> read_back(CS_INT property) const;
  bool grants(CS_INT capability) const;

 private:
  struct Record {
    std::deque<Call> calls;
    std::vector<std::string> failed_calls;
    std::vector<CS_INT> context_versions;
    std::vector<Setting> context_properties, locale_items, options;
    std::map<size_t, std::vector<Setting>> properties;
  };

  struct State {
    Server* server = nullptr;
    std::vector<Fault> faults;
    std::set<CS_INT> unsupported;
    std::map<CS_INT, Value> read_back;
    std::map<CS_INT, bool> capabilities;
    size_t connections_allocated = 0;
    bool recording = true;
    Record record;
    std::vector<std::string> violations;
  };

  // Runs the function under the lock.
  auto locked(auto function) const {
    const std::lock_guard lock(mutex_);
    return function();
  }

  void note(auto change) {
    const std::lock_guard lock(mutex_);
    if (state_.recording) change(state_.record);
  }

  mutable std::mutex mutex_;  // never held while a callback runs
  State state_;
  std::tuple<Handles<CS_CONTEXT>, Handles<CS_CONNECTION>, Handles<CS_COMMAND>, Handles<CS_LOCALE>> handles_;
};

}  // namespace standin
