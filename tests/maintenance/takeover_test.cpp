// The take-over over two temporary client-years of one program folder: what it copies and
// keeps, the year and self checks, refusals while another process holds a table, a source
// of an older data version, and faults injected into every write and rename on the way.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "maintenance/backup.h"
#include "maintenance/takeover.h"
#include "store/layouts.h"
#include "support/files.h"
#include "support/forwarding_env.h"
#include "support/message_recorder.h"
#include "support/old_data_sets.h"
#include "support/other_process.h"
#include "support/samples.h"
#include "support/temp_folder.h"
#include "xbase/database.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using maintenance::takeover_outcome;

#define OK(expr)                                 \
  do {                                           \
    const ::xbase::status st_ = (expr);          \
    ASSERT_TRUE(st_.is_ok()) << st_.to_string(); \
  } while (0)

// Records what the take-over shows; the questions take the queued answers ("Nem" when none).
using recorder = support::message_recorder;

const std::string q1 =
    std::string("uzen22h: ") + maintenance::question1_line1 + " | " + maintenance::question1_line2;
const std::string open_error = std::string("uzen12: ") + ui::open_error_text + " | ";

std::unique_ptr<xbase::table> open_table(const fs::path& p,
                                         xbase::share_mode mode = xbase::share_mode::exclusive) {
  auto t = xbase::table::open(p, {mode, false});
  EXPECT_TRUE(t) << p << ": " << t.get_status().to_string();
  if (!t) return nullptr;
  return std::move(t).value();
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) out[e.path().filename().string()] = support::read_file(e.path());
  return out;
}

// The live rows of a table as python3-dbfread reads them, without record numbers.
std::string dbfread_rows(const fs::path& dbf) {
  const std::string script = std::string(DALVESTO_SOURCE_DIR) + "/tests/xbase/dump_dbfread.py";
  auto r = support::run_process({"/usr/bin/python3", script, dbf.string(), "cp1250"},
                                support::gather::standard_output);
  EXPECT_EQ(r.exit_code, 0) << dbf << ": " << r.out;
  std::string out;
  std::size_t at = 0;
  while (at < r.out.size()) {
    std::size_t end = r.out.find('\n', at);
    if (end == std::string::npos) end = r.out.size();
    const std::string line = r.out.substr(at, end - at);
    at = end + 1;
    const auto tab1 = line.find('\t');
    const auto tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos) continue;
    if (line.substr(tab1 + 1, 1) == "*") continue;  // deleted rows are not copied
    out += (tab2 == std::string::npos ? std::string() : line.substr(tab2 + 1)) + "\n";
  }
  return out;
}

// The live rows of a table as our engine reads them: a quick signature for the fault loop.
std::string engine_rows(const fs::path& dbf) {
  auto t = xbase::table::open(dbf, {xbase::share_mode::shared, true});
  if (!t) return "unreadable: " + t.get_status().to_string();
  std::string out;
  xbase::table& tb = *t.value();
  (void)tb.go_top();
  while (!tb.eof()) {
    for (const auto& f : tb.fields()) out += tb.str(f.name) + "\x1f";
    out += "\n";
    (void)tb.skip(1);
  }
  return out;
}

// A forked process holding one table open until the test lets it go.
class holder {
 public:
  holder(const fs::path& dbf, xbase::share_mode mode)
      : other_([dbf, mode](const support::other_process::stepper& step) {
          auto t = xbase::table::open(dbf, {mode, false});
          step(t ? 'h' : 'x');
        }) {
    holding_ = other_.wait() == 'h';
  }
  ~holder() { other_.go_on(); }
  bool holding() const { return holding_; }

 private:
  support::other_process other_;
  bool holding_ = false;
};

// An env that fails the N-th write, sync or rename (a failing write writes half its bytes).
class fault_env : public support::forwarding_env {
 public:
  enum kind { write, sync, rename_ };
  fault_env(kind k, int nth) : kind_(k), nth_(nth) {}
  bool fired() const { return fired_; }

  bool hit(kind k) {
    if (k != kind_ || fired_) return false;
    if (++count_ != nth_) return false;
    fired_ = true;
    return true;
  }

