#pragma once
// Another user of the same files: a forked process that runs `body` and talks to the test
// through checkpoints. The body reports a checkpoint with `step(c)` and then waits until
// the test lets it go on (or ends), so the test acts while the other user holds its files.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace support {

class other_process {
 public:
  using stepper = std::function<void(char)>;
  explicit other_process(const std::function<void(const stepper&)>& body) {
    if (::pipe(to_child_) != 0 || ::pipe(to_parent_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(to_child_[1]);
      ::close(to_parent_[0]);
      const stepper step = [this](char c) {
        if (::write(to_parent_[1], &c, 1) != 1) ::_exit(3);
        char go;
        if (::read(to_child_[0], &go, 1) != 1) ::_exit(0);
      };
      body(step);
      ::_exit(0);
    }
    ::close(to_child_[0]);
    ::close(to_parent_[1]);
  }
  ~other_process() { finish(); }
  other_process(const other_process&) = delete;
  other_process& operator=(const other_process&) = delete;

  // The other user's next checkpoint; 0 when it has ended.
  char wait() {
    char c = 0;
    if (::read(to_parent_[0], &c, 1) != 1) return 0;
    return c;
  }
  // Lets the other user go on from its checkpoint; false when it is gone.
  bool go_on() {
    const char c = 'g';
    return ::write(to_child_[1], &c, 1) == 1;
  }
  // Lets the other user end and waits for it; its exit code.
  int finish() {
    if (pid_ <= 0) return exit_code_;
    ::close(to_child_[1]);
    ::close(to_parent_[0]);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
    exit_code_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return exit_code_;
  }

 private:
  pid_t pid_ = -1;
  int exit_code_ = -1;
  int to_child_[2];
  int to_parent_[2];
};

}  // namespace support
