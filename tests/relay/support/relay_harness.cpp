/*
 * Wires a relay to replaceable surroundings: settings file, resolver, event sink, environment,
 * host name and clock all come from the test. Lookups and events can be held at two gates, each a
 * mutex, a condition variable and a count of waiting threads, which the relay's callbacks share
 * with the harness through shared_ptr. The queries fetch the simulator's view anew on each call,
 * so successive calls may differ. Teardown opens both gates before it destroys the relay.
 */
#include "tests/relay/support/relay_harness.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <stdexcept>

namespace pelaso::test {

RelayHarness::RelayHarness(HarnessOptions options)
    : clock(std::make_shared<ManualClock>(options.clockPasses)) {
  api.setBase(sim.url());
  api.login(options.email, kDemoPassword);
  relay::RelayOptions o;
  o.readSettings = settings.reader();
  o.saveSettings = settings.saver();
  // The gate comes before the sink, so a held event is not in the log until openEvents(). Gate and
  // sink are captured by value, not through the harness.
  o.emit = [gate = gate_, sink = events.sink()](std::string name, std::string payload) {
    gate->pass();
    sink(std::move(name), std::move(payload));
  };
  o.domains = {"relay-a.localhost", "relay-b.localhost"};
  o.resolve = [resolver = resolver_](const std::string& host, const std::string&) {
    return (*resolver)(host);
  };
#ifdef PELASO_RELAY_TEST_HOOKS
  o.permitLoopback = options.permitLoopback;
#endif
  if (options.controlIdleTimeout.count() > 0) o.controlIdleTimeout = options.controlIdleTimeout;
  // Zero keeps the relay's own figure. The dial time-out also bounds the lookup unless
  // lookupTimeout is set, which is applied later and wins: 200 ms and 50 ms give connect 200,
  // lookup 50.
  if (options.dialTimeout.count() > 0) {
    o.connectTimeout = options.dialTimeout;
    o.lookupTimeout = options.dialTimeout;
  }
  if (options.lookupTimeout.count() > 0) o.lookupTimeout = options.lookupTimeout;
  // The callback owns a copy of the map and reads nothing else: a variable absent from it counts
  // as unset, whatever the test process has.
  o.environment = [variables =
                       options.environment](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
  o.hostName = [] { return std::optional<std::string>("kasir-depan"); };
  o.clock = clock;
  if (options.threads > 0) o.threads = options.threads;
  relay = std::make_unique<relay::Relay>(api, std::move(o));
}

std::optional<std::vector<relay::ResolvedAddress>> TestResolver::operator()(
    const std::string& host) {
  std::unique_lock lock(mu);
  if (held.contains(host)) {
    ++blocked;
    changed.notify_all();
    // Waiting gives up the mutex, so other lookups and the harness can go on meanwhile.
    changed.wait(lock, [&] { return !held.contains(host); });
    --blocked;
    changed.notify_all();
  }
  // Read after the wait, so an answer changed during the hold is the one returned. An unknown name
  // gives nullopt, but a name registered with no addresses gives an empty list.
  const auto it = answers.find(host);
  if (it == answers.end()) return std::nullopt;
  return it->second;
}

void EventGate::pass() {
  std::unique_lock lock(mu);
  if (!closed) return;
  ++waiting;
  changed.notify_all();
  changed.wait(lock, [&] { return !closed; });
  --waiting;
  changed.notify_all();
}

RelayHarness::~RelayHarness() {
  // Threads still waiting at a gate must be let go first, or they would stay blocked while the
  // relay is torn down.
  release();
  openEvents();
  relay.reset();
}

void RelayHarness::target(const std::string& host, unsigned short port) {
  answer(host, {"127.0.0.1"}, port);
}

void RelayHarness::answer(const std::string& host, const std::vector<std::string>& ips,
                          unsigned short port) {
  std::lock_guard lock(resolver_->mu);
  auto& answers = resolver_->answers[host];
  answers.clear();
  for (const auto& ip : ips) answers.push_back({ip, port});
}

void RelayHarness::hold(const std::string& host) {
  std::lock_guard lock(resolver_->mu);
  resolver_->held.insert(host);
}

int RelayHarness::blocked() {
  std::lock_guard lock(resolver_->mu);
  return resolver_->blocked;
}

// Lets go of every held name at once. blocked() may stay above zero for a moment, until the woken
// lookups retake the mutex and count themselves out.
void RelayHarness::release() {
  std::lock_guard lock(resolver_->mu);
  resolver_->held.clear();
  resolver_->changed.notify_all();
}

void RelayHarness::holdEvents() {
  std::lock_guard lock(gate_->mu);
  gate_->closed = true;
}

int RelayHarness::eventsHeld() {
  std::lock_guard lock(gate_->mu);
  return gate_->waiting;
}

void RelayHarness::openEvents() {
  std::lock_guard lock(gate_->mu);
  gate_->closed = false;
  gate_->changed.notify_all();
}

int RelayHarness::controls(const std::string& org) const {
  const auto current = view();  // kept: a range-for over view()[...] would dangle
  int n = 0;
  for (const auto& c : current["controls"]) n += c["org"] == org ? 1 : 0;
  return n;
}

int RelayHarness::opened(const std::string& org) const { return view()["opened"].value(org, 0); }

nlohmann::json RelayHarness::stream(const std::string& id) const {
  const auto current = view();
  for (const auto& s : current["streams"]) {
    if (s["stream"] == id) return s;
  }
  // Becomes a JSON null, which settled() tells from a record with is_object().
  return nullptr;
}

std::string RelayHarness::dial(const std::string& org, const std::string& addr, std::size_t send,
                               const std::string& stream) {
  nlohmann::json body{{"org", org}, {"addr", addr}, {"send", send}};
  if (!stream.empty()) body["stream"] = stream;
  return sim.control("POST", "/relay/dial", body)["stream"].get<std::string>();
}

nlohmann::json RelayHarness::settled(const std::string& id) const {
  nlohmann::json record;
  eventually([&] {
    record = stream(id);
    return record.is_object() && record["state"] != "dialled" && record["state"] != "opening";
  });
  // The result of eventually() is not looked at, so callers must check the state: the last record
  // read may be null or still opening.
  return record;
}

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // A period of 251 does not line up with power-of-two blocks: byte 256 is 5, not 0, so a block
  // lost or repeated changes the data.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

std::string base64(std::string_view bytes) {
  // One byte extra for the NUL that EVP_EncodeBlock writes but does not count: 5 input bytes need
  // 4 * 2 + 1 = 9, and the result is cut back to 8.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::vector<std::string> controlMessages(const nlohmann::json& view) {
  std::vector<std::string> texts;
  for (const auto& m : view["messages"]) texts.push_back(m["text"].get<std::string>());
  return texts;
}

}  // namespace pelaso::test
