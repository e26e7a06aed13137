/*
 * Runs one chapter form from its description: opens its tables, shows its question pages and a
 * preview page as tabs, and on closing saves the page flags and rebuilds the chapter's texts. Page
 * p sits on tab p - 1, and the preview follows the last question page. The paging buttons move by
 * setting the current tab; the tab signal then commits the answers, leaves the old page and enters
 * the new one. The form owns the session its controls, rebuilds and report share. `opened_` and
 * `closed_` bound the time in which page changes count.
 */
#include "chapter_forms/frame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "chapters/builders.h"
#include "chapters/rebuild.h"
#include "report/report.h"
#include "report_windows/preview.h"
#include "store/folders.h"
#include "store/messages.h"
#include "ui/controls.h"
#include "ui/list_grid.h"
#include "ui/place.h"
#include "ui/shell.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace chapter_forms {

namespace {

const QColor navy{0, 0, 128};
const QColor black{0, 0, 0};

// Design size of the form and its page frame.
constexpr int form_w = 780;
constexpr int form_h = 576;
constexpr int frame_h = 524;

// Page numbers in keys have two digits: prefix "13" with page 3 gives "1303", with page 12 "1312".
std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// One exact look-up of a key in the current order; the near setting plays no part.
// Every key here is as long as its key field, so a found key is the very key asked for.
bool seek_exact(xbase::table& t, const std::string& key) {
  auto found = t.seek(xbase::value(key));
  // A seek that fails counts as not found, so callers cannot tell an error from a missing key.
  return found.is_ok() && *found && !t.eof();
}

// Stops at the first step that fails and returns its status. A table that opened but could not
// take its order or go to its top is closed again, so a failure leaves nothing open under the
// alias.
xbase::status open_table(xbase::session& s, const std::string& file, xbase::share_mode mode,
                         const std::string& alias, const std::string& order) {
  xbase::status st = s.use(file, mode, alias);
  if (st && !order.empty()) st = s.area(alias).set_order(order);
  if (st) st = s.area(alias).go_top();
  if (!st && s.used(alias)) (void)s.close(alias);
  return st;
}

// `cegnyit` in the form's own set: the register shared, in code order, on the current
// client found exactly.
bool cegnyit(xbase::session& s, const chapter_context& ctx) {
  if (!ui::nyithiba([&] { return store::open_register(s, ctx.program, {.code_order = true}); }, ctx.msg()))
    return false;
  xbase::table& ceg = s.area("ceg");
  if (!seek_exact(ceg, ctx.pvkod)) {
    ctx.msg().uzen12("Ilyen kódú ügyfél nincs!", "");
    return false;
  }
  return true;
}

bool open_sample(xbase::session& s, const chapter_context& ctx, const std::string& name) {
  // The file is looked up without regard to case, as its name on disk may be written otherwise
  // than in the description.
  const std::string file = xbase::find_case_insensitive(s.environment(), ctx.samples, name + ".dbf").string();
  return ui::nyithiba([&] { return open_table(s, file, xbase::share_mode::shared, name, "kod"); }, ctx.msg());
}

void report_failure(const chapter_context& ctx, const char* what, const xbase::status& st) {
  ctx.msg().uzen12(what, st.message());
}

}  // namespace

// Gives nullopt for every way of failing: the table is not open, the order cannot be set, the key
// is missing or the field `variant` cannot be read. It shows no message; chapter_form::sample_text
// does that.
std::optional<std::string> exact_sample(xbase::session& s, const std::string& alias, const std::string& key,
                                        const std::string& variant) {
  xbase::table* t = s.find(alias);
  if (t == nullptr) return std::nullopt;
  if (t->order() != "KOD" && t->order() != "kod" && !t->set_order("kod")) return std::nullopt;
  try {
    if (!seek_exact(*t, key)) return std::nullopt;
    return t->str(variant);
  } catch (const xbase::error&) {
    return std::nullopt;
  }
}

