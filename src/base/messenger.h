#pragma once
// How window-free code speaks to the user: the program's messages, its questions and the
// progress of a long piece of work. `ui` implements it with the program's own dialogs and
// progress window; tests use `base::recorder`. Texts are UTF-8.
//
// Logic that ends with something to tell returns an `outcome`: whether it was done and the
// lines for the program's two-line message, which the caller shows through a messenger. A
// result with more to hand back (a state for the caller's branching, values, the engine's
// status for support) is a small struct deriving from it.

#include <deque>
#include <string>
#include <vector>

namespace base {

// Shown when a guarded open of shared data fails (the open-error pattern), second line empty.
inline constexpr const char* open_error_text = "Jelenleg másik felhasználó is használja az ügyfél adatait!";

// The end of a piece of work as the user hears of it.
struct outcome {
  bool ok = true;
  // The two-line message: why not, when not ok; may be empty when already said or when
  // there is nothing to say. Work that names its success (a deletion, a renumbering) says
  // it here too, and its caller shows it with `messenger::say`.
  std::string line1, line2;

  static outcome done() { return {}; }
  static outcome failed(std::string l1, std::string l2 = {}) { return {false, std::move(l1), std::move(l2)}; }
  explicit operator bool() const { return ok; }
};

class messenger {
 public:
  virtual ~messenger() = default;
  // Messages with "OK".
  virtual void uzen1(const std::string& line1) = 0;
  virtual void uzen12(const std::string& line1, const std::string& line2) = 0;
  virtual void uzen13(const std::string& line1, const std::string& line2, const std::string& line3) = 0;
  // Questions with "Igen" and "Nem": true for "Igen"; "Nem" and Esc give false.
  virtual bool uzen22i(const std::string& line1, const std::string& line2) = 0;
  virtual bool uzen22h(const std::string& line1, const std::string& line2) = 0;
  virtual bool uzen23h(const std::string& line1, const std::string& line2, const std::string& line3) = 0;
  // The one-line question with "Nem" and "Igen".
  virtual bool uzen3(const std::string& line) = 0;
  // The field checks' warning box titled "Hibás adat!".
  virtual void warning(const std::string& text) = 0;

  // Progress of a long piece of work: a window with a title and a percentage (the rebuild),
  // and the notice of a piece of work that shows no percentage of its own (the upgrade).
  // Nothing to show by default.
  virtual void progress_begin(const std::string& /*title*/) {}
  virtual void progress(int /*percent*/) {}
  virtual void progress_end() {}
  virtual void notice_begin(const std::string& /*kind*/) {}
  virtual void notice_end() {}

  // An outcome that was not ok, in the two-line message; nothing when its lines are empty.
  void tell(const outcome& o) {
    if (!o.ok && !o.line1.empty()) uzen12(o.line1, o.line2);
  }
  // An outcome's lines in the two-line message whether it was ok or not; nothing when empty.
  void say(const outcome& o) {
    if (!o.line1.empty()) uzen12(o.line1, o.line2);
  }
};

// A messenger that shows nothing and answers every question "Nem": for work whose caller
// has nobody to tell (a caller that only wants the result).
messenger& nobody();

// A messenger for tests and for the support commands: records every line it is shown, as
// "kind: line1 | line2", and answers the questions from a script ("Nem" when it runs out).
class recorder : public messenger {
 public:
  std::vector<std::string> shown;
  std::vector<std::string> progress_titles;
  std::vector<int> percents;
  std::deque<bool> answers;

  void uzen1(const std::string& a) override { shown.push_back("uzen1: " + a); }
  void uzen12(const std::string& a, const std::string& b) override {
    shown.push_back("uzen12: " + a + " | " + b);
  }
  void uzen13(const std::string& a, const std::string& b, const std::string& c) override {
    shown.push_back("uzen13: " + a + " | " + b + " | " + c);
  }
  bool uzen22i(const std::string& a, const std::string& b) override {
    return ask("uzen22i: " + a + " | " + b);
  }
  bool uzen22h(const std::string& a, const std::string& b) override {
    return ask("uzen22h: " + a + " | " + b);
  }
  bool uzen23h(const std::string& a, const std::string& b, const std::string& c) override {
    return ask("uzen23h: " + a + " | " + b + " | " + c);
  }
  bool uzen3(const std::string& a) override { return ask("uzen3: " + a); }
  void warning(const std::string& t) override { shown.push_back("warning: " + t); }
  void progress_begin(const std::string& title) override { progress_titles.push_back(title); }
  void progress(int percent) override { percents.push_back(percent); }

 private:
  bool ask(std::string line) {
    shown.push_back(std::move(line));
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace base