  xbase::result<std::unique_ptr<xbase::file>> open(const fs::path& path, xbase::open_flags flags) override {
    auto f = real().open(path, flags);
    if (!f) return f.get_status();
    return std::unique_ptr<xbase::file>(std::make_unique<faulty>(std::move(f.value()), *this));
  }
  xbase::status rename(const fs::path& from, const fs::path& to) override {
    if (hit(rename_)) return xbase::status::error(xbase::error_kind::io, "injected rename fault");
    return real().rename(from, to);
  }

 private:
  class faulty : public support::forwarding_file {
   public:
    faulty(std::unique_ptr<xbase::file> f, fault_env& e) : forwarding_file(std::move(f)), e_(e) {}
    xbase::status write_at(std::uint64_t offset, const void* buffer, std::size_t length) override {
      if (e_.hit(fault_env::write)) {
        (void)real().write_at(offset, buffer, length / 2);
        return xbase::status::error(xbase::error_kind::io, "injected write fault");
      }
      return real().write_at(offset, buffer, length);
    }
    xbase::status sync() override {
      if (e_.hit(fault_env::sync)) return xbase::status::error(xbase::error_kind::io, "injected sync fault");
      return real().sync();
    }

   private:
    fault_env& e_;
  };
  kind kind_;
  int nth_;
  int count_ = 0;
  bool fired_ = false;
};

// Two client-years of one program folder: the current one, 001 in 2015, and the source, 002
// in 2015, whose tables hold other rows than the current one's.
class takeover_test : public ::testing::Test {
 protected:
  support::temp_folder dir{"dalvesto-takeover"};
  fs::path program = dir.path();
  fs::path current = program / "00115";
  fs::path source = program / "00215";
  recorder m;

  void SetUp() override {
    testing_old::make_program_folder(program);
    ASSERT_TRUE(support::create_client_year(current, program / "MINTA15").ok);
    ASSERT_TRUE(support::create_client_year(source, program / "MINTA15").ok);
    fill_current(current);
    fill_source(source);
  }

  static void fill_current(const fs::path& cy) {
    // The current client-year's own rows, in copied and kept tables alike.
    auto kerd = open_table(cy / "kerd.dbf");
    OK(kerd->replace("telhely", 2));
    auto pszab = open_table(cy / "pszab.dbf");
    OK(pszab->replace("pszem1", "A jelenlegi év szövege"));
    auto pkez = open_table(cy / "pkez.dbf");
    OK(pkez->append_blank());
    OK(pkez->replace("nev", "Jelenlegi Pénztáros"));
    auto kesz = open_table(cy / "kesz.dbf");
    OK(kesz->replace("lkesz", true));
    auto bankkulf = open_table(cy / "bankkulf.dbf");
    OK(bankkulf->append_blank());
    OK(bankkulf->replace("nev", "Külföldi Bank AG"));
    auto bkartya = open_table(cy / "bkartya.dbf");
    OK(bkartya->append_blank());
    OK(bkartya->replace("kartyasz", "4000123412341234"));
    auto cegall = open_table(cy / "cegall.dbf");
    OK(cegall->replace("belep", 1));
  }

  static void fill_source(const fs::path& cy) {
    auto kerd = open_table(cy / "kerd.dbf");
    OK(kerd->replace("telhely", 3));
    OK(kerd->replace("bizonylat", 2));
    auto pszab = open_table(cy / "pszab.dbf");
    OK(pszab->replace("pszem1", "Az átvett ügyfél szövege: árvíztűrő tükörfúrógép"));
    OK(pszab->replace("efosz", 250000));
    auto telhely = open_table(cy / "telhely.dbf");
    for (const char* addr : {"Győr, Fő tér 1.", "Pécs, Széchenyi tér 2.", "Eger, Dobó tér 3."}) {
      OK(telhely->append_blank());
      OK(telhely->replace("cim", addr));
      OK(telhely->replace("alpenzt", true));
    }
    OK(telhely->go(2));
    OK(telhely->delete_record());  // a deleted row is not taken over
    auto csopfej = open_table(cy / "csopfej.dbf");
    OK(csopfej->append_blank());
    OK(csopfej->replace("cskod", "1201"));
    OK(csopfej->replace("nylist", "A fejezet nyomtatott szövege\r\nmásodik sor"));
    auto nyom = open_table(cy / "nyom.dbf");
    for (int i = 1; i <= 3; ++i) {
      OK(nyom->append_blank());
      OK(nyom->replace("cskod", "1201"));
      OK(nyom->replace("sor", i));
      OK(nyom->replace("szov1", "Sor " + std::to_string(i)));
    }
    auto elojog = open_table(cy / "elojog.dbf");
    OK(elojog->append_blank());
    OK(elojog->replace("nev", "Saját előlegjogcím"));
    // A one-row table that has lost its row.
    auto szbevez = open_table(cy / "szbevez.dbf");
    OK(szbevez->delete_record());
    OK(szbevez->pack());
    // The kept tables of the source differ too, so a copy of them would show.
    auto bankkulf = open_table(cy / "bankkulf.dbf");
    OK(bankkulf->append_blank());
    OK(bankkulf->replace("nev", "Forrás Bank"));
  }