std::vector<bool> read_page_flags(xbase::table& kesz, const std::string& prefix, int pages,
                                  std::vector<bool>* present) {
  // Index 0 stays unused so that a page number is its own index: 5 pages give 6 entries.
  std::vector<bool> k(static_cast<std::size_t>(pages) + 1, false);
  if (present != nullptr) present->assign(static_cast<std::size_t>(pages) + 1, false);
  (void)kesz.set_order("lap");
  for (int p = 1; p <= pages; ++p) {
    // A row that is missing or cannot be read leaves its page "not done" and not present, and the
    // loop goes on with the next page. `present` is what later tells keszv which rows it may
    // write.
    try {
      if (!seek_exact(kesz, prefix + two_digits(p))) continue;
      k[static_cast<std::size_t>(p)] = kesz.logical("lkesz");
      if (present != nullptr) (*present)[static_cast<std::size_t>(p)] = true;
    } catch (const xbase::error&) {
    }
  }
  return k;
}

// ---- opening ----

chapter_form* open_chapter(const chapter_description& desc, const chapter_context& ctx) {
  // Called on every failure, also before the lock is set below, so a menu locked before this call
  // does not stay locked when no form opens.
  auto release = [&] {
    if (ctx.set_menu_lock) ctx.set_menu_lock(false);
  };
  auto s = ctx.files != nullptr ? std::make_unique<xbase::session>(ctx.client_year, *ctx.files)
                                : std::make_unique<xbase::session>(ctx.client_year);
  s->set_search_path(store::search_path(*s, ctx.program, ctx.samples));
  ctx.ui_shell.apply(*s);
  // 1. The form's own tables: without any one of them the rebuilds would run on nothing.
  std::vector<table_use> tables = frame_tables();
  // The frame's tables come first and the chapter's after them; the first one that cannot be
  // opened ends the opening.
  tables.insert(tables.end(), desc.tables.begin(), desc.tables.end());
  for (const table_use& t : tables) {
    if (!ui::nyithiba([&] { return open_table(*s, t.name, t.mode, t.name, t.order); }, ctx.msg())) {
      release();
      return nullptr;
    }
  }
  if (desc.order == opening_order::sample_first && !open_sample(*s, ctx, desc.sample_table)) {
    release();
    return nullptr;
  }
  // The session moves into the form here; from now on it is reached through form->tables(), and
  // deleting the form closes the whole set.
  auto* form = new chapter_form(desc, ctx, std::move(s));
  auto fail = [&] {
    delete form;  // not opened: no closing steps, nothing written
    release();
    return static_cast<chapter_form*>(nullptr);
  };
  if (ctx.set_menu_lock) ctx.set_menu_lock(true);
  form->finish_opening();
  if (desc.order == opening_order::sample_first) {
    form->kesze();
    if (!cegnyit(form->tables(), ctx)) return fail();
  } else {
    if (!cegnyit(form->tables(), ctx)) return fail();
    form->kesze();
    if (desc.after_register && !desc.after_register(*form)) return fail();
    if (!open_sample(form->tables(), ctx, desc.sample_table)) return fail();
  }
  // Until now a tab change was ignored and deleting the form ran no closing steps. Page 1 is
  // entered by a direct call because setCurrentIndex sends no signal when the first tab is already
  // the current one.
  form->opened_ = true;
  form->lp_->setCurrentIndex(0);
  form->enter_page(1);
  if (desc.after_opening) desc.after_opening(*form);
  if (ctx.show_form)
    ctx.show_form(form);
  else
    ui::open_form(form);
  form->atlep();
  return form;
}

// The base class is initialised before `own`, so it takes the raw session pointer while `tables`
// still holds it; the move afterwards does not change the address.
chapter_form::chapter_form(chapter_description desc, chapter_context ctx,
                           std::unique_ptr<xbase::session> tables)
    : ui::kep1(nullptr, tables.get(), ctx.ui_shell),
      own(std::move(tables)),
      desc_(std::move(desc)),
      ctx_(std::move(ctx)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromStdString(desc_.form));
  setWindowTitle(desc_.caption);
  setFixedSize(form_w, form_h);
  const int n = desc_.question_pages;
  // One entry per page number, with 0 unused and n + 1 for the preview: 4 question pages need
  // indexes 0 to 5, so 6 entries.
  k_.assign(static_cast<std::size_t>(n) + 2, false);
  kesz_rows_.assign(static_cast<std::size_t>(n) + 2, false);
  off_.assign(static_cast<std::size_t>(n) + 2, false);
  switched_on_.assign(static_cast<std::size_t>(n) + 2, false);
  steps_.assign(static_cast<std::size_t>(n) + 2, page_steps{});
  // The bindings must exist before `build`, whose controls register with the form. The switches
  // are worked out last, from the answers on the finished controls; as the form is not open yet,
  // no page counts as switched on again.
  bindings_ = new ui::bindings(this, ctx_.messages);
  bindings_->sample_text = [this](const std::string& key, const std::string& variant) {
    return sample_text(key, variant);
  };
  make_frame();
  if (desc_.build) desc_.build(*this);
  bindings_->refresh();
  update_switches();
}

