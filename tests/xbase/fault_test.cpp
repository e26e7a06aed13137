// Faults and crashes: whatever operation fails, and wherever a writer is killed, the table
// opens afterwards and holds every record that was committed before.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "fault_env.h"
#include "killed_writer.h"
#include "test_util.h"

namespace xbase::test {

namespace {
class fault_file : public support::forwarding_file {
 public:
  fault_file(std::unique_ptr<file> f, fault_env& e) : forwarding_file(std::move(f)), e_(e) {}
  status read_at(std::uint64_t offset, void* buffer, std::size_t length, std::size_t* got) override {
    if (e_.hit(fault_kind::read)) return status::error(error_kind::io, "injected read fault");
    return real().read_at(offset, buffer, length, got);
  }
  status write_at(std::uint64_t offset, const void* buffer, std::size_t length) override {
    if (e_.hit(fault_kind::write)) {
      (void)real().write_at(offset, buffer, length / 2);
      return status::error(error_kind::io, "injected write fault");
    }
    return real().write_at(offset, buffer, length);
  }
  status sync() override {
    if (e_.hit(fault_kind::sync)) return status::error(error_kind::io, "injected sync fault");
    return real().sync();
  }

 private:
  fault_env& e_;
};
}  // namespace

bool fault_env::hit(fault_kind kind) {
  if (kind != kind_) return false;
  if (++count_ != nth_) return false;
  fired_ = true;
  return true;
}

result<std::unique_ptr<file>> fault_env::open(const fs::path& path, open_flags flags) {
  if (hit(fault_kind::open)) return status::error(error_kind::io, "injected open fault");
  auto f = env::posix().open(path, flags);
  if (!f) return f.get_status();
  return std::unique_ptr<file>(std::make_unique<fault_file>(std::move(f.value()), *this));
}

status fault_env::rename(const fs::path& from, const fs::path& to) {
  if (hit(fault_kind::rename)) return status::error(error_kind::io, "injected rename fault");
  return env::posix().rename(from, to);
}

namespace {

std::string memo_text(int i) {
  std::string s = "Jegyzet " + std::to_string(i) + " ";
  for (int k = 0; k < i * 7 % 150; ++k) s += "ő";
  return s;
}

// Fills record `i` as the scenarios do.
status fill(table& t, int i) {
  if (auto st = t.append_blank(); !st) return st;
  if (auto st = t.replace("vnev", "Rekord " + std::to_string(i)); !st) return st;
  if (auto st = t.replace("szam", i); !st) return st;
  return t.replace("jegyz", memo_text(i));
}

// Every record 1 … committed holds what fill() gave it.
void expect_committed(const fs::path& p, int committed, const std::string& where) {
  auto t = table::open(p, {share_mode::exclusive, false});
  ASSERT_TRUE(t) << where << ": " << t.get_status().to_string();
  ASSERT_GE(t.value()->reccount(), static_cast<std::uint32_t>(committed)) << where;
  for (int i = 1; i <= committed; ++i) {
    ASSERT_TRUE(t.value()->go(static_cast<std::uint32_t>(i)).is_ok()) << where;
    try {
      ASSERT_EQ(rtrim(t.value()->str("vnev")), "Rekord " + std::to_string(i)) << where << " record " << i;
      ASSERT_EQ(t.value()->num("szam"), i) << where;
      ASSERT_EQ(t.value()->str("jegyz"), memo_text(i)) << where << " record " << i;
    } catch (const error& e) {
      FAIL() << where << " record " << i << ": " << e.what();
    }
  }
}

const char* kind_name(fault_kind k) {
  switch (k) {
    case fault_kind::open:
      return "open";
    case fault_kind::read:
      return "read";
    case fault_kind::write:
      return "write";
    case fault_kind::sync:
      return "sync";
    case fault_kind::rename:
      return "rename";
  }
  return "?";
}

TEST(faults, the_nth_failing_operation_loses_no_committed_record) {
  for (auto kind :
       {fault_kind::open, fault_kind::read, fault_kind::write, fault_kind::sync, fault_kind::rename}) {
    for (int nth = 1;; ++nth) {
      temp_dir dir;
      const fs::path p = dir / "adat.dbf";
      ASSERT_TRUE(table::create(p, {C("VNEV", 12), N("SZAM", 4), M("JEGYZ")}).is_ok());
      {
        auto t = open_or_die(p);
        for (int i = 1; i <= 3; ++i) ASSERT_TRUE(fill(*t, i).is_ok());
      }
      int committed = 3;
      bool packing = false;
      fault_env fe(kind, nth);
      [&] {
        // Exclusive use: records count once a flush or close returned.
        auto t = table::open(p, {share_mode::exclusive, false}, {}, fe);
        if (!t) return;
        for (int i = 4; i <= 12; ++i) {
          if (!fill(*t.value(), i)) return;
          if (i % 3 == 0) {
            if (!t.value()->flush()) return;
            committed = i;
          }
        }
        // Structure changes either happen whole or not at all.
        if (!t.value()->add_field(C("UJ", 2))) return;
        if (!t.value()->go(2) || !t.value()->delete_record()) return;
        packing = true;
        if (!t.value()->pack()) return;
        committed = -1;  // record 2 is gone: checked below instead
        (void)t.value()->close();
      }();
      const std::string where = std::string(kind_name(kind)) + " fault #" + std::to_string(nth);
      auto packed = [&] {
        auto t = table::open(p, {share_mode::exclusive, false});
        if (!t || t.value()->reccount() != 11u) return false;
        // Records 1 and 3 … 12 moved up by one after record 2.
        for (int i = 1; i <= 12; ++i) {
          if (i == 2) continue;
          if (!t.value()->go(static_cast<std::uint32_t>(i < 2 ? i : i - 1))) return false;
          if (t.value()->num("szam") != i || t.value()->str("jegyz") != memo_text(i)) return false;
        }
        return true;
      };
      if (committed < 0) {
        EXPECT_TRUE(packed()) << where;
      } else if (packing && packed()) {
        // The pack failed after its rename: it happened whole.
      } else {
        expect_committed(p, committed, where);
      }
      if (HasFatalFailure()) return;
      // Shared use writes through: a returned change is on disk.
      {
        temp_dir dir2;
        const fs::path q = dir2 / "kozos.dbf";
        ASSERT_TRUE(table::create(q, {C("VNEV", 12), N("SZAM", 4), M("JEGYZ")}).is_ok());
        fault_env fs2(kind, nth);
        int done = 0;
        {
          auto t = table::open(q, {share_mode::shared, false}, {}, fs2);
          if (t)
            for (int i = 1; i <= 6 && fill(*t.value(), i); ++i) done = i;
        }
        expect_committed(q, done, where + " (shared)");
        if (HasFatalFailure()) return;
      }
      if (!fe.fired()) break;  // this run met no fault: every position was tried
      ASSERT_LT(nth, 2000) << "no end to the " << kind_name(kind) << " operations";
    }
  }
}

// A writer killed at random moments: every record whose append returned (shared use) or
// whose flush returned (exclusive use) is intact, and the table opens.
TEST(crashes, a_killed_writer_leaves_every_committed_record) {
  std::mt19937 rng(777);
  for (int round = 0; round < 12; ++round) {
    temp_dir dir;
    const fs::path p = dir / "adat.dbf";
    ASSERT_TRUE(table::create(p, {C("VNEV", 12), N("SZAM", 4), M("JEGYZ")}).is_ok());
    const bool shared = round % 2 == 0;
    // Let it write a while, then kill it in the middle of whatever it does.
    const std::int32_t last =
        last_committed_before_kill(p, shared, 7, fill, static_cast<useconds_t>(5000 + rng() % 40000));
    ASSERT_GE(last, 0);
    expect_committed(p, last,
                     "round " + std::to_string(round) + (shared ? " shared" : " exclusive") + " after " +
                         std::to_string(last));
    if (HasFatalFailure()) return;
  }
}

// A process killed while it packs and restructures: the table opens with every record.
TEST(crashes, a_killed_restructure_leaves_the_table_whole) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 8; ++round) {
    temp_dir dir;
    const fs::path p = dir / "adat.dbf";
    ASSERT_TRUE(table::create(p, {C("VNEV", 12), N("SZAM", 4), M("JEGYZ")}).is_ok());
    {
      auto t = open_or_die(p);
      for (int i = 1; i <= 150; ++i) ASSERT_TRUE(fill(*t, i).is_ok());
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      auto t = table::open(p, {share_mode::exclusive, false});
      if (!t) ::_exit(1);
      for (int i = 0;; ++i) {
        if (!(i % 2 ? t.value()->pack() : t.value()->alter_field("vnev", C("VNEV", 12 + i % 5)))) ::_exit(1);
      }
    }
    ::usleep(static_cast<useconds_t>(2000 + rng() % 30000));
    ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    expect_committed(p, 150, "round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
}

// The states an interruption of a structure change can leave between its renames.
TEST(crashes, an_interrupted_structure_change_is_settled_at_the_next_open) {
  for (int state = 0; state < 3; ++state) {
    temp_dir dir;
    const fs::path p = dir / "adat.dbf";
    ASSERT_TRUE(table::create(p, {C("VNEV", 12), N("SZAM", 4), M("JEGYZ")}).is_ok());
    {
      auto t = open_or_die(p);
      for (int i = 1; i <= 5; ++i) ASSERT_TRUE(fill(*t, i).is_ok());
    }
    const std::string memo = read_file(dir / "adat.fpt");
    fs::rename(dir / "adat.fpt", dir / "adat.~old.fpt");
    write_file(dir / "adat.~tmp.dbf", "new table, not yet in place");
    if (state >= 1) write_file(dir / "adat.fpt", "new memo file already in place");
    if (state == 2) {
      // The new table made it: the aside memo file is the only leftover. (Here the "new"
      // table is the old one again, with its memo file back in place.)
      fs::remove(dir / "adat.~tmp.dbf");
      write_file(dir / "adat.fpt", memo);
    }
    expect_committed(p, 5, "state " + std::to_string(state));
    EXPECT_FALSE(fs::exists(dir / "adat.~old.fpt"));
    EXPECT_FALSE(fs::exists(dir / "adat.~tmp.dbf"));
    EXPECT_EQ(read_file(dir / "adat.fpt"), memo);
  }
}

}  // namespace
}  // namespace xbase::test
