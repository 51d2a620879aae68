#include "standins/client/scripted_server.h"

#include <algorithm>
#include <ranges>
#include <stdexcept>

namespace standin {
namespace {

constexpr CS_INT error_severity = 16;

std::shared_ptr<const Answer> without_rows(Answer answer) {
  for (Result& result : answer.results) {
    if (result.type == CS_ROW_RESULT || result.type == CS_COMPUTE_RESULT) result.rows.clear();
    if (result.row_count > 0) result.row_count = 0;
  }
  return std::make_shared<Answer>(std::move(answer));
}

}  // namespace

ScriptedAnswer& ScriptedAnswer::returns(Columns columns, Rows rows) {
  answer_->add_rows(std::move(columns), std::move(rows));
  return *this;
}

ScriptedAnswer& ScriptedAnswer::returns(Rows rows) {
  Columns columns = columns_for(rows);
  return returns(std::move(columns), std::move(rows));
}

ScriptedAnswer& ScriptedAnswer::affects(CS_INT row_count) {
  answer_->add_success(row_count);
  return *this;
}

ScriptedAnswer& ScriptedAnswer::fails(Messages messages) {
  answer_->add_failure(std::move(messages));
  return *this;
}

ScriptedAnswer& ScriptedAnswer::fails(CS_INT number, Text text) {
  return fails({{number, error_severity, std::move(text)}});
}

ScriptedAnswer& ScriptedAnswer::says(Messages messages) {
  answer_->results.push_back({.messages = std::move(messages)});
  return *this;
}

ScriptedAnswer& ScriptedAnswer::prints(Text text, Text procedure, CS_INT line) {
  return says({{.text = std::move(text), .procedure = std::move(procedure), .line = line}});
}

ScriptedAnswer& ScriptedAnswer::status(CS_INT status) {
  answer_->add_status(status);
  return *this;
}

ScriptedAnswer& ScriptedAnswer::outputs(Columns columns, Row values) {
  return result(CS_PARAM_RESULT, std::move(columns), {std::move(values)});
}

ScriptedAnswer& ScriptedAnswer::outputs(Row values) { return outputs(columns_for({values}), values); }

ScriptedAnswer& ScriptedAnswer::result(CS_INT type, Columns columns, Rows rows) {
  if (columns.empty()) columns = columns_for(rows);
  answer_->results.push_back({.type = type, .columns = std::move(columns), .rows = std::move(rows)});
  return *this;
}

ScriptedAnswer& ScriptedAnswer::fails_over() { return result(Result::fail_over); }

ScriptedAnswer& ScriptedAnswer::fails_over_in_fetch() {
  const auto with_rows = std::ranges::find_if(answer_->results | std::views::reverse,
                                              [](const Result& result) { return !result.columns.empty(); });
  if (with_rows == answer_->results.rend()) throw std::logic_error("no result has rows to fetch");
  with_rows->fails_over_in_fetch = true;
  return *this;
}

ScriptedAnswer& ScriptedAnswer::computes(std::function<void(const Command&, ScriptedAnswer&)> compute) {
  compute_ = std::move(compute);
  return *this;
}

ScriptedAnswer& ScriptedAnswer::held() {
  return held_until([released = released_] { return released->load(); });
}

ScriptedAnswer& ScriptedAnswer::held_until(std::function<bool()> ready) {
  answer_->ready = std::move(ready);
  return *this;
}

ScriptedAnswer& ScriptedAnswer::ignores_cancel() {
  answer_->ignores_attention = true;
  return *this;
}

ScriptedAnswer& ScriptedAnswer::once() {
  once_ = true;
  return *this;
}

class ScriptedServer::ScriptedSession : public Session {
 public:
  ScriptedSession(ScriptedServer& server, size_t login) : server_(server), login_(login) {}

  std::shared_ptr<const Answer> execute(Command command) override {
    const auto answer = server_.answer({std::move(command), login_, options_});
    const auto format_only = options_.find(CS_OPT_FORMATONLY);
    return format_only != options_.end() && format_only->second ? without_rows(*answer) : answer;
  }

  void set_option(CS_INT option, CS_INT value) override { options_[option] = value; }