// Does nothing for a form whose opening failed or whose close event has already run the steps.
chapter_form::~chapter_form() {
  // The program's end closes the form without a close event: the closing steps run here.
  if (opened_ && !closed_) run_closing();
}

void chapter_form::make_frame() {
  lp_ = ui::place<QTabWidget>(this, QStringLiteral("lp"), 8, 6, form_w - 16, frame_h);
  const int n = desc_.question_pages;
  pages_.assign(static_cast<std::size_t>(n) + 2, nullptr);
  for (int p = 1; p <= n + 1; ++p) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("Page%1").arg(p));
    lp_->addTab(w, QString());
    pages_[static_cast<std::size_t>(p)] = w;
  }
  // The tabs are chosen with the mouse or the buttons; Tab passes over the bar and over its
  // scroll arrows, which come up when the tabs do not fit.
  lp_->tabBar()->setFocusPolicy(Qt::NoFocus);
  for (QToolButton* arrow : lp_->tabBar()->findChildren<QToolButton*>()) arrow->setFocusPolicy(Qt::NoFocus);
  preview_edit_ =
      ui::place<QPlainTextEdit>(page(n + 1), QStringLiteral("Edit1"), 6, 6, form_w - 30, frame_h - 40);
  preview_edit_->setReadOnly(true);
  preview_edit_->setTabChangesFocus(true);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  mono.setPointSize(9);
  preview_edit_->setFont(mono);
  preview_edit_->installEventFilter(this);

  const int y = frame_h + 14;
  command1_ = ui::place<ui::focus_button>(this, QStringLiteral("Command1"), 8, y, 150, 28,
                                          QStringLiteral("Kész / Lapoz"));
  command2_ = ui::place<ui::focus_button>(this, QStringLiteral("Command2"), 166, y, 170, 28,
                                          QStringLiteral("Nincs kész / Lapoz"));
  command3_ =
      ui::place<ui::focus_button>(this, QStringLiteral("Command3"), 344, y, 110, 28, QStringLiteral("Kilép"));
  nyomo1_ = ui::place<ui::bkoszt::nyomo>(this, QStringLiteral("Nyomo1"), form_w - 128, y, 120, 28,
                                         QStringLiteral("Nyomt.kép"));
  nyomo1_->set_picture(QStringLiteral("preview"));
  nyomo1_->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
  connect(command1_, &QPushButton::clicked, this, [this] { first_button(); });
  connect(command2_, &QPushButton::clicked, this, [this] { second_button(); });
  connect(command3_, &QPushButton::clicked, this, [this] { close(); });
  connect(nyomo1_, &QPushButton::clicked, this, [this] { print_preview(); });
  // Connected after all the tabs were added, so adding them does not reach page_changed.
  connect(lp_, &QTabWidget::currentChanged, this, [this](int i) { page_changed(i); });
}

ui::field_ref chapter_form::field(const std::string& alias, const std::string& name) const {
  // The reference holds a plain pointer to the form's session and must not outlive the form.
  return ui::field_ref{own.get(), alias, name};
}

// Searches only the chapter's own tables; a frame table such as "kerd" or an unknown alias gives
// an empty filter, which means all rows.
std::function<bool(const xbase::table&)> chapter_form::row_filter(const std::string& alias) const {
  for (const table_use& t : desc_.tables)
    if (t.name == alias) return t.filter;
  return {};
}

QWidget* chapter_form::page(int p) const { return pages_.at(static_cast<std::size_t>(p)); }

