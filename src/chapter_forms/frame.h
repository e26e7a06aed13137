#pragma once
// The chapter-form frame: one working form that runs any chapter from its description
// (description.h). It holds the page frame `lp` of N question pages and the preview page,
// the buttons `Command1` "Kész / Lapoz", `Command2` "Nincs kész / Lapoz", `Command3` "Kilép"
// and `Nyomo1` "Nyomt.kép", the page-done flags with their tab captions, the two text
// rebuilds, the print preview and the chapter chain.
//
// The form works in its own set of open tables (tables()). Opening:
//   1. the description's tables, each guarded by the open-error message; one that cannot be
//      opened (another user holds it) means no form: the menu lock is released and nothing
//      is written;
//   2. in the description's order: the sample table (shared, order kod, from the sample
//      folder), the controls, the menu lock, the zoom, the page flags from `kesz` (each
//      page code looked up exactly), the client register positioned on the current client.
// Closing, by any way (Kilép, the chain, the close box, the program's end), exactly once:
// the edit still in a control is written (a value that cannot be accepted is dropped), the
// shown page's leave step runs, the menu lock is released, the flags go to `kesz` with the
// chapter row and the menu mark, both texts are rebuilt (a failure is reported), the form's
// tables are closed, and then, after "Következő képernyő", the next chapter form opens.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chapter_forms/context.h"
#include "chapter_forms/description.h"
#include "ui/bound.h"
#include "ui/forms.h"

class QPlainTextEdit;
class QTabWidget;

namespace xbase {
class session;
}

namespace ui {
class focus_button;
namespace bkoszt {
class nyomo;
}
}  // namespace ui

namespace chapter_forms {

class chapter_form : public ui::kep1 {
  Q_OBJECT

 public:
  ~chapter_form() override;

  // --- for the chapter's build step ---
  const chapter_description& description() const { return desc_; }
  const chapter_context& context() const { return ctx_; }
  ui::messenger& msg() const { return ctx_.msg(); }
  xbase::session& tables() const { return *own; }
  ui::bindings& bindings() const { return *bindings_; }
  // A field of the current row of one of the form's tables.
  ui::field_ref field(const std::string& alias, const std::string& name) const;
  // The row filter the description gives for `alias` (empty when none).
  std::function<bool(const xbase::table&)> row_filter(const std::string& alias) const;
  // Question page p (1 … N) or the preview page (N + 1), the page frame's pages.
  QWidget* page(int p) const;
  void set_steps(int p, page_steps steps);
  // The sample text of `key` in `variant` from the chapter's sample table, looked up exactly;
  // a missing key is reported (naming it) and nothing is returned.
  std::optional<std::string> sample_text(const std::string& key, const std::string& variant) const;
  // Asks the description again which pages are switched off, and shows it. A page switched
  // on again while the form is open is captioned with its number ("2.oldal", or "2. oldal"
  // under caption_style::spaced), done or not, until it is left.
  void update_switches();
  // Captions question page p as switched on again ("2. oldal" under caption_style::spaced)
  // until it is left, for an answer that confirms the page without having switched it off.
  // A page switched off, or a chapter of the dotted style, is left as it is.
  void mark_switched_on_again(int p);

  // --- state ---
  int aktlap() const { return aktlap_; }
  int pages() const { return desc_.question_pages; }
  int preview_page() const { return desc_.question_pages + 1; }
  bool flag(int p) const { return k_.at(static_cast<std::size_t>(p)); }
  bool switched_off(int p) const { return off_.at(static_cast<std::size_t>(p)); }
  bool kovkep() const { return kovkep_; }
  bool closed() const { return closed_; }
  QString tab_caption(int p) const;
  QColor tab_colour(int p) const;

  // --- the frame's controls ---
  QTabWidget* lp() const { return lp_; }
  ui::focus_button* done_button() const { return command1_; }    // Command1
  ui::focus_button* undone_button() const { return command2_; }  // Command2
  ui::focus_button* exit_button() const { return command3_; }    // Command3
  ui::bkoszt::nyomo* print_button() const { return nyomo1_; }    // Nyomo1
  QPlainTextEdit* preview_text() const { return preview_edit_; }

  // `atlep`: the focus to the first control of the shown page.
  void atlep();
  // Shows page p as a click on its tab would (a switched-off page is not shown).
  void show_page(int p);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend chapter_form* open_chapter(const chapter_description&, const chapter_context&);
  chapter_form(chapter_description desc, chapter_context ctx, std::unique_ptr<xbase::session> tables);

  void make_frame();
  void kesze();
  void keszv();
  void set_captions();
  void caption(int p);
  void page_changed(int index);
  void enter_page(int p);
  void leave_page(int p);
  int next_on(int p) const;
  int back_page() const;
  void mark_and_go(bool done);
  void first_button();
  void second_button();
  void print_preview();
  void run_closing();
  bool rebuild_screen();
  bool rebuild_print();
  // The print text of "Nyomt.kép": built as if the shown page were left (its list rows
  // without their key left out), while the page keeps its rows as they stand, a row the user
  // is still typing too, and its grids where they were.
  bool rebuild_print_as_left();
  void finish_opening() { finish_design(); }

  // The form's own set of open tables, made before the form so that its load step prepares it.
  std::unique_ptr<xbase::session> own;
  chapter_description desc_;
  chapter_context ctx_;
  QPointer<ui::bindings> bindings_;
  QTabWidget* lp_ = nullptr;
  std::vector<QWidget*> pages_;  // [0] unused
  std::vector<page_steps> steps_;
  QPlainTextEdit* preview_edit_ = nullptr;
  ui::focus_button* command1_ = nullptr;
  ui::focus_button* command2_ = nullptr;
  ui::focus_button* command3_ = nullptr;
  ui::bkoszt::nyomo* nyomo1_ = nullptr;

  int aktlap_ = 1;
  std::vector<bool> k_;            // the page-done flags, [1] … [N]
  std::vector<bool> kesz_rows_;    // the page's row is in kesz
  std::vector<bool> off_;          // switched off now
  std::vector<bool> switched_on_;  // switched on again and not left since
  bool kovkep_ = false;
  bool opened_ = false;
  bool closed_ = false;
  bool switching_ = false;
};

// Opens a chapter form from its description; null when it could not open (the reason has
// been shown, the menu lock is off, nothing was written). The form is shown through the
// context and deletes itself when it closes.
chapter_form* open_chapter(const chapter_description& desc, const chapter_context& ctx);

// Looks up `key` exactly in a sample table open in `s` under `alias` (order kod) and returns
// the memo `variant`; nothing when the key is missing.
std::optional<std::string> exact_sample(xbase::session& s, const std::string& alias, const std::string& key,
                                        const std::string& variant);

// The page-done flags of a chapter in `kesz` (order lap), each page code looked up exactly:
// [p] for page p = 1 … pages, [0] unused; a missing row reads false and is reported in
// `present` as missing.
std::vector<bool> read_page_flags(xbase::table& kesz, const std::string& prefix, int pages,
                                  std::vector<bool>* present = nullptr);

}  // namespace chapter_forms