  maintenance::takeover_request request(const std::string& code = "002",
                                        const std::string& year = "2015") const {
    maintenance::takeover_request r;
    r.program = program;
    r.samples = program / "MINTA15";
    r.client_year = current;
    r.current_code = "001";
    r.current_year = 2015;
    r.source_code = code;
    r.source_year = year;
    return r;
  }

  // The program's main set of open tables: the current client-year with its database open.
  std::unique_ptr<xbase::session> main_session(xbase::env& e = xbase::env::posix(), bool with_db = true) {
    auto s = std::make_unique<xbase::session>(current, e);
    s->settings().lock_retry_ms = 200;
    if (with_db) {
      EXPECT_TRUE(s->open_database((current / "penzab.dbc").string(), xbase::share_mode::shared).is_ok());
    }
    return s;
  }

  // The rows of the 26 tables now, and after a take-over without faults (run in a copy).
  void rows_before_and_after(std::map<std::string, std::string>& old_rows,
                             std::map<std::string, std::string>& new_rows) {
    const fs::path copy = program / "99915";
    fs::copy(current, copy, fs::copy_options::recursive);
    for (const auto& name : maintenance::takeover_tables())
      old_rows[name] = engine_rows(current / (name + ".dbf"));
    auto s = std::make_unique<xbase::session>(current);
    recorder r;
    r.answers = {true, true};
    ASSERT_EQ(maintenance::atvesz(*s, request(), r).outcome, takeover_outcome::done);
    s.reset();
    for (const auto& name : maintenance::takeover_tables())
      new_rows[name] = engine_rows(current / (name + ".dbf"));
    fs::remove_all(current);
    fs::rename(copy, current);
  }

  std::map<std::string, std::string> kept_files(const fs::path& cy) {
    std::map<std::string, std::string> out;
    for (const auto& name : maintenance::kept_tables())
      for (const char* ext : {".dbf", ".fpt", ".cdx"})
        if (fs::exists(cy / (name + ext))) out[name + ext] = support::read_file(cy / (name + ext));
    return out;
  }
};

TEST_F(takeover_test, copies_the_26_tables_and_keeps_the_four) {
  const auto kept_before = kept_files(current);
  const auto source_before = snapshot(source);
  auto s = main_session();
  m.answers = {true, true};
  const auto res = maintenance::atvesz(*s, request(), m);
  ASSERT_EQ(res.outcome, takeover_outcome::done) << res.st.to_string();
  EXPECT_EQ(res.source, source);
  // Another client of the same year gets the second question, naming the year twice.
  EXPECT_EQ(m.shown,
            (std::vector<std::string>{
                q1, "uzen22h: Biztos benne, hogy 2015  év adataival felül szeretné írni 2015 év adatait? | ",
                std::string("uzen1: ") + maintenance::done_message}));

  for (const auto& name : maintenance::takeover_tables()) {
    if (name == "szbevez") continue;
    EXPECT_EQ(dbfread_rows(current / (name + ".dbf")), dbfread_rows(source / (name + ".dbf"))) << name;
  }
  EXPECT_NE(dbfread_rows(current / "telhely.dbf").find("Eger"), std::string::npos);
  EXPECT_EQ(dbfread_rows(current / "telhely.dbf").find("Pécs"), std::string::npos);
  // The one-row table whose source had no row holds the row of a new data set.
  auto szbevez = open_table(current / "szbevez.dbf");
  ASSERT_TRUE(szbevez);
  EXPECT_EQ(szbevez->reccount(), 1u);
  EXPECT_EQ(szbevez->str("ny1"), "");
  szbevez.reset();

  EXPECT_EQ(kept_files(current), kept_before);
  EXPECT_EQ(snapshot(source), source_before);
  // Every table opens, verifies, and is still a member of the container; nothing is left beside.
  for (const auto& name : maintenance::takeover_tables()) {
    auto t = open_table(current / (name + ".dbf"));
    ASSERT_TRUE(t) << name;
    EXPECT_TRUE(t->verify().is_ok()) << name;
    EXPECT_EQ(t->header().backlink, "penzab.dbc") << name;
  }
  for (const auto& [file, bytes] : snapshot(current)) EXPECT_EQ(file.find('~'), std::string::npos) << file;
  // The copied print rows are found by their tag.
  auto nyom = open_table(current / "nyom.dbf");
  OK(nyom->set_order("cskod"));
  auto hit = nyom->seek(xbase::value(std::string("1201")));
  ASSERT_TRUE(hit.is_ok());
  EXPECT_TRUE(hit.value());
  nyom.reset();
  // The database is open again, shared, with the client-year current.
  ASSERT_NE(s->db(), nullptr);
  EXPECT_TRUE(s->db()->shared());
  EXPECT_EQ(s->current_folder(), current);
  EXPECT_TRUE(s->db()->members().is_ok());
}