// Replaces all the steps of page p at once; a page number outside the range throws from `at`.
void chapter_form::set_steps(int p, page_steps steps) {
  steps_.at(static_cast<std::size_t>(p)) = std::move(steps);
}

std::optional<std::string> chapter_form::sample_text(const std::string& key,
                                                     const std::string& variant) const {
  std::optional<std::string> t = exact_sample(*own, desc_.sample_table, key, variant);
  if (!t)
    msg().uzen12("A mintaszöveg nem található: " + desc_.sample_table + ", kulcs \"" + key + "\".",
                 "A szöveg nem változott.");
  return t;
}

// ---- flags and captions ----

void chapter_form::kesze() {
  // When kesz is not open the flags keep their last values. read_page_flags returns no entry for
  // the preview page, so both vectors are widened to take its index again.
  xbase::table* kesz = own->find("kesz");
  if (kesz != nullptr) k_ = read_page_flags(*kesz, desc_.prefix, pages(), &kesz_rows_);
  k_.resize(static_cast<std::size_t>(pages()) + 2, false);
  kesz_rows_.resize(static_cast<std::size_t>(pages()) + 2, false);
  set_captions();
}

// The chapter is done when each question page is flagged or switched off: with pages 1 and 2
// flagged and 3 switched off, row "1300" becomes true, while the row of page 3 still gets that
// page's own flag.
void chapter_form::keszv() {
  bool done = true;
  for (int p = 1; p <= pages(); ++p) done = done && (flag(p) || switched_off(p));
  xbase::table* kesz = own->find("kesz");
  if (kesz != nullptr) {
    (void)kesz->set_order("lap");
    for (int p = 1; p <= pages(); ++p) {
      // A page whose row is missing is not written: it cannot land on another page's row.
      if (!kesz_rows_[static_cast<std::size_t>(p)]) continue;
      if (!seek_exact(*kesz, desc_.prefix + two_digits(p))) continue;
      // Only a changed flag is written, which spares the other users of this shared table needless
      // writes.
      if (kesz->logical("lkesz") == flag(p)) continue;
      if (xbase::status st = kesz->replace("lkesz", flag(p)); !st)
        report_failure(ctx_, "A lapok készültsége nem menthető:", st);
    }
    if (seek_exact(*kesz, desc_.prefix + "00") && kesz->logical("lkesz") != done)
      if (xbase::status st = kesz->replace("lkesz", done); !st)
        report_failure(ctx_, "A fejezet készültsége nem menthető:", st);
  }
  if (ctx_.set_chapter_mark) ctx_.set_chapter_mark(desc_.menu_bar, done);
}

QString chapter_form::tab_caption(int p) const { return lp_->tabText(p - 1); }

QColor chapter_form::tab_colour(int p) const { return lp_->tabBar()->tabTextColor(p - 1); }

// The first case that fits decides: preview, switched off, switched on again, done, not done. A
// done page 2 reads "2.o. K" in navy, in red while it is shown; switched on again it reads
// "2.oldal" or "2. oldal" although its flag is still set.
void chapter_form::caption(int p) {
  const int i = p - 1;
  QTabBar* bar = lp_->tabBar();
  const bool shown = opened_ && aktlap_ == p;
  if (p == preview_page()) {
    lp_->setTabText(i, QStringLiteral("Nyomt.kép"));
    bar->setTabTextColor(i, shown ? ui::focus_red : black);
    return;
  }
  const bool done = flag(p);
  lp_->setTabEnabled(i, !switched_off(p));
  if (switched_off(p)) {
    // A page that cannot be chosen looks so, whatever its flag.
    lp_->setTabText(i, QStringLiteral("Nem kell"));
    bar->setTabTextColor(i, bar->palette().color(QPalette::Disabled, QPalette::WindowText));
    return;
  }
  QString text;
  if (switched_on_[static_cast<std::size_t>(p)])
    text = desc_.switched_on_again == caption_style::spaced ? QStringLiteral("%1. oldal").arg(p)
                                                            : QStringLiteral("%1.oldal").arg(p);
  else if (done)
    text = QStringLiteral("%1.o. K").arg(p);
  else
    text = QStringLiteral("%1.oldal").arg(p);
  lp_->setTabText(i, text);
  bar->setTabTextColor(i, shown ? ui::focus_red : (done ? navy : black));
}

