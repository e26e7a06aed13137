#pragma once
// Another user of the program folder: a forked process (table engine only, no Qt) that runs
// `body` and talks to the test through checkpoints.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace maintenance_test {

class other_process {
 public:
  using stepper = std::function<void(char)>;
  explicit other_process(const std::function<void(const stepper&)>& body) {
    if (::pipe(to_child_) != 0 || ::pipe(to_parent_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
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
  ~other_process() {
    ::close(to_child_[1]);
    ::close(to_parent_[0]);
    int st = 0;
    ::waitpid(pid_, &st, 0);
  }
  char wait() {
    char c = 0;
    if (::read(to_parent_[0], &c, 1) != 1) return 0;
    return c;
  }
  void go_on() {
    const char c = 'g';
    (void)!::write(to_child_[1], &c, 1);
  }

 private:
  pid_t pid_ = -1;
  int to_child_[2];
  int to_parent_[2];
};

}  // namespace maintenance_test