TEST_F(takeover_test, questions_follow_the_source_year) {
  // An earlier year of the current client: the first question only (then no data there).
  {
    auto s = main_session();
    m.answers = {true};
    const auto res = maintenance::atvesz(*s, request("001", "2014"), m);
    EXPECT_EQ(res.outcome, takeover_outcome::refused);
    EXPECT_EQ(m.shown,
              (std::vector<std::string>{q1, "uzen12: A 001 kódú ügyfélnek nincs adata a 2014 évben! | "}));
  }
  // A later year: the second question; "Nem" to either stops with nothing changed.
  const auto before = snapshot(current);
  for (int no_at = 0; no_at < 2; ++no_at) {
    m.shown.clear();
    m.answers = {no_at != 0, false};
    auto s = main_session();
    const auto res = maintenance::atvesz(*s, request("002", "2016"), m);
    EXPECT_EQ(res.outcome, takeover_outcome::refused);
    std::vector<std::string> expected{q1};
    if (no_at == 1)
      expected.push_back(
          "uzen22h: Biztos benne, hogy 2016  év adataival felül szeretné írni 2015 év adatait? | ");
    EXPECT_EQ(m.shown, expected);
  }
  EXPECT_EQ(snapshot(current), before);
}

TEST_F(takeover_test, years_that_name_no_other_folder_are_refused) {
  // The folder is named by the year's last two digits: "2115" and "1915" name the current
  // folder; "15", "20 5" and an empty year are no year at all.
  struct year_case {
    const char* code;
    const char* year;
    std::string message;
  } cases[] = {
      {"001", "2115", std::string("uzen12: ") + maintenance::self_message + " | "},
      {"001", "1915", std::string("uzen12: ") + maintenance::self_message + " | "},
      {"001", "2015", std::string("uzen12: ") + maintenance::self_message + " | "},
      {"001", "15", "uzen12: A 001 kódú ügyfélnek nincs adata a 15 évben! | "},
      {"002", "15", "uzen12: A 002 kódú ügyfélnek nincs adata a 15 évben! | "},
      {"001", "20 5", "uzen12: A 001 kódú ügyfélnek nincs adata a 20 5 évben! | "},
      {"001", "", "uzen12: A 001 kódú ügyfélnek nincs adata a  évben! | "},
      {"002", "0215", "uzen12: A 002 kódú ügyfélnek nincs adata a 0215 évben! | "},
  };
  const auto before = snapshot(current);
  for (const auto& c : cases) {
    m.shown.clear();
    m.answers = {true, true};
    auto s = main_session();
    const auto res = maintenance::atvesz(*s, request(c.code, c.year), m);
    EXPECT_EQ(res.outcome, takeover_outcome::refused) << c.year;
    EXPECT_EQ(m.shown, std::vector<std::string>{c.message}) << c.code << " " << c.year;
    EXPECT_EQ(snapshot(current), before) << c.year;
  }
}