void chapter_form::set_captions() {
  for (int p = 1; p <= preview_page(); ++p) caption(p);
}

void chapter_form::update_switches() {
  for (int p = 1; p <= pages(); ++p) {
    const bool off = desc_.switched_off && desc_.switched_off(*this, p);
    const bool was = off_[static_cast<std::size_t>(p)];
    off_[static_cast<std::size_t>(p)] = off;
    // Only a change from off to on while the form is open counts; the first pass, from the
    // constructor, just records the state.
    if (opened_ && was && !off) switched_on_[static_cast<std::size_t>(p)] = true;
  }
  set_captions();
}

// Lets a chapter set the mark itself without a change of the switch; it works only for chapters
// with the spaced caption style.
void chapter_form::mark_switched_on_again(int p) {
  if (p < 1 || p > pages() || switched_off(p) || desc_.switched_on_again != caption_style::spaced) return;
  switched_on_[static_cast<std::size_t>(p)] = true;
  caption(p);
}

// ---- moving between pages ----

int chapter_form::next_on(int p) const {
  // With 5 pages and page 3 switched off, 2 leads to 4 and 5 leads to the preview, 6.
  for (int q = p + 1; q <= pages(); ++q)
    if (!switched_off(q)) return q;
  return preview_page();
}

int chapter_form::back_page() const {
  if (desc_.back_target) return desc_.back_target(*this);
  // With every page switched off the loop finds nothing and page 1 is returned, which show_page
  // then refuses.
  for (int q = pages(); q >= 1; --q)
    if (!switched_off(q)) return q;
  return 1;
}

void chapter_form::show_page(int p) {
  if (p < 1 || p > preview_page() || (p <= pages() && switched_off(p))) return;
  if (p == aktlap_) return;
  // The rest happens in page_changed, which this call triggers before it returns.
  lp_->setCurrentIndex(p - 1);
}

void chapter_form::page_changed(int index) {
  // Changes made while the form is being built, while it closes or by the move back below must not
  // run any page steps.
  if (switching_ || !opened_ || closed_) return;
  const int p = index + 1;
  if (p == aktlap_) return;
  // An answer that cannot be accepted keeps the user where it is.
  if (!bindings_->commit(true)) {
    // The tab bar has already moved, so it is set back; the flag keeps that second signal from
    // committing again.
    switching_ = true;
    lp_->setCurrentIndex(aktlap_ - 1);
    switching_ = false;
    return;
  }
  // Leaving comes first: the old page's step removes its blank list rows before the preview's
  // rebuild reads the tables.
  leave_page(aktlap_);
  enter_page(p);
}

void chapter_form::leave_page(int p) {
  if (p == preview_page()) {
    command1_->setText(QStringLiteral("Kész / Lapoz"));
    command2_->setText(QStringLiteral("Nincs kész / Lapoz"));
    command2_->setEnabled(true);
  } else if (const auto& leave = steps_[static_cast<std::size_t>(p)].leave) {
    leave();
  }
  // The caption of a page switched on again lasts until the page is left; after that its flag
  // decides once more.
  switched_on_[static_cast<std::size_t>(p)] = false;
  const int was = aktlap_;
  aktlap_ = 0;  // no page is shown while the captions are set
  caption(p);
  aktlap_ = was;
}

// Entering the preview rebuilds the screen text each time, so it follows the answers just
// committed. The text is the memo in the first row of the chapter's preview table; after a failed
// rebuild the field stays empty instead of showing an old text.
void chapter_form::enter_page(int p) {
  aktlap_ = p;
  caption(p);
  if (p == preview_page()) {
    command1_->setText(QStringLiteral("Visszalép"));
    command2_->setText(desc_.chain_caption);
    command2_->setEnabled(desc_.chain_enabled);
    const bool ok = rebuild_screen();
    const chapters::chapter_info* info = chapters::find_chapter(desc_.prefix);
    QString text;
    if (ok && info != nullptr)
      if (xbase::table* t = own->find(info->preview_table); t != nullptr && t->go_top() && !t->eof())
        text = ui::memo_to_shown(t->str(info->preview_memo));
    preview_edit_->setPlainText(text);
  } else if (const auto& enter = steps_[static_cast<std::size_t>(p)].enter) {
    enter();
  }
}

