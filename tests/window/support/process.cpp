/*
 * Spawns a child as the leader of a new process group, follows it to its end and reads its piped
 * output by lines. The kernel hands out a child's wait status once, so running() and stop() store
 * it in exit_, and waitFor() and groupAlive() rely on that copy. pid_ stays set after the leader
 * is reaped because it is also the group's id, which is still needed to signal and count helpers.
 * The destructor stops the whole group, even when the leader has already ended.
 */
#include "tests/window/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <utility>

#include "tests/window/support/poll.h"
#include "tests/window/support/proc.h"

extern char** environ;

namespace pelaso::test {
namespace {

// This process's environment with `overrides` set on top, as "NAME=value" strings.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    auto name = entry.substr(0, entry.find('='));
    // Inherited entries that are overridden are dropped here, so a name never appears twice with
    // two values.
    if (!overrides.contains(std::string(name))) out.emplace_back(entry);
  }
  for (const auto& [name, value] : overrides) out.push_back(name + "=" + value);
  return out;
}

// The result points into `strings`, which must stay alive and unchanged while it is used. The
// closing null marks the end of the array for posix_spawnp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

Exit fromWaitStatus(int status) {
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status), 0};
  return {false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// posix_spawn's attribute and file-action objects, destroyed on every path.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::string Exit::describe() const {
  if (exited) return "exit status " + std::to_string(code);
  return std::string("killed by signal ") + ::strsignal(signal);
}

Process::Process(const Launch& launch) {
  if (launch.argv.empty()) throw std::runtime_error("Process: empty argv");
  SpawnSetup setup;
  // Its own group: stopping the group also ends the helpers it spawned.
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id equals the child's pid; signalGroup() and groupAlive()
  // depend on that.
  posix_spawnattr_setpgroup(&setup.attr, 0);

  int pipeFds[2] = {-1, -1};
  if (launch.captureStdout) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The duplicate on stdout does not inherit O_CLOEXEC, so it survives the exec while both
    // original pipe ends close in the child.
    posix_spawn_file_actions_adddup2(&setup.actions, pipeFds[1], STDOUT_FILENO);
  } else if (!launch.output.empty()) {
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, launch.output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  // With captureStdout only stderr goes to the file. Otherwise both streams open it separately,
  // and O_APPEND keeps them from overwriting each other.
  if (!launch.output.empty()) {
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, launch.output.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }

  if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, launch.cwd.c_str());

  auto args = launch.argv;
  auto env = mergedEnvironment(launch.env);
  auto argp = pointers(args);
  auto envp = pointers(env);
  int rc = ::posix_spawnp(&pid_, argp[0], &setup.actions, &setup.attr, argp.data(), envp.data());
  // The parent must drop its write end, or readLine() would never see end of file after the child
  // closes its own.
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
  if (rc != 0) {
    if (pipeFds[0] >= 0) ::close(pipeFds[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + launch.argv[0] + ": " + std::strerror(rc));
  }
  stdoutFd_ = pipeFds[0];
}

// The source is left with -1 for both pid and descriptor, so its destructor neither stops the
// child nor closes the pipe.
Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      exit_(other.exit_),
      stdoutFd_(std::exchange(other.stdoutFd_, -1)),
      buffered_(std::move(other.buffered_)) {}

Process::~Process() {
  if (pid_ > 0) stop();
  if (stdoutFd_ >= 0) ::close(stdoutFd_);
}

bool Process::running() {
  // Once reaped, the pid must not be waited for again: the status is gone and the number may be
  // reused.
  if (exit_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) exit_ = fromWaitStatus(status);
  return !exit_;
}

std::optional<Exit> Process::waitFor(std::chrono::milliseconds limit) {
  pollUntil([this] { return !running(); }, limit);
  return exit_;
}

void Process::signalGroup(int sig) const {
  // A negative pid addresses the group with that id.
  if (pid_ > 0) ::kill(-pid_, sig);
}

bool Process::groupAlive() const {
  if (pid_ <= 0) return false;
  if (!exit_) return true;
  // The leader has been reaped; the group lives on while one of its helpers does.
  // Zombies do not count: an orphaned helper may wait a while for its reaper.
  return !livingMembers(pid_).empty();
}

Exit Process::stop(std::chrono::milliseconds grace) {
  auto groupGone = [this] { return !groupAlive(); };
  signalGroup(SIGTERM);
  // The leader and then its helpers each get up to `grace`: with 5 s, a leader ending after 4 s
  // still leaves the helpers 5 s more before SIGKILL.
  if (!waitFor(grace) || !pollUntil(groupGone, grace)) {
    signalGroup(SIGKILL);
    int status = 0;
    // This wait may block, as SIGKILL cannot be caught; it reaps the leader so that only helpers
    // are left to wait for.
    if (!exit_ && ::waitpid(pid_, &status, 0) == pid_) exit_ = fromWaitStatus(status);
    pollUntil(groupGone, grace);
  }
  return exit_.value_or(Exit{});
}

std::optional<std::string> Process::readLine(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    // One read may bring several lines: after "a\nb\n" this call returns "a", and the next finds
    // "b" here without touching the pipe.
    if (auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    // Recomputed each round, so output arriving in small pieces cannot stretch the limit.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (stdoutFd_ < 0 || left.count() <= 0) return std::nullopt;
    pollfd pfd{stdoutFd_, POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[512];
    ssize_t n = ::read(stdoutFd_, chunk, sizeof chunk);
    // Zero is end of file; an unfinished last line stays in buffered_ and is not returned.
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace pelaso::test