TEST_F(takeover_test, a_table_held_by_another_process_refuses_with_nothing_changed) {
  struct held_case {
    const char* what;
    fs::path table;
    xbase::share_mode mode;
    std::vector<std::string> messages;
  } cases[] = {
      {"source held exclusively", source / "pkez.dbf", xbase::share_mode::exclusive, {q1, "", open_error}},
      {"current held shared",
       current / "kpfel.dbf",
       xbase::share_mode::shared,
       {q1, "", open_error,
        std::string("uzen12: ") + maintenance::exclusive_line1 + " | " + maintenance::exclusive_line2}},
      {"first current table held",
       current / "kerd.dbf",
       xbase::share_mode::shared,
       {q1, "", open_error,
        std::string("uzen12: ") + maintenance::exclusive_line1 + " | " + maintenance::exclusive_line2}},
  };
  const auto before = snapshot(current);
  const auto source_before = snapshot(source);
  for (auto& c : cases) {
    c.messages[1] = "uzen22h: " + maintenance::question2("2015", 2015) + " | ";
    m.shown.clear();
    m.answers = {true, true};
    holder other(c.table, c.mode);
    ASSERT_TRUE(other.holding()) << c.what;
    auto s = main_session();
    const auto res = maintenance::atvesz(*s, request(), m);
    EXPECT_EQ(res.outcome, takeover_outcome::refused) << c.what;
    EXPECT_EQ(m.shown, c.messages) << c.what;
    EXPECT_EQ(snapshot(current), before) << c.what;
    EXPECT_EQ(snapshot(source), source_before) << c.what;
    // The menu's database stays open after a refusal.
    EXPECT_NE(s->db(), nullptr) << c.what;
  }
}

TEST_F(takeover_test, a_damaged_or_missing_source_table_refuses_with_nothing_changed) {
  const auto before = snapshot(current);
  // A memo file cut short: the texts of its table cannot be read.
  {
    const fs::path p = source / "pszab.fpt";
    const std::string bytes = support::read_file(p);
    support::write_file(p, bytes.substr(0, 600));
    m.answers = {true, true};
    auto s = main_session();
    const auto res = maintenance::atvesz(*s, request(), m);
    EXPECT_EQ(res.outcome, takeover_outcome::refused);
    ASSERT_EQ(m.shown.size(), 3u);
    EXPECT_EQ(m.shown[2].rfind(std::string("uzen12: ") + maintenance::unreadable_line1, 0), 0u) << m.shown[2];
    EXPECT_EQ(snapshot(current), before);
    support::write_file(p, bytes);
  }
  {
    fs::rename(source / "kpfel.dbf", source / "kpfel.old");
    m.shown.clear();
    m.answers = {true, true};
    auto s = main_session();
    const auto res = maintenance::atvesz(*s, request(), m);
    EXPECT_EQ(res.outcome, takeover_outcome::refused);
    ASSERT_EQ(m.shown.size(), 3u);
    EXPECT_EQ(m.shown[2].rfind(std::string("uzen12: ") + maintenance::unreadable_line1, 0), 0u) << m.shown[2];
    EXPECT_EQ(snapshot(current), before);
  }
}

TEST_F(takeover_test, an_older_source_gives_missing_fields_their_new_data_set_values) {
  const fs::path old = program / "00314";
  testing_old::make_old_data_set(old, "101");
  OK(xbase::database::create(old / "penzab.dbc"));
  {
    auto pszab = open_table(old / "pszab.dbf");
    ASSERT_FALSE(pszab->has_field("kf1"));
    ASSERT_FALSE(pszab->has_field("pn4"));
    OK(pszab->replace("pszem1", "Régi szöveg"));
  }
  auto s = main_session();
  m.answers = {true};
  const auto res = maintenance::atvesz(*s, request("003", "2014"), m);
  ASSERT_EQ(res.outcome, takeover_outcome::done) << res.st.to_string() << " " << m.shown.back();
  auto pszab = open_table(current / "pszab.dbf");
  ASSERT_TRUE(pszab);
  EXPECT_EQ(pszab->reccount(), 1u);
  EXPECT_EQ(pszab->str("pszem1"), "Régi szöveg");
  for (const char* f : {"kf1", "kf2", "kf3", "kf4"}) EXPECT_TRUE(pszab->logical(f)) << f;
  EXPECT_EQ(pszab->num("zaro0"), 3);
  EXPECT_EQ(pszab->str("pn4"), testing_old::sample_marker("p03sz", "09", "sz1"));
  pszab.reset();
  // The fields the old source had keep its values, even where a new data set differs.
  for (const auto& name : maintenance::takeover_tables()) {
    auto t = open_table(current / (name + ".dbf"));
    ASSERT_TRUE(t) << name;
    EXPECT_TRUE(t->verify().is_ok()) << name;
  }
}