void chapter_form::atlep() {
  QWidget* target = nullptr;
  if (aktlap_ == preview_page())
    target = preview_edit_;
  else if (const auto& first = steps_[static_cast<std::size_t>(aktlap_)].first_control)
    target = first();
  // isVisibleTo asks whether the control would show within the form, so the test also holds before
  // the form itself is on the screen. A control that cannot take the focus gives way to the first
  // button.
  if (target == nullptr || !target->isEnabled() || !target->isVisibleTo(this)) target = command1_;
  target->setFocus(Qt::TabFocusReason);
}

// Sets the flag before the move, so the caption drawn on leaving the page already shows it. The
// flag lives in memory only until keszv writes it at closing.
void chapter_form::mark_and_go(bool done) {
  if (!bindings_->commit(true)) return;
  k_[static_cast<std::size_t>(aktlap_)] = done;
  const int from = aktlap_;
  const int to = next_on(from);
  lp_->setCurrentIndex(to - 1);
  // The tab signal runs inside setCurrentIndex, so `aktlap_` already tells here whether
  // page_changed let the move through.
  if (aktlap_ == from) caption(from);  // the move was refused: show the new flag at least
  atlep();
}

void chapter_form::first_button() {
  if (aktlap_ == preview_page()) {
    show_page(back_page());
    atlep();
    return;
  }
  mark_and_go(true);
}

void chapter_form::second_button() {
  if (aktlap_ == preview_page()) {
    if (!desc_.chain_enabled) return;
    // Only noted here; run_closing opens the next form once this one has let go of its tables.
    kovkep_ = true;
    close();
    return;
  }
  mark_and_go(false);
}

// ---- rebuilds and preview ----

bool chapter_form::rebuild_screen() {
  const xbase::status st =
      chapters::rebuild_screen_text(*own, chapters::builder_context{ctx_.lapsz}, desc_.prefix);
  if (!st) report_failure(ctx_, "A fejezet képernyőszövege nem készült el:", st);
  return st.is_ok();
}

bool chapter_form::rebuild_print() {
  const xbase::status st =
      chapters::rebuild_print_text(*own, chapters::builder_context{ctx_.lapsz}, desc_.prefix);
  if (!st) report_failure(ctx_, "A fejezet nyomtatási szövege nem készült el:", st);
  return st.is_ok();
}

// Builds the print text as if the current page had been left, then puts the page back so the user
// can go on working in it. Without a leave step there is nothing to undo and the rebuild runs
// alone.
bool chapter_form::rebuild_print_as_left() {
  const bool question = aktlap_ >= 1 && aktlap_ <= pages();
  const std::function<void()> leave = question ? steps_[static_cast<std::size_t>(aktlap_)].leave : nullptr;
  if (!leave) return rebuild_print();
  // Where the page's grids stand, and the live rows of their tables.
  struct place {
    // Guarded, as a grid could be deleted by the leave step; such a grid is skipped when the
    // places are restored.
    QPointer<ui::list_grid> grid;
    int row, column;
  };
  std::vector<place> places;
  std::vector<std::pair<xbase::table*, std::vector<std::uint32_t>>> live;
  for (ui::list_grid* g : page(aktlap_)->findChildren<ui::list_grid*>()) {
    places.push_back({g, g->currentIndex().row(), g->currentIndex().column()});
    // Several grids may show one table; its rows are collected only once.
    xbase::table* table = g->list()->table();
    if (table == nullptr ||
        std::any_of(live.begin(), live.end(), [&](const auto& l) { return l.first == table; }))
      continue;
    std::vector<std::uint32_t> records;
    // Rows are kept by record number, which a row marked as deleted does not lose, so each can be
    // found again for the recall.
    for (auto st = table->go_top(); st.is_ok() && !table->eof(); st = table->skip())
      records.push_back(table->recno());
    live.emplace_back(table, std::move(records));
  }
  leave();
  // The result is kept until the end: a failed rebuild must still bring the rows back.
  const bool built = rebuild_print();
  // Every row the leave step removed comes back as it was, in the file too: the leave step
  // wrote its deletions through, and a program killed after the preview must not lose them.
  for (auto& [table, records] : live) {
    for (std::uint32_t r : records)
      if (table->go(r).is_ok() && table->deleted())
        if (xbase::status st = table->recall(); !st)
          report_failure(ctx_, "Egy sor nem állítható vissza:", st);
    if (xbase::status st = table->flush(); !st) report_failure(ctx_, "Az adat módosítása nem sikerült:", st);
  }
  for (const place& at : places) {
    if (!at.grid) continue;
    // The grid is reloaded first, so the recalled rows exist again when its old position is looked
    // up; a position that is gone is left alone.
    at.grid->list()->reload();
    const QModelIndex i = at.grid->model()->index(at.row, at.column);
    if (i.isValid()) at.grid->setCurrentIndex(i);
  }
  return built;
}

