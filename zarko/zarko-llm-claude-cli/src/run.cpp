/*
 * Answers a chat request by running an external program and turning what it prints into a
 * ChatResult. complete gathers both output pipes whole and parses standard output as one JSON
 * document; stream reads it line by line and hands on each piece of text as it comes. In both, the
 * two pipes are read side by side and the exit status is awaited only after that, so a program
 * that fills one pipe is not left blocked. A passed limit or time-out kills the process group.
 * With a conversation set, a failed run may be repeated once by a copy of the client without it.
 */
#include <signal.h>

#include <chrono>
#include <limits>

#include "platform_async/time.hpp"
#include "platform_json/json.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "zarko_llm_claude_cli/claude_cli.hpp"

namespace zarko_llm_claude_cli {

namespace pj = platform_json;
using platform_async::Process;
using platform_async::Task;
using zarko_llm_core::ChatError;
using zarko_llm_core::ChatRequest;
using zarko_llm_core::ChatResponse;
using zarko_llm_core::ChatResult;
using zarko_llm_core::ChatUsage;

namespace {

// What a stream keeps of standard error for its failure text.
constexpr std::size_t kStderrTail = 64 * 1024;

// Only a missing binary counts as a missing credential, since its message tells the user to
// install and log in. Any other failure to start, such as a file without execute permission, is a
// backend error with the system's text.
ChatError start_error(const platform_async::SpawnError& e, const std::string& bin) {
  if (e.kind == platform_async::SpawnError::Kind::NotFound) {
    return ChatError::falta_credencial("no encontré el binario «" + bin + "» — instala Claude Code y `claude login`");
  }
  return ChatError::backend("no pude ejecutar «" + bin + "»: " + e.text);
}

// The trimmed result is a view into text, so it is copied out before text is destroyed. Making the
// bytes well formed first lets a character cut in half be put into an error message.
std::string trimmed_text(std::string_view bytes) {
  const std::string text = platform_unicode::well_formed_utf8(bytes);
  return std::string(platform_unicode::trim_white_space(text));
}

// Gives null both for a value that is no object and for an absent key; of duplicate keys the first
// wins. The pointer leads into v and is good only while v lives.
const pj::Value* member(const pj::Value& v, std::string_view key) {
  const auto* o = v.get<pj::Value::Object>();
  if (o == nullptr) return nullptr;
  for (const auto& m : *o)
    if (m.key == key) return &m.value;
  return nullptr;
}
const std::string* string_member(const pj::Value& v, std::string_view key) {
  const pj::Value* m = member(v, key);
  return m != nullptr ? m->get<std::string>() : nullptr;
}
// Only a JSON true counts: the string "yes" or an absent member is false.
bool is_true(const pj::Value* v) { return v != nullptr && v->get<bool>() != nullptr && *v->get<bool>(); }

// A count is a non-negative JSON integer; anything else counts 0, and one
// beyond 32 bits is held at the largest.
std::uint32_t count(const pj::Value& usage, std::string_view key) {
  const pj::Value* v = member(usage, key);
  if (v == nullptr) return 0;
  std::uint64_t n = 0;
  // Both integer forms are accepted and a negative one gives 0, so -6 counts 0. A fraction or a
  // string falls through to 0 as well.
  if (const auto* i = v->get<std::int64_t>()) {
    if (*i < 0) return 0;
    n = static_cast<std::uint64_t>(*i);
  } else if (const auto* u = v->get<std::uint64_t>()) {
    n = *u;
  } else {
    return 0;
  }
  // Clamped rather than cast straight away, which would wrap: 5000000000 gives 4294967295, not
  // 705032704.
  return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(n);
}
// The counts are matched to the fields of ChatUsage by position, so their order matters. A usage
// that is no object gives four zeros.
ChatUsage usage_of(const pj::Value& usage) {
  return ChatUsage{count(usage, "input_tokens"), count(usage, "output_tokens"), count(usage, "cache_read_input_tokens"),
                   count(usage, "cache_creation_input_tokens")};
}

// Counts code points by leaving out continuation bytes (10xxxxxx): "mirá" is 5 bytes and counts 4.
std::size_t characters(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Whole MiB, rounded down: 16777216 gives "16 MiB".
std::string mib(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The outcome of a run that was read to its end. When over_limit is set it explains the failure
// better than status, which then only reflects the kill.
struct Run {
  platform_async::ExitStatus status;
  std::string out, err;
  std::optional<std::string> over_limit;  // the error text when an output passed its limit
};

// Reads a pipe to its end, keeping at most kMaxRespuesta bytes; past that the
// run's whole group is stopped, so that the other pipe ends too.
Task<std::expected<std::string, std::error_code>> read_capped(platform_async::Pipe& pipe, Process& p) {
  auto r = co_await pipe.read_to_end(kMaxRespuesta);
  if (!r && r.error() == std::errc::file_too_large) (void)p.kill_group(SIGKILL);
  co_return r;
}

// Needs both outputs to be pipes. p and bin are held by reference, so they must outlive the task.
Task<std::expected<Run, std::error_code>> run_to_end(Process& p, const std::string& bin) {
  std::vector<Task<std::expected<std::string, std::error_code>>> reads;
  reads.push_back(read_capped(*p.out(), p));
  reads.push_back(read_capped(*p.err(), p));
  auto texts = co_await platform_async::when_all(std::move(reads));
  auto status = co_await p.wait();
  if (!status) co_return std::unexpected(status.error());
  // A pipe that could not be read counts as empty text; only passing the limit is kept apart, in
  // over_limit.
  Run run{*status, texts[0].value_or(""), texts[1].value_or(""), std::nullopt};
  const auto over = [](const auto& t) { return !t && t.error() == std::errc::file_too_large; };
  // When both outputs passed the limit, the message speaks of standard output.
  if (over(texts[0])) {
    run.over_limit = "la respuesta de «" + bin + "» pasó el límite de " + mib(kMaxRespuesta);
  } else if (over(texts[1])) {
    run.over_limit = "la salida de errores de «" + bin + "» pasó el límite de " + mib(kMaxRespuesta);
  }
  co_return run;
}

// Kills the run's whole process group and reaps its leader, so that neither
// the program nor anything it started outlives the call.
Task<> end_group(Process& p) {
  if (p.kill_group(SIGKILL)) co_await p.wait();
}

// Filled by read_events and owned by stream, so what was gathered before a time-out is still there
// for the error message.
struct Events {
  std::optional<std::string> over_limit;  // the error text when the output passed a limit
  std::string collected;
  // Pieces already handed to on_chunk; stream retries only while this is 0.
  std::size_t pieces = 0;
  std::optional<std::string> error;
  std::optional<std::string> result;
  std::optional<ChatUsage> usage;
};

// Fills ev until the output ends, a limit is passed or a line is not UTF-8. Lines that are not
// JSON, or have no type it knows, are passed over.
Task<> read_events(Process& p, const std::string& bin, Events& ev, zarko_llm_core::OnChunk& on_chunk) {
  platform_async::Pipe& out = *p.out();
  platform_async::LineReader lines(out, kMaxLinea);
  // Bytes read so far, with one added to each line for its line feed, so blank lines count too.
  // The sum is checked before a line is used: the line that passes the limit is not handed on.
  std::size_t total = 0;
  for (;;) {
    auto line = co_await lines.next_line();
    if (!line && line.error() == std::errc::message_size) {
      ev.over_limit = "una línea de la respuesta de «" + bin + "» pasó el límite de " + mib(kMaxLinea);
    } else if (line && *line && (total += (*line)->size() + 1) > kMaxRespuesta) {
      ev.over_limit = "la respuesta de «" + bin + "» pasó el límite de " + mib(kMaxRespuesta);
    }
    if (ev.over_limit) {
      // Stopped at once: the program, and anything it started, writes no more
      // into memory it would never be read from.
      (void)p.kill_group(SIGKILL);
      co_return;
    }
    if (!line || !*line) co_return;  // a read error counts as the end
    const std::string& raw = **line;
    // Leaves the loop instead of returning, because the pipe is still open and has to be drained
    // below.
    if (!platform_unicode::is_well_formed_utf8(raw)) break;  // so does a line that is not UTF-8
    const std::string_view t = platform_unicode::trim_white_space(raw);
    if (t.empty()) continue;
    auto v = pj::parse(t);
    if (!v) continue;
    const std::string* type = string_member(*v, "type");
    if (type == nullptr) continue;
    if (*type == "stream_event") {
      const pj::Value* event = member(*v, "event");
      if (event == nullptr) continue;
      const std::string* event_type = string_member(*event, "type");
      const pj::Value* delta = member(*event, "delta");
      const std::string* text = delta != nullptr ? string_member(*delta, "text") : nullptr;
      if (event_type == nullptr || *event_type != "content_block_delta" || text == nullptr) continue;
      // Kept as well as handed on: this is the answer when no result text comes, and its length
      // goes into the time-out message.
      ev.collected += *text;
      ++ev.pieces;
      on_chunk(*text);
    } else if (*type == "result") {
      const std::string* result = string_member(*v, "result");
      // An error stays set even if a later result event carries none, while result and usage are
      // replaced by the latest event.
      if (is_true(member(*v, "is_error"))) ev.error = result != nullptr ? *result : std::string("error de claude");
      ev.result = result != nullptr ? std::optional<std::string>(*result) : std::nullopt;
      const pj::Value* usage = member(*v, "usage");
      ev.usage = usage != nullptr ? std::optional<ChatUsage>(usage_of(*usage)) : std::nullopt;
    }
  }
  // The reading has ended, but the program may still be writing: what it
  // writes is drained unread, so that it is never left blocked on a full pipe.
  std::string sink(16384, '\0');
  for (;;) {
    auto n = co_await out.read_some(sink);
    if (!n || *n == 0) co_return;
  }
}

// Reads standard error to its end, keeping only its last kStderrTail bytes.
Task<> drain_tail(platform_async::Pipe& err, std::string& tail) {
  std::string buf(16384, '\0');
  for (;;) {
    auto n = co_await err.read_some(buf);
    if (!n || *n == 0) co_return;
    tail.append(buf, 0, *n);
    // Cut only once past 128 KiB, back to the last 64 KiB, so the front is not erased on every
    // read. Between cuts the tail may be longer than 64 KiB.
    if (tail.size() > 2 * kStderrTail) tail.erase(0, tail.size() - kStderrTail);
  }
}

// A run that would take the process's private directory fails when it cannot
// be made, rather than run the program somewhere others can write.
std::optional<ChatError> without_private_directory(const ClaudeCliClient& c) {
  // An empty optional means the run may go on. The private directory is not needed only when the
  // mode is other than SoloTexto and the caller gave a directory; SoloTexto ignores that
  // directory.
  if (c.modo() != Modo::SoloTexto && c.directorio()) return std::nullopt;
  auto dir = directorio_privado();
  if (dir) return std::nullopt;
  return ChatError::backend("no pude crear un directorio privado para «" + c.bin() + "»: " + dir.error());
}

}  // namespace

Task<ChatResult> ClaudeCliClient::complete(const ChatRequest& request) const {
  if (auto e = without_private_directory(*this)) co_return std::unexpected(std::move(*e));
  const platform_async::Command cmd = armar_cmd(request, kSalidaJson);
  auto p = platform_async::spawn(cmd);
  if (!p) co_return std::unexpected(start_error(p.error(), bin_));
  std::expected<Run, std::error_code> run;
  if (request.espera) {
    // The bound covers reading and waiting together. When it passes, the program may still be
    // running, so end_group must kill and reap it before the error is returned.
    auto bounded = co_await platform_async::with_timeout(std::chrono::seconds(*request.espera), run_to_end(*p, bin_));
    if (!bounded) {
      co_await end_group(*p);
      co_return std::unexpected(ChatError::red("«" + bin_ + "» no contestó en los " + std::to_string(*request.espera) +
                                               " s que pidió quien llamó"));
    }
    run = std::move(*bounded);
  } else {
    run = co_await run_to_end(*p, bin_);
  }
  if (!run) co_return std::unexpected(ChatError::backend("claude no terminó bien: " + run.error().message()));
  // Checked before the status: a run killed at its limit did not succeed, and would otherwise be
  // retried or reported with the wrong reason.
  if (run->over_limit) co_return std::unexpected(ChatError::backend(*run->over_limit));
  if (!run->status.success()) {
    // The copy has no conversation, so this branch cannot be taken a second time. The request goes
    // along unchanged, and a time limit in it starts afresh.
    if (sesion_) {
      const ClaudeCliClient copy = clone_sin_sesion();
      co_return co_await copy.complete(request);
    }
    std::string said = trimmed_text(run->err);
    // Some failures are explained on standard output only, so it is used when standard error is
    // blank.
    if (said.empty()) said = trimmed_text(run->out);
    co_return std::unexpected(ChatError::backend("claude salió con error: " + said));
  }
  auto v = pj::parse(run->out);
  if (!v) co_return std::unexpected(ChatError::backend("salida de claude no es JSON: " + pj::display(v.error())));
  const std::string* result = string_member(*v, "result");
  // The document can report an error even when the program exited with success.
  if (is_true(member(*v, "is_error"))) {
    co_return std::unexpected(ChatError::backend(result != nullptr ? *result : std::string("error de claude")));
  }
  ChatResponse r;
  r.text = result != nullptr ? *result : std::string();
  if (const pj::Value* usage = member(*v, "usage")) r.usage = usage_of(*usage);
  r.stop_reason = zarko_llm_core::StopReason{"end_turn"};
  co_return r;
}

Task<ChatResult> ClaudeCliClient::stream(const ChatRequest& request, zarko_llm_core::OnChunk& on_chunk) const {
  if (auto e = without_private_directory(*this)) co_return std::unexpected(std::move(*e));
  const platform_async::Command cmd = armar_cmd(request, kSalidaStream);
  auto p = platform_async::spawn(cmd);
  if (!p) co_return std::unexpected(start_error(p.error(), bin_));
  if (p->out() == nullptr) co_return std::unexpected(ChatError::backend("sin stdout de claude"));
  // Both reading tasks refer to ev and tail, which therefore have to be declared here and outlive
  // them.
  Events ev;
  std::string tail;
  std::vector<Task<>> both;
  both.push_back(read_events(*p, bin_, ev, on_chunk));
  both.push_back(drain_tail(*p->err(), tail));
  if (request.espera) {
    auto bounded =
        co_await platform_async::with_timeout(std::chrono::seconds(*request.espera), platform_async::when_all(std::move(both)));
    if (!bounded) {
      co_await end_group(*p);
      co_return std::unexpected(ChatError::red("«" + bin_ + "» no terminó en los " + std::to_string(*request.espera) +
                                               " s que pidió quien llamó (alcanzó a emitir " +
                                               std::to_string(characters(ev.collected)) + " caracteres)"));
    }
  } else {
    co_await platform_async::when_all(std::move(both));
  }
  auto status = co_await p->wait();
  // As in complete, the limit comes before the status, which only reflects the kill.
  if (ev.over_limit) co_return std::unexpected(ChatError::backend(*ev.over_limit));
  if (!status) co_return std::unexpected(ChatError::backend("claude no terminó bien: " + status.error().message()));
  // A result event outweighs a failing exit status. Without one, a successful exit makes the
  // collected pieces the answer.
  if (!ev.error && (status->success() || ev.result)) {
    ChatResponse r;
    r.text = ev.result ? *ev.result : ev.collected;
    r.usage = ev.usage;
    r.stop_reason = zarko_llm_core::StopReason{"end_turn"};
    co_return r;
  }
  // After a piece was handed on, a second run would give the caller the beginning of the text
  // twice, so the failure is reported instead.
  if (sesion_ && ev.pieces == 0) {
    const ClaudeCliClient copy = clone_sin_sesion();
    co_return co_await copy.stream(request, on_chunk);
  }
  // What the program said in its result event comes before its standard error.
  if (ev.error) co_return std::unexpected(ChatError::backend(*ev.error));
  co_return std::unexpected(ChatError::backend("claude salió con error: " + trimmed_text(tail)));
}

}  // namespace zarko_llm_claude_cli