TEST_F(takeover_test, a_database_that_does_not_open_again_ends_the_program) {
  auto s = main_session(xbase::env::posix(), false);
  // Another process holds the container alone once the tables are replaced.
  holder other(current / "penzab.dbc", xbase::share_mode::exclusive);
  ASSERT_TRUE(other.holding());
  m.answers = {true, true};
  const auto res = maintenance::atvesz(*s, request(), m);
  EXPECT_EQ(res.outcome, takeover_outcome::database_lost);
  EXPECT_EQ(s->db(), nullptr);
  ASSERT_FALSE(m.shown.empty());
  EXPECT_EQ(m.shown.back(), open_error);
}

// Fails the N-th write (sync, rename) for N = 1, 2, … until a run meets no fault. Every run
// must leave each table whole, and the 26 tables either all old or all new.
std::string fault_name(const ::testing::TestParamInfo<fault_env::kind>& info) {
  return info.param == fault_env::write ? "write" : info.param == fault_env::sync ? "sync" : "rename";
}

class takeover_fault_test : public takeover_test, public ::testing::WithParamInterface<fault_env::kind> {};

TEST_P(takeover_fault_test, leaves_every_table_whole_and_all_old_or_all_new) {
  std::map<std::string, std::string> old_rows, new_rows;
  rows_before_and_after(old_rows, new_rows);
  const fs::path pristine = program / "pristine";
  fs::copy(current, pristine, fs::copy_options::recursive);
  const auto kept_before = kept_files(current);
  const auto pristine_files = snapshot(pristine);

  {
    const fault_env::kind kind = GetParam();
    int runs = 0;
    for (int n = 1;; ++n) {
      fs::remove_all(current);
      fs::copy(pristine, current, fs::copy_options::recursive);
      fault_env e(kind, n);
      recorder r;
      r.answers = {true, true};
      takeover_outcome outcome;
      {
        auto s = main_session(e);
        outcome = maintenance::atvesz(*s, request(), r).outcome;
      }
      const std::string where = "fault kind " + std::to_string(kind) + " at " + std::to_string(n);
      int old_count = 0, new_count = 0;
      for (const auto& name : maintenance::takeover_tables()) {
        auto t = xbase::table::open(current / (name + ".dbf"), {xbase::share_mode::exclusive, false});
        ASSERT_TRUE(t) << where << " " << name << ": " << t.get_status().to_string();
        ASSERT_TRUE(t.value()->verify().is_ok()) << where << " " << name;
        t.value().reset();
        const std::string rows = engine_rows(current / (name + ".dbf"));
        if (rows == old_rows[name]) ++old_count;
        if (rows == new_rows[name]) ++new_count;
        ASSERT_TRUE(rows == old_rows[name] || rows == new_rows[name]) << where << " " << name;
      }
      const int all = static_cast<int>(maintenance::takeover_tables().size());
      ASSERT_TRUE(old_count == all || new_count == all)
          << where << ": " << old_count << " old, " << new_count << " new";
      ASSERT_EQ(kept_files(current), kept_before) << where;
      for (const auto& [file, bytes] : snapshot(current))
        ASSERT_EQ(file.find('~'), std::string::npos) << where << " " << file;
      if (!e.fired()) {
        ASSERT_EQ(outcome, takeover_outcome::done) << where;
        break;
      }
      // Every fault stops the take-over, and it puts every table back.
      ASSERT_EQ(outcome, takeover_outcome::failed) << where;
      {
        ASSERT_EQ(old_count, all) << where;
        ASSERT_TRUE(snapshot(current) == pristine_files) << where << ": the folder is not as it was";
        ASSERT_EQ(r.shown.back().rfind(std::string("uzen12: ") + maintenance::failed_line1, 0), 0u) << where;
      }
      ++runs;
      ASSERT_LT(n, 20000) << "the loop does not end";
    }
    EXPECT_GT(runs, 0) << "kind " << kind << " met no fault at all";
  }
}

INSTANTIATE_TEST_SUITE_P(kinds, takeover_fault_test,
                         ::testing::Values(fault_env::write, fault_env::sync, fault_env::rename_),
                         fault_name);

// A crash env: the process ends at once, as if the machine stopped, at the N-th rename.
class crash_env : public support::forwarding_env {
 public:
  explicit crash_env(int nth) : nth_(nth) {}
  xbase::status rename(const fs::path& from, const fs::path& to) override {
    if (++count_ == nth_) ::_exit(42);
    return real().rename(from, to);
  }