void chapter_form::print_preview() {
  if (!bindings_->commit(true)) return;
  // The print text is rebuilt for each preview, so it holds the answers committed just above. If
  // that fails the reason has already been shown and no report is run.
  const bool built = rebuild_print_as_left();
  if (built) {
    report::request r;
    r.layout = "nyom1";
    // Limits the report to this chapter's lines, for the prefix "13" those whose cskod begins with
    // it.
    r.filter = report::prefix_filter("cskod", desc_.prefix);
    r.vars = report::default_globals(ctx_.pvkod, ctx_.pev);
    // The report runs over the session's selected table, so nyom is selected, put in code order
    // and set to its first row. Each step runs only if the one before it succeeded, and the first
    // failure is what gets reported.
    xbase::status st = own->select("nyom");
    if (st) st = own->area("nyom").set_order("cskod");
    if (st) st = own->area("nyom").go_top();
    if (!st) {
      report_failure(ctx_, "A nyomtatási kép nem készíthető el:", st);
    } else {
      auto doc = report::run(*own, r);
      if (!doc)
        report_failure(ctx_, "A nyomtatási kép nem készíthető el:", doc.get_status());
      else if (ctx_.show_report)
        ctx_.show_report(*doc, this);
      else
        report::preview(*doc, this);
    }
  }
}

// ---- closing ----

void chapter_form::closeEvent(QCloseEvent* event) {
  // The close is always accepted. The form is deleted afterwards, and `closed_` keeps the
  // destructor from running the closing steps a second time.
  if (opened_ && !closed_) run_closing();
  event->accept();
  ui::kep1::closeEvent(event);
}

void chapter_form::run_closing() {
  // Set first, so that tab changes during closing are ignored. The steps depend on their order:
  // answers are written and blank rows removed before the texts are rebuilt, and the rebuilds need
  // the tables still open.
  closed_ = true;
  bindings_->closing = true;
  // What is still in a control is written; a value that cannot be accepted is dropped.
  bindings_->commit(false);
  if (aktlap_ >= 1 && aktlap_ <= pages())
    if (const auto& leave = steps_[static_cast<std::size_t>(aktlap_)].leave) leave();
  // Released before the next form opens at the end, since that form sets the lock for itself and a
  // later release would undo it.
  if (ctx_.set_menu_lock) ctx_.set_menu_lock(false);
  keszv();
  rebuild_screen();
  rebuild_print();
  // The form's own tables go before the next form takes them.
  for (const std::string& alias : own->aliases())
    if (xbase::status st = own->close(alias); !st) report_failure(ctx_, "Egy tábla nem zárható le:", st);
  own->close_all(false).is_ok();  // each table's close was reported just above
  // Reached only after the tables are closed: the next form needs csopfej and nyom for itself
  // alone. `kovkep_` is set just by the preview page's second button, so an ordinary close ends
  // here.
  if (kovkep_ && !desc_.next_form.empty()) {
    if (!ctx_.open_chapter || !ctx_.open_chapter(desc_.next_form))
      msg().uzen12("A következő fejezet képernyője (" + desc_.next_form + ")", "még nem része a programnak.");
  }
}

// In the read-only preview Enter moves on to the first button, and the key is swallowed; all other
// events go to the base class.
bool chapter_form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == preview_edit_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      command1_->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return ui::kep1::eventFilter(watched, event);
}

}  // namespace chapter_forms
