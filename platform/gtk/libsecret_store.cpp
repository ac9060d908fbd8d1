/*
 * Loads, stores and removes passwords with libsecret's blocking calls, keyed by service and
 * account. Each call creates a Deadline whose watchdog thread cancels the request when the limit
 * passes, and whose destruction stops that thread. Errors are freed here and reach the caller as
 * an empty string or false.
 */
#include "platform/gtk/libsecret_store.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace pelaso::platform {
namespace {

const SecretSchema* schema() {
  // Static because libsecret is given a pointer to it. The flag makes lookups match on the two
  // attributes and ignore the schema's name.
  static const SecretSchema kSchema = {"id.pelaso.Chat.Credential",
                                       SECRET_SCHEMA_DONT_MATCH_NAME,
                                       {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
  return &kSchema;
}

// A cancellable that cancels itself when the limit passes before it is destroyed.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit)
      : cancellable_(g_cancellable_new()), watchdog_([this, limit](std::stop_token stop) {
          std::unique_lock lock(mu_);
          // The predicate stays false, so the wait ends on a stop request or at the limit;
          // checking the stop token tells the two apart.
          if (!cv_.wait_for(lock, stop, limit, [] { return false; }) && !stop.stop_requested()) {
            g_cancellable_cancel(cancellable_);
          }
        }) {}
  ~Deadline() {
    watchdog_.request_stop();
    // The thread must have ended before the cancellable it may still cancel is released.
    watchdog_.join();
    g_object_unref(cancellable_);
  }
  GCancellable* get() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
  std::mutex mu_;
  std::condition_variable_any cv_;
  // Declared last, so the mutex and condition variable exist before the thread that uses them
  // starts.
  std::jthread watchdog_;
};

class LibsecretStore final : public SecretStore {
 public:
  explicit LibsecretStore(std::chrono::milliseconds limit) : limit_(limit) {}

  std::string load(const std::string& service, const std::string& account) override {
    Deadline deadline(limit_);
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(schema(), deadline.get(), &error, "service", service.c_str(),
                                    "account", account.c_str(), nullptr);
    if (error) g_error_free(error);
    // A missing entry, an error and a timeout all give the empty string, so callers cannot tell
    // them apart.
    if (!secret) return {};
    std::string out = secret;
    secret_password_free(secret);
    return out;
  }

  bool store(const std::string& service, const std::string& account,
             const std::string& secret) override {
    Deadline deadline(limit_);
    GError* error = nullptr;
    const std::string label = "Pelaso Chat (" + account + ")";
    gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             secret.c_str(), deadline.get(), &error, "service",
                                             service.c_str(), "account", account.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok;
  }

  bool remove(const std::string& service, const std::string& account) override {
    Deadline deadline(limit_);
    GError* error = nullptr;
    secret_password_clear_sync(schema(), deadline.get(), &error, "service", service.c_str(),
                               "account", account.c_str(), nullptr);
    // The call's own result is false when nothing matched. Testing the error instead makes
    // removing an absent entry count as success.
    const bool ok = error == nullptr;
    if (error) g_error_free(error);
    return ok;
  }

 private:
  std::chrono::milliseconds limit_;
};

}  // namespace

std::unique_ptr<SecretStore> makeLibsecretStore(std::chrono::milliseconds limit) {
  return std::make_unique<LibsecretStore>(limit);
}

}  // namespace pelaso::platform