 private:
  int nth_;
  int count_ = 0;
};

// Kills the take-over before the N-th rename for N = 1, 2, … until it completes. Whatever
// the moment, each table opens afterwards (the engine settling an interrupted step), verifies,
// and holds either its old rows or the new ones; the kept tables are untouched.
TEST_F(takeover_test, a_crash_at_any_rename_leaves_every_table_whole) {
  std::map<std::string, std::string> old_rows, new_rows;
  rows_before_and_after(old_rows, new_rows);
  const fs::path pristine = program / "pristine";
  fs::copy(current, pristine, fs::copy_options::recursive);
  const auto kept_before = kept_files(current);
  int crashes = 0;
  for (int n = 1;; ++n) {
    fs::remove_all(current);
    fs::copy(pristine, current, fs::copy_options::recursive);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      crash_env e(n);
      xbase::session s(current, e);
      recorder r;
      r.answers = {true, true};
      const auto res = maintenance::atvesz(s, request(), r);
      ::_exit(res.outcome == takeover_outcome::done ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == 42) << "run " << n << " ended with " << code;
    const std::string where = "crash at rename " + std::to_string(n);
    for (const auto& name : maintenance::takeover_tables()) {
      auto t = xbase::table::open(current / (name + ".dbf"), {xbase::share_mode::exclusive, false});
      ASSERT_TRUE(t) << where << " " << name << ": " << t.get_status().to_string();
      ASSERT_TRUE(t.value()->verify().is_ok()) << where << " " << name;
      t.value().reset();
      const std::string rows = engine_rows(current / (name + ".dbf"));
      ASSERT_TRUE(rows == old_rows[name] || rows == new_rows[name]) << where << " " << name;
    }
    ASSERT_EQ(kept_files(current), kept_before) << where;
    if (code == 0) break;
    ++crashes;
    ASSERT_LT(n, 5000) << "the loop does not end";
  }
  EXPECT_GT(crashes, 26);
}

// A take-over killed at random moments of its renames leaves its side files (the new tables,
// the copies of the old ones) in the client-year: a backup made then leaves them out, and the
// next take-over clears them and ends with every table whole.
TEST_F(takeover_test, what_a_killed_take_over_leaves_stays_out_of_backups_and_goes_at_the_next) {
  const fs::path pristine = program / "pristine";
  fs::copy(current, pristine, fs::copy_options::recursive);
  auto side_files = [&](const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names)
      if (n.find(".~") != std::string::npos) out.push_back(n);
    return out;
  };
  std::mt19937 rng(7);
  int left_some = 0;
  for (int round = 0; round < 5; ++round) {
    fs::remove_all(current);
    fs::copy(pristine, current, fs::copy_options::recursive);
    const int nth = 1 + static_cast<int>(rng() % 100);
    const std::string where = "killed at rename " + std::to_string(nth);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      crash_env e(nth);
      xbase::session s(current, e);
      recorder r;
      r.answers = {true, true};
      (void)maintenance::atvesz(s, request(), r);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(current)) there.push_back(e.path().filename().string());
    if (!side_files(there).empty()) ++left_some;
    for (const char mode : {'A', 'T'}) {
      std::vector<std::string> members;
      for (const auto& m : maintenance::backup_members(mode, program, current))
        members.push_back(fs::path(m).filename().string());
      EXPECT_EQ(side_files(members), std::vector<std::string>{}) << where << " mode " << mode;
    }
    auto s = main_session();
    recorder r;
    r.answers = {true, true};
    ASSERT_EQ(maintenance::atvesz(*s, request(), r).outcome, takeover_outcome::done) << where;
    s.reset();
    there.clear();
    for (const auto& e : fs::directory_iterator(current)) there.push_back(e.path().filename().string());
    EXPECT_EQ(side_files(there), std::vector<std::string>{}) << where;
    for (const auto& name : maintenance::takeover_tables()) {
      auto t = xbase::table::open(current / (name + ".dbf"), {xbase::share_mode::exclusive, false});
      ASSERT_TRUE(t) << where << " " << name << ": " << t.get_status().to_string();
      EXPECT_TRUE(t.value()->verify().is_ok()) << where << " " << name;
    }
  }
  std::printf("rounds whose kill left side files: %d of 5\n", left_some);
}

}  // namespace