 private:
  ScriptedServer& server_;
  size_t login_;
  std::map<CS_INT, CS_INT> options_;
};

ScriptedAnswer& ScriptedServer::on(Text text) {
  return on_match([text](const Command& command) { return command.text == text.encoded(command.code_page); });
}

ScriptedAnswer& ScriptedServer::on_prefix(Text prefix) {
  return on_match([prefix](const Command& command) {
    return command.text.starts_with(prefix.encoded(command.code_page));
  });
}

ScriptedAnswer& ScriptedServer::on_containing(Text part) {
  return on_match([part](const Command& command) {
    return command.text.find(part.encoded(command.code_page)) != std::string::npos;
  });
}

ScriptedAnswer& ScriptedServer::on_match(std::function<bool(const Command&)> matches) {
  const std::lock_guard lock(mutex_);
  ScriptedAnswer& script = scripts_.emplace_back();
  script.matches_ = std::move(matches);
  script.released_ = released_;
  return script;
}

void ScriptedServer::release() {
  const std::lock_guard lock(mutex_);
  *std::exchange(released_, std::make_shared<std::atomic<bool>>()) = true;
}

void ScriptedServer::accept_logins(Messages messages) {
  const std::lock_guard lock(mutex_);
  accepts_logins_ = true;
  login_messages_ = std::move(messages);
}

void ScriptedServer::refuse_logins(Messages messages) {
  const std::lock_guard lock(mutex_);
  accepts_logins_ = false;
  login_messages_ = std::move(messages);
}

std::vector<ReceivedCommand> ScriptedServer::commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<ReceivedCommand> ScriptedServer::commands(Command::Kind kind) const {
  std::vector<ReceivedCommand> chosen = commands();
  std::erase_if(chosen, [kind](const Command& command) { return command.kind != kind; });
  return chosen;
}

std::vector<std::string> ScriptedServer::statements() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const Command& command : commands_) texts.push_back(command.text);
  return texts;
}

std::vector<std::wstring> ScriptedServer::wide_statements() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::wstring> texts;
  for (const Command& command : commands_) texts.push_back(command.wide_text());
  return texts;
}

ReceivedCommand ScriptedServer::last_command() const {
  const std::lock_guard lock(mutex_);
  if (commands_.empty()) throw std::out_of_range("The server has received no command");
  return commands_.back();
}

std::vector<Login> ScriptedServer::logins() const {
  const std::lock_guard lock(mutex_);
  return logins_;
}

void ScriptedServer::forget() {
  const std::lock_guard lock(mutex_);
  commands_.clear();
}

void ScriptedServer::set_recording(bool on) {
  const std::lock_guard lock(mutex_);
  recording_ = on;
}

LoginAnswer ScriptedServer::log_in(const Login& login) {
  const std::lock_guard lock(mutex_);
  logins_.push_back(login);
  if (!accepts_logins_) return {nullptr, login_messages_};
  return {std::make_unique<ScriptedSession>(*this, logins_.size() - 1), login_messages_};
}

std::shared_ptr<const Answer> ScriptedServer::answer(ReceivedCommand command) {
  ScriptedAnswer script = take_script(command);
  if (script.compute_) {
    // Outside the lock, so that the function may script the server and read its record.
    script.answer_ = std::make_shared<Answer>(*script.answer_);
    std::exchange(script.compute_, nullptr)(command, script);
  }
  const std::lock_guard lock(mutex_);
  if (recording_) commands_.push_back(std::move(command));
  return script.answer_;
}

ScriptedAnswer ScriptedServer::take_script(const Command& command) {
  const std::lock_guard lock(mutex_);
  const auto queued = std::ranges::find_if(
      scripts_, [&](const ScriptedAnswer& script) { return script.once_ && script.matches_(command); });
  if (queued != scripts_.end()) {
    ScriptedAnswer script = std::move(*queued);
    scripts_.erase(queued);
    return script;
  }
  const auto standing = std::find_if(scripts_.rbegin(), scripts_.rend(), [&](const ScriptedAnswer& script) {
    return !script.once_ && script.matches_(command);
  });
  return standing != scripts_.rend() ? *standing : ScriptedAnswer{};
}

}  // namespace standin
