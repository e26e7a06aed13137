/*
 * Builds the question pages of the p02szab form, on which the user answers numbered questions,
 * ticks boxes, fills two grids and edits texts drawn from sample tables. p02szab() returns a
 * description whose build function creates a pages object. Its constructor first lays out all the
 * pages, then composes option-tied texts that are blank, and last shows or hides groups of
 * controls by the stored answers. Later the controls' callbacks do the same work: they read the
 * answers back from kerd and pszab, switch groups and reload the text that depends on them. Some
 * callbacks reach controls of another page, so they rely on all pages having been built.
 */
#include "chapter_forms/p02szab.h"

#include <QCheckBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>
#include <array>
#include <cmath>

#include "chapter_forms/frame.h"
#include "chapter_forms/page_builder.h"
#include "ui/controls.h"
#include "ui/list_grid.h"
#include "ui/place.h"
#include "xbase/session.h"

namespace chapter_forms {

namespace {

namespace texts = p02szab_texts;

// The role texts of the role rows of pkez; the cashier's row has no box of its own.
constexpr const char* cashier = "Pénztáros";
// Ties a role box to the row it controls: field is read as a flag in pszab, and text is both
// written to beo in a new row of pkez and searched for there later.
struct role {
  const char* field;  // the box of pszab that says the role exists
  const char* text;
};
// The order must match the captions array in page4(), which is read with the same index. Changing
// a text means that rows already stored under the old one are no longer found by activate_roles().
constexpr std::array<role, 3> roles = {
    {{"pth", "Pénztár-helyettes"}, {"pte", "Pénztárellenőr"}, {"ptu", "Utalványozó"}}};

// The days of the opening hours: label and the four time fields (two intervals).
struct day {
  const char* label;
  std::array<const char*, 4> fields;
};
// The first two fields of a day are the first interval and the last two the second. page9()
// recognises Monday by its first field "h1", so that name must stay in step with the test there.
constexpr std::array<day, 6> days = {{{"Hétfő:", {"h1", "h2", "h3", "h4"}},
                                      {"Kedd:", {"k1", "k2", "k3", "k4"}},
                                      {"Szerda:", {"sz1", "sz2", "sz3", "sz4"}},
                                      {"Csütörtök:", {"cs1", "cs2", "cs3", "cs4"}},
                                      {"Péntek:", {"p1", "p2", "p3", "p4"}},
                                      {"Szombat:", {"s1", "s2", "s3", "s4"}}}};

// The program's style with less room beside each tab caption.
class narrow_tabs final : public QProxyStyle {
 public:
  // Halves the horizontal tab space alone and passes other metrics through unchanged. The division
  // is on integers, so 24 and 25 both give 12.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int m = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? m / 2 : m;
  }
};

// The controls of the eleven question pages and the rules between them. Owned by the form.
class pages final : public page_builder {
 public:
  explicit pages(chapter_form& f) : page_builder(f, "pszab") {
    // Twelve tabs: a narrower margin around the captions keeps them all on the tab bar.
    auto* narrow = new narrow_tabs;
    // QWidget::setStyle() does not take ownership of the style, so the tab bar is made its parent
    // and deletes it.
    narrow->setParent(f_.lp()->tabBar());
    f_.lp()->tabBar()->setStyle(narrow);
    // The page methods fill the member pointers. Composing the texts and showing the groups both
    // dereference those pointers, so they have to come after this call.
    make_pages<pages>({&pages::page1, &pages::page2, &pages::page3, &pages::page4, &pages::page5,
                       &pages::page6, &pages::page7, &pages::page8, &pages::page9, &pages::page10,
                       &pages::page11});
    compose_blank_texts();
    show_groups();
  }

 private:
  ui::field_ref kerd(const char* name) const { return f_.field("kerd", name); }
  ui::field_ref pszab(const char* name) const { return own(name); }

  // Because of this, an on_apply handler can run again for an unchanged answer and must give a
  // sensible result when repeated.
  option_pair* pair(int page, int n, ui::field_ref field, const QStringList& options) {
    // Leaving the number box applies the answer again, also when the digit did not change.
    return page_builder::pair(page, n, std::move(field), options, apply_on::leave);
  }

  // Takes the caption last, after the position, whereas the base method wants it straight after
  // the field.
  ui::check_box* check(int page, const char* field, int x, int y, int w, const char* caption) {
    return page_builder::check(page, field, caption, x, y, w);
  }

  // The height is fixed at 21, and the object name is built from the field name without its table,
  // so field dat gives "txt_dat".
  ui::field_box* box(int page, ui::field_ref field, ui::box_kind kind, int x, int y, int w) {
    auto* b = new ui::field_box(f_.bindings(), f_.page(page), field, kind);
    b->setObjectName(QString::fromStdString("txt_" + field.field));
    ui::put(b, x, y, w, 21);
    return b;
  }

  // --- page 1: what the cash desk handles ---
  void page1() {
    label<ui::bkoszt::cim>(1, "cim1", x0, 8, wide, 22, "A házipénztár feladata");
    label<ui::bkoszt::slabel>(1, "Label1", x0, 38, wide, 18,
                              "Kezel-e a házipénztár a készpénzen kívül egyéb értéket is?");
    egyebvane_ = pair(1, 4, kerd("egyebvane"), {QStringLiteral("1. nem."), QStringLiteral("2. igen.")});
    egyebvane_->place(x0, 70, x0 + 34, 62, 180);
    auto* lead = label<ui::bkoszt::slabel>(1, "Label2", 250, 64, 250, 18, "A házipénztár kezel:");
    egyeb_ = pair(1, 1, kerd("egyeb"),
                  {QStringLiteral("1. értékpapírt."), QStringLiteral("2. értékpapírt és egyéb értéket."),
                   QStringLiteral("3. egyéb értéket.")});
    egyeb_->place(250, 94, 284, 86, 400);
    which_.add({lead, egyeb_->box(), egyeb_->options_group()});
    others_.add(label<ui::bkoszt::slabel>(1, "Label3", x0, 166, 200, 18, "Egyéb értékek:"));
    others_.add(label<ui::bkoszt::sszov>(
        1, "Label4", x0, 186, wide, 18,
        "(Tegyen pipát azok mellé a sorok mellé, amelyikeket kezeli a házipénztár!)"));
    others_.add(check(1, "etkut", x0, 208, 380, " utalványok (étkezési utalvány, Erzsébet utalvány stb.)"));
    others_.add(check(1, "belyeg", x0, 230, 380, "postai bélyeg"));
    others_.add(check(1, "illetek", x0, 252, 380, " illetékbélyeg"));
    others_.add(check(1, "csekk", 400, 208, 340, "csekkfüzet készpénz felvételhez"));
    others_.add(check(1, "bizonylat", 400, 230, 340, " szigorú számadású bizonylatok"));
    // The name egyeb is used in both tables: in kerd it is the number from 1 to 3 asked above, in
    // pszab it is the flag behind this box. show_page1() reads both.
    egyeb_box_ = check(1, "egyeb", 400, 252, 340, "egyéb:");
    others_.add(egyeb_box_);
    egyebm_ = block(1, 1, "egyebm", std::nullopt, 280, 210,
                    QStringLiteral("Sorolja fel a házipénztárban kezelt egyéb értékeket!"));
    // All widgets of the text block join the group, so the text and what belongs to it appear and
    // vanish together.
    for (QWidget* w : egyebm_->widgets()) listed_.add(w);
    // Both answers and the box below lead to the same method, which works out the whole page
    // afresh, since the visibility of the last group depends on all three.
    egyebvane_->on_apply = [this](int) { show_page1(); };
    egyeb_->on_apply = [this](int) { show_page1(); };
    egyeb_box_->on_change = [this](bool) { show_page1(); };
    egyebm_->set_keys(egyeb_->box(), done());
    f_.set_steps(1, {[this] { return egyebvane_->box(); }, {}, {}});
  }

  // --- page 2: the cashier ---
  void page2() {
    label<ui::bkoszt::cim>(2, "cim1", x0, 8, wide, 22, "A pénzkezelés személyi és tárgyi feltételei ");
    label<ui::bkoszt::alcim>(2, "alcim1", x0, 36, wide, 20, "A pénztáros személye");
    // The certificate of good conduct only chooses the cashier's text; it is not stored.
    erkbiz_ =
        ui::place<QCheckBox>(f_.page(2), QStringLiteral("erkbiz"), x0, 62, wide, 20,
                             QStringLiteral("A társaság vezetője erkölcsi bizonyítványt kért a pénztárostól. "
                                            "Ha igen, tegyen pipát a négyzetbe!"));
    // Click focus keeps the box out of the Tab order; it takes the focus only from the mouse.
    erkbiz_->setFocusPolicy(Qt::ClickFocus);
    // The lambda is asked when a sample is loaded, so it sees the box as it is then: ticked gives
    // variant sz2 of key "01", unticked gives sz1.
    pszem1_ =
        block(2, 1, "pszem1",
              text_source::by_answer("01", [this] { return erkbiz_->isChecked() ? "sz2" : "sz1"; }), 88, 250);
    // clicked is emitted for the user's action and not for setChecked(), so the text is replaced
    // only when the user works the box. As the tick is not stored, an unticked box on opening says
    // nothing about the text already saved.
    connect(erkbiz_, &QCheckBox::clicked, this, [this](bool) {
      pszem1_->load_sample();
      pszem1_->edit()->setFocus(Qt::OtherFocusReason);
    });
    label<ui::bkoszt::slabel>(2, "Label1", x0, 350, wide, 18,
                              "A társaság pénzkezelésre szolgáló helyiségében ki kell függeszteni a");
    check(2, "kf1", 30, 374, 340, "pénztáros nevét");
    check(2, "kf2", 30, 396, 340, "pénztárellenőr nevét");
    check(2, "kf3", 30, 418, 340, "utalványozó nevét");
    check(2, "kf4", 30, 440, 340, "pénztár nyitvatartási óráit");
    pszem1_->set_keys(nullptr, done());
    f_.set_steps(2, {[this] { return pszem1_->editor(); }, {}, {}});
  }

  // --- page 3: the persons entrusted with cash ---
  void page3() {
    label<ui::bkoszt::alcim>(3, "alcim1", x0, 8, wide, 20, "Pénzkezeléssel megbízott személyek");
    label<ui::bkoszt::slabel>(3, "Label1", x0, 34, wide, 18, "A társaságnál a pénz kezelésével megbízott:");
    megbizott_ =
        pair(3, 1, kerd("megbizott"),
             {QStringLiteral("1. pénztáros, pénztár-helyettes, pénztárellenőr"),
              QStringLiteral("2. pénztáros (pénztár-helyettes nincs)"), QStringLiteral("3. ügyvezető ")});
    megbizott_->place(x0, 62, x0 + 34, 54, 440);
    auto* leave =
        label<ui::bkoszt::slabel>(3, "Label2", x0, 136, wide, 18, "A pénztáros szabadsága, távolléte idején");
    helyettes_ = pair(3, 2, kerd("helyettes"),
                      {QStringLiteral("1. a pénztárosi feladatokat az ügyvezető látja el."),
                       QStringLiteral("2. a pénzforgalom szünetel.")});
    helyettes_->place(x0, 164, x0 + 34, 156, 520);
    deputy_.add({leave, helyettes_->box(), helyettes_->options_group()});
    auto* lead = label<ui::bkoszt::slabel>(
        3, "Label3", x0, 218, wide, 18,
        "Ha az ügyvezető is kezel pénzt, a pénztár ellenőrzésével megbízott személy:");
    ellenor_ = pair(3, 3, kerd("ellenor"),
                    {QStringLiteral("1. egy másik  tulajdonostárs"),
                     QStringLiteral("2. a társaság könyvelését végző szervezet tagja, alkalmazottja"),
                     QStringLiteral("3. személy nincs.  (A mondat kimarad a szövegből.)")});
    ellenor_->place(x0, 246, x0 + 34, 238, 520);
    checker_.add({lead, ellenor_->box(), ellenor_->options_group()});
    // Both questions call the same method because the checker's question depends on the two
    // answers together.
    megbizott_->on_apply = [this](int) { show_page3(); };
    helyettes_->on_apply = [this](int) { show_page3(); };
    pszem3_ = block(3, 1, "pszem3", std::nullopt, 322, 168, QString());
    label<ui::bkoszt::slabel>(3, "Label4", x0, 320, 400, 18, "Esetleges kiegészítések:");
    pszem3_->set_keys(megbizott_->box(), done());
    f_.set_steps(3, {[this] { return megbizott_->box(); }, {}, {}});
  }

  // --- page 4: roles, incompatibility, the persons entrusted with cash ---
  void page4() {
    // The rule is a function and not a fixed key, so loading the sample again after a role box
    // changes picks the text for the new combination.
    osszeferh_ = block(4, 1, "osszeferh", text_source::by_rule([this] { return incompatibility(); }), 6, 170);
    label<ui::bkoszt::slabel>(4, "Label1", x0, 184, wide, 18,
                              "Jelölje meg a pénzkezeléssel megbízott személyeket:   pénztáros");
    const std::array<const char*, 3> captions = {"pénztár-helyettes", "pénztárellenőr", "utalványozó"};
    for (std::size_t i = 0; i < roles.size(); ++i) {
      // The boxes stand 190 apart and are 180 wide, so they start at 30, 220 and 410 with a gap of
      // 10 between neighbours.
      ui::check_box* c = check(4, roles[i].field, 30 + static_cast<int>(i) * 190, 208, 180, captions[i]);
      // A role box affects both the incompatibility text and the rows of pkez. Both steps read the
      // flags from pszab and not from the box, so the field must hold the new state by the time
      // this runs.
      c->on_change = [this](bool) {
        osszeferh_->load_sample();
        activate_roles();
      };
    }
    label<ui::bkoszt::slabel>(4, "Label2", x0, 238, wide, 18, "Pénztár kezelésével megbízottak:");
    label<ui::bkoszt::sszov>(4, "Label3", x0, 258, wide, 18,
                             "Csak azok a sorok jelennek meg a szövegben, ahol kitöltötte a nevet!");
    pkez_ = new ui::list_grid(f_.bindings(), f_.page(4), &f_.tables(), "pkez",
                              {{"beo", QStringLiteral("Beosztás"), 160, ui::column_kind::text, {}},
                               {"nev", QStringLiteral("Név"), 250, ui::column_kind::text, {}},
                               {"cim", QStringLiteral("Cím"), 290, ui::column_kind::text, {}}},
                              f_.row_filter("pkez"));
    pkez_->setObjectName(QStringLiteral("Grid1"));
    ui::put(pkez_, x0, 280, wide, 208);
    osszeferh_->set_keys(nullptr, pkez_);
    pkez_->set_keys(osszeferh_->editor(), done());
    f_.set_steps(4, {[this] { return osszeferh_->editor(); }, [this] { activate_roles(); },
                     [this] { pkez_->drop_blank_rows("beo"); }});
  }

  // The incompatibility text that the three role boxes choose.
  std::pair<std::string, std::string> incompatibility() const {
    // The tests go from combinations to single roles and their order matters: a plain h is reached
    // only when neither e nor u is set. For example, all three ticked give "03" sz1, deputy with
    // authoriser gives "03" sz3, the authoriser alone gives "09" sz3, and no tick gives "10" sz2.
    const bool h = pszab("pth").flag(), e = pszab("pte").flag(), u = pszab("ptu").flag();
    if (h && e) return {"03", u ? "sz1" : "sz2"};
    if (h && u) return {"03", "sz3"};
    if (h) return {"09", "sz1"};
    if (e && u) return {"09", "sz2"};
    if (u) return {"09", "sz3"};
    if (e) return {"10", "sz1"};
    return {"10", "sz2"};
  }

  // Brings the role rows of pkez in step with the role boxes. The user's other rows, and a
  // role row whose text the user changed, are left alone.
  void activate_roles() {
    // The grid's pending edit is committed before the code below moves the table's current record.
    // The table is then changed directly, without going through the grid.
    pkez_->commit(false);
    xbase::table* t = f_.tables().find("pkez");
    if (t == nullptr) return;
    // With no order selected the search walks the rows in their natural order. The previous order
    // is not put back here.
    if (!t->order().empty()) (void)t->set_order("");
    // Adds a row holding just the role text. A failure in either step is reported to the user and
    // returned as false, so the loops below stop after the first message instead of repeating it
    // for each role.
    auto append = [&](const char* text) {
      xbase::status st = t->append_blank();
      if (st) st = t->replace("beo", std::string(text));
      if (!st) f_.msg().uzen12("Új sor nem vehető fel:", st.message());
      return st.is_ok();
    };
    // Looks for a row whose beo equals the text apart from trailing blanks. On success the table
    // stays on that row, which the delete below relies on. The first match ends the search, so a
    // second row with the same role is not touched.
    auto find = [&](const char* text) -> bool {
      if (!t->go_top()) return false;
      while (!t->eof()) {
        if (xbase::rtrim(t->str("beo")) == text) return true;
        // A failed skip ends the loop, which otherwise might never reach the end of the table.
        if (!t->skip()) break;
      }
      return false;
    };
    // Stays true when go_top() fails as well as when it lands on the end of the table; both cases
    // are treated as a table without rows.
    bool empty = true;
    if (t->go_top()) empty = t->eof();
    if (empty) {
      // The cashier's row is added only to an empty table, so a cashier row the user removed does
      // not return while other rows remain. With pth and ptu ticked, an empty table gets
      // Pénztáros, Pénztár-helyettes and Utalványozó, in that order.
      if (append(cashier))
        for (const role& r : roles)
          if (pszab(r.field).flag() && !append(r.text)) break;
    } else {
      // There are four cases for a role: ticked and present, or unticked and absent, change
      // nothing; ticked and absent appends a row; unticked and present deletes the row, along with
      // the name and address typed in it.
      for (const role& r : roles) {
        const bool ticked = pszab(r.field).flag();
        if (find(r.text)) {
          if (!ticked) (void)t->delete_record();
        } else if (ticked && !append(r.text)) {
          break;
        }
      }
    }
    (void)t->go_top();
    // The rows were changed behind the grid's back, so its list is read again. The first row is
    // then made current, if there is one.
    pkez_->list()->reload();
    if (pkez_->rows() > 0) pkez_->setCurrentIndex(pkez_->list()->index(0, 0));
  }

  // --- page 5: the cash room ---
  void page5() {
    label<ui::bkoszt::alcim>(5, "alcim1", x0, 8, wide, 20, "Házipénztár elhelyezése");
    helyseg1_ = block(5, 1, "helyseg1", text_source::sample("04"), 32, 150);
    label<ui::bkoszt::slabel>(5, "Label1", x0, 190, wide, 18, "A pénztárhelyiség:");
    helyseg_ = pair(5, 1, kerd("helyseg"),
                    {QStringLiteral("1. a házipénztár külön helyiségben működik."),
                     QStringLiteral("2. a főpénztár külön helyiségben működik, az alpénztárak nem."),
                     QStringLiteral("3. a házipénztár részére nincs külön helyiség kijelölve.")});
    helyseg_->place(x0, 216, x0 + 34, 208, 600);
    // Answer 3 means there is no separate room, so the security questions are hidden; an
    // unanswered question leaves them shown. The text reloaded here is made on page 6, so this
    // handler may run only after that page exists.
    helyseg_->on_apply = [this](int) {
      security_.set_shown(answer(kerd("helyseg")) != 3);
      helyseg2_->load_sample();
    };
    // The captions of the five boxes are the same constants that room_security() puts into the
    // text, so rewording one changes both the question and the composed sentence.
    hatfok1_ = check(5, "hatfok1", x0, 290, wide, texts::safe_grade);
    hatfok2_ = box(5, pszab("hatfok2"), ui::box_kind::text, 30, 312, 560);
    racsvan_ = check(5, "racsvan", x0, 342, wide, texts::barred);
    racsnincs_ = check(5, "racsnincs", x0, 364, wide, texts::not_barred);
    riaszto_ = check(5, "riaszto", x0, 386, wide, texts::alarm);
    feszit_ = check(5, "feszit", x0, 408, wide, texts::forced);
    security_.add({hatfok1_, hatfok2_, racsvan_, racsnincs_, riaszto_, feszit_});
    // The two bar boxes exclude each other.
    racsvan_->on_change = [this](bool on) {
      // The opposite box is cleared before the text is reloaded, so the text never gets both
      // sentences from this action. Both boxes may be off at once, and then neither sentence
      // appears.
      if (on) untick(racsnincs_, "racsnincs");
      helyseg2_->load_sample();
    };
    racsnincs_->on_change = [this](bool on) {
      if (on) untick(racsvan_, "racsvan");
      helyseg2_->load_sample();
    };
    for (ui::check_box* c : {hatfok1_, riaszto_, feszit_})
      c->on_change = [this](bool) { helyseg2_->load_sample(); };
    // The grade is typed text, so the room text is composed again when the box is left and not at
    // each keystroke.
    hatfok2_->on_leave = [this] { helyseg2_->load_sample(); };
    helyseg1_->set_keys(nullptr, helyseg_->box());
    f_.set_steps(5, {[this] { return helyseg1_->editor(); }, {}, {}});
  }

  // Writes to the field directly, so the box has to be refreshed to show it. A flag that is
  // already off is not written again, and after a failed write the box is left as it was.
  void untick(ui::check_box* c, const char* field) {
    if (pszab(field).flag() && f_.bindings().write(pszab(field), false)) c->refresh();
  }

  // --- page 6: the room-security text ---
  void page6() {
    label<ui::bkoszt::sszov>(6, "Label1", x0, 8, wide, 18,
                             "Ovassa el a szöveget és végezze el a szükséges javításokat!");
    // The text is composed from the answers given on page 5, whose handlers reload it through this
    // pointer.
    helyseg2_ = block(6, 1, "helyseg2", text_source::compose([this] { return room_security(); }), 30, 460);
    helyseg2_->set_keys(nullptr, done());
    f_.set_steps(6, {[this] { return helyseg2_->editor(); }, {}, {}});
  }

  // The room-security text: the sample variant of the room, then the sentences of the
  // ticked security boxes. A missing sample key has been reported and the text stays.
  std::string room_security() const {
    const int room = answer(kerd("helyseg"));
    std::optional<std::string> text = f_.sample_text("05", variant(room, 3));
    if (!text) return pszab("helyseg2").text();
    // The security boxes are hidden for answer 3 but may still be ticked from an earlier answer,
    // so the method returns before reading them.
    if (room == 3) return *text;
    const std::string grade = xbase::alltrim(pszab("hatfok2").text());
    // The safe sentence needs both the tick and a grade that is not blank. With grade " B " and
    // the alarm ticked, the sample is followed by the safe sentence, " B", a line break, then the
    // alarm sentence and a space.
    if (pszab("hatfok1").flag() && !grade.empty())
      *text += std::string(texts::safe_grade) + " " + grade + "\r\n";
    if (pszab("racsvan").flag()) *text += std::string(texts::barred) + " ";
    if (pszab("racsnincs").flag()) *text += std::string(texts::not_barred) + " ";
    if (pszab("riaszto").flag()) *text += std::string(texts::alarm) + " ";
    if (pszab("feszit").flag()) *text += texts::forced;
    return *text;
  }

  // --- page 7: asset protection ---
  void page7() {
    label<ui::bkoszt::slabel>(7, "Label1", x0, 12, wide, 18,
                              "Rendelkezik-e a házipénztár vagyonvédelmi eszközökkel?");
    vved_ = pair(7, 4, pszab("vved"), {QStringLiteral("1. nem"), QStringLiteral("2. igen")});
    vved_->place(x0, 42, x0 + 34, 34, 180);
    vagyonv_ =
        new ui::list_grid(f_.bindings(), f_.page(7), &f_.tables(), "vagyonv",
                          {{"eszkoz", QStringLiteral("Vagyonvédelmi eszköz"), 340, ui::column_kind::text, {}},
                           {"erthat",
                            QStringLiteral("Értékhatár      (Nem kötelező kitölteni)"),
                            340,
                            ui::column_kind::text,
                            {}}},
                          f_.row_filter("vagyonv"));
    vagyonv_->setObjectName(QStringLiteral("Grid1"));
    ui::put(vagyonv_, x0, 98, wide, 390);
    // The grid is only shown or hidden; changing the answer to 1 does not delete the rows of
    // vagyonv.
    vved_->on_apply = [this](int n) { vagyonv_->setVisible(n == 2); };
    vagyonv_->set_keys(vved_->box(), done());
    // ensure_row() gives the user a row to type in, and drop_blank_rows() clears away those left
    // blank. The column it is given is eszkoz, since erthat is optional.
    f_.set_steps(7, {[this] { return vved_->box(); }, [this] { vagyonv_->ensure_row(); },
                     [this] { vagyonv_->drop_blank_rows("eszkoz"); }});
  }

  // --- page 8: transport of cash ---
  void page8() {
    label<ui::bkoszt::alcim>(8, "alcim1", x0, 6, wide, 20, "A pénz szállítása");
    label<ui::bkoszt::slabel>(8, "Label1", x0, 30, wide, 18, " A készpénz szállításának megszervezése ");
    szallitas_ = pair(8, 1, kerd("szallitas"),
                      {QStringLiteral("1. a pénzügyi vezető feladata."),
                       QStringLiteral("2. az ügyvezető feladata."), QStringLiteral("3. más feladata. ")});
    szallitas_->place(x0, 58, x0 + 34, 50, 300);
    egyszall_ = box(8, pszab("egyszall"), ui::box_kind::text, 356, 94, 384);
    // Hiding the box leaves the stored egyszall as it is, so the name is there again if the user
    // returns to answer 3.
    szallitas_->on_apply = [this](int n) { egyszall_->setVisible(n == 3); };
    label<ui::bkoszt::slabel>(8, "Label2", x0, 132, wide, 18,
                              "Kerüljön-e a szövegbe a pénz szállításának módjáról szóló mondat?");
    label<ui::bkoszt::sszov>(8, "Label3", x0, 152, wide, 18,
                             "Vegye le a pipát, ha nem kívánja a szövegbe írni!");
    check(8, "efo", x0, 176, 200, " egy fő szállítja");
    check(8, "kfo", x0, 202, 200, "két fő szállítja");
    check(8, "tfo", x0, 228, 200, "Gépkocsival (2 fő) szállítják");
    // The four amounts bound three ranges: up to efosz, from kfosz1 to kfosz2, and above tfosz.
    // The suggested sums are captions only; this page neither fills them in nor compares the boxes
    // with each other.
    box(8, pszab("efosz"), ui::box_kind::amount, 216, 176, 92);
    box(8, pszab("kfosz1"), ui::box_kind::amount, 216, 202, 92);
    label<ui::bkoszt::sszov>(8, "Label4", 310, 202, 16, 21, "–")->setAlignment(Qt::AlignCenter);
    box(8, pszab("kfosz2"), ui::box_kind::amount, 328, 202, 92);
    tfosz_ = box(8, pszab("tfosz"), ui::box_kind::amount, 216, 228, 92);
    label<ui::bkoszt::sszov>(8, "Label5", 428, 176, 318, 20, "Ft-ig   (javasolt 1.000.000 Ft)");
    label<ui::bkoszt::sszov>(8, "Label6", 428, 202, 318, 20,
                             "Ft között  (javasolt 1.000.001 Ft - 3.000.000 Ft-ig)");
    label<ui::bkoszt::sszov>(8, "Label7", 428, 228, 318, 20, "Ft felett.  (javasolt 3.000.000 Ft)");
    label<ui::bkoszt::sszov>(8, "Label8", x0, 258, wide, 18,
                             "Ovassa el a szöveget és végezze el a szükséges javításokat!");
    szall_ = block(8, 1, "szall", text_source::sample("06"), 278, 212);
    szall_->set_keys(tfosz_, done());
    f_.set_steps(8, {[this] { return szallitas_->box(); }, {}, {}});
  }

  // --- page 9: opening hours ---
  void page9() {
    label<ui::bkoszt::alcim>(9, "alcim1", x0, 6, wide, 20, "Pénztár nyitvatartása");
    nyitva_ = pair(
        9, 2, kerd("nyitva"),
        {QStringLiteral("1. naponta"), QStringLiteral("2. hetente néhány napot"),
         QStringLiteral("3. havi egy napon"), QStringLiteral("4. szükség szerint az ügyvezető utasítására"),
         QStringLiteral("5. más időszakonként")});
    nyitva_->place(x0, 38, x0 + 34, 30, 400);
    // The weekly, monthly and free-text controls share one area of the page: this group's label at
    // 196,212 lies over Monday's second box at 204,210. show_page9() must therefore show one
    // arrangement at a time.
    monthly_.add(label<ui::bkoszt::slabel>(9, "Label1", x0, 154, 180, 20, "A nyitvatartás napja:"));
    monthly_.add(box(9, pszab("dat"), ui::box_kind::text, 196, 154, 420));
    monthly_.add(label<ui::bkoszt::slabel>(9, "Label2", 196, 212, 110, 20, "időpontja:"));
    weekly_.add(label<ui::bkoszt::sszov>(9, "Label3", 110, 186, 172, 18, "első időszak"));
    weekly_.add(label<ui::bkoszt::sszov>(9, "Label4", 316, 186, 172, 18, "második időszak"));
    int y = 210;
    for (const day& d : days) {
      weekly_.add(label<ui::bkoszt::slabel>(9, "Label_day", x0, y + 2, 94, 20, d.label));
      for (int i = 0; i < 4; ++i) {
        // The columns for i from 0 to 3 start at 110, 204, 316 and 410. Rows are 26 apart, so
        // Monday is at 210 and Saturday at 340.
        const int x = (i < 2 ? 110 : 316) + (i % 2) * 94;
        ui::field_box* b = box(9, pszab(d.fields[static_cast<std::size_t>(i)]), ui::box_kind::text, x, y, 76);
        // A dash goes in front of the closing time of an interval, that is, for odd i. For i = 1
        // it fills exactly the gap from 186, where the first box ends, to 204.
        auto* line = i % 2 == 1 ? label<ui::bkoszt::sszov>(9, "Label_line", x - 18, y, 18, 21, "–") : nullptr;
        if (line != nullptr) line->setAlignment(Qt::AlignCenter);
        // Monday's second interval is also the time of the monthly opening.
        const bool monthly = d.fields[0] == std::string("h1") && i >= 2;
        (monthly ? times_ : weekly_).add(b);
        // The dash must follow its box into the same group, or it would stay behind when the box
        // is hidden.
        if (line != nullptr) (monthly ? times_ : weekly_).add(line);
      }
      y += 26;
    }
    egyebny_ = block(9, 1, "egyebny", std::nullopt, 154, 336,
                     QStringLiteral("Irja le a pénztár nyitvatartásának rendjét:"));
    egyebny_->torol()->hide();  // a free description without buttons
    // Only the editor and the hint are added, not all widgets of the block, so showing the group
    // cannot bring back the button hidden above.
    other_.add({egyebny_->editor(), egyebny_->hint()});
    nyitva_->on_apply = [this](int) { show_page9(); };
    egyebny_->set_keys(nyitva_->box(), done());
    f_.set_steps(9, {[this] { return nyitva_->box(); }, {}, {}});
  }

  // --- page 10: extraordinary opening, money laundering, bank card ---
  void page10() {
    rendkny_ = block(10, 1, "rendkny", text_source::sample("07"), 4, 132);
    label<ui::bkoszt::slabel>(10, "Label1", x0, 144, 190, 18, "Pénzmosási szabályzattal ");
    pmos_ = pair(10, 1, pszab("pmos"),
                 {QStringLiteral("1. nem rendelkezik."), QStringLiteral("2. rendelkezik."),
                  QStringLiteral("3. jóváhagyott pénzmosási szabályzattal rendelkezik ")});
    pmos_->place(206, 144, 240, 136, 440);
    pmosm_ =
        block(10, 2, "pmosm",
              text_source::by_answer("11", [this] { return variant(answer(pszab("pmos")), 3); }), 214, 132);
    // The variant of the text depends on the answer, so applying the answer loads the matching
    // sample.
    pmos_->on_apply = [this](int) { pmosm_->load_sample(); };
    auto* frame = ui::place<QFrame>(f_.page(10), QStringLiteral("Frame1"), 6, 350, wide + 12, 142);
    frame->setFrameShape(QFrame::StyledPanel);
    // Puts the frame beneath its sibling widgets so that it cannot cover them. It runs from 350 to
    // 492 and the text block from 354 to 488, which leaves a border of 4 above and below.
    frame->lower();
    bankel_ = block(10, 3, "bankel", text_source::sample("08"), 354, 134);
    bank_.add(frame);
    for (QWidget* w : bankel_->widgets()) bank_.add(w);
    rendkny_->set_keys(done(), pmos_->box());
    // The targets are functions because bank_ gets its state from show_groups(), after this page
    // is built. They are worked out when needed, so the focus is not sent to a hidden bank-card
    // text.
    pmosm_->set_key_targets([this] { return static_cast<QWidget*>(pmos_->box()); },
                            [this]() -> QWidget* { return bank_.shown() ? bankel_->editor() : done(); });
    bankel_->set_keys(pmosm_->editor(), done());
    f_.set_steps(10, {[this] { return rendkny_->editor(); }, {}, {}});
  }

  // --- page 11: cash-payment limit, Art. 17 § (9) ---
  void page11() {
    label<ui::bkoszt::slabel>(11, "Label1", x0, 8, wide, 36,
                              "Vonatkozik-e a társaságra a készpénzfizetés 1,5 millió Ft-os korlátja? "
                              "(Art. 38. § (3a)-(3b))")
        ->setWordWrap(true);
    korlat_ = pair(11, 1, pszab("korlat"), {QStringLiteral("1. nem"), QStringLiteral("2. igen")});
    korlat_->place(x0, 56, x0 + 34, 48, 180);
    korlatm_ =
        block(11, 1, "korlatm", text_source::compose([this] { return limit_text(); }), 104, 186, QString());
    // The focus moves to the text after it is composed. Since the answer is also applied on
    // leaving the number box, this happens then too, even with the same digit.
    korlat_->on_apply = [this](int) {
      korlatm_->load_sample();
      korlatm_->edit()->setFocus(Qt::OtherFocusReason);
    };
    label<ui::bkoszt::slabel>(11, "Label2", x0, 298, wide, 18, "Art. 17. § (9) ");
    art17_ = block(11, 2, "art17", text_source::sample("13"), 300, 190, QString());
    korlatm_->set_keys(korlat_->box(), art17_->editor());
    art17_->set_keys(korlatm_->editor(), done());
    f_.set_steps(11, {[this] { return korlat_->box(); }, {}, {}});
  }

  // The limit text: "12" sz1 when the limit applies, else nothing. A missing sample key has
  // been reported and the text stays.
  std::string limit_text() const {
    // Any answer but 2, including none, composes an empty text, so switching the answer to 1
    // replaces the limit text with nothing.
    if (answer(pszab("korlat")) != 2) return {};
    return f_.sample_text("12", "sz1").value_or(pszab("korlatm").text());
  }

  // An option-tied text left empty (or blank) is composed from its answer when the form
  // opens; anything else in it is the user's and stays.
  void compose_blank_texts() {
    // A text made up only of blanks counts as empty, as the stored value is trimmed before the
    // test.
    auto blank = [this](const char* memo) { return xbase::alltrim(pszab(memo).text()).empty(); };
    if (blank("helyseg2")) helyseg2_->load_sample();
    if (blank("pmosm")) pmosm_->load_sample();
    // For any other answer limit_text() gives an empty string, so there is nothing to compose.
    if (blank("korlatm") && answer(pszab("korlat")) == 2) korlatm_->load_sample();
  }

  // The answer in egyeb stays stored when egyebvane goes back to 1, so the list also tests the
  // first answer. With egyebvane 2 and egyeb 1 only the second question appears; with egyeb 3 the
  // boxes appear too, and the text once its box is ticked. others_ has to be set before listed_,
  // which reads its state.
  void show_page1() {
    const bool other = answer(kerd("egyebvane")) == 2;
    const int which = answer(kerd("egyeb"));
    which_.set_shown(other);
    others_.set_shown(other && (which == 2 || which == 3));
    listed_.set_shown(others_.shown() && pszab("egyeb").flag());
  }

  // Answer 1 hides both follow-up questions and answer 3 asks only for the checker. Answer 2 asks
  // about the cashier's absence, and about the checker too if the manager stands in (helyettes 1).
  // An old helyettes answer has no effect unless megbizott is 2.
  void show_page3() {
    const int who = answer(kerd("megbizott"));
    deputy_.set_shown(who == 2);
    checker_.set_shown(who == 3 || (who == 2 && answer(kerd("helyettes")) == 1));
  }

  // Answers 1 and 2 show the whole table of days. Answer 3 shows the day of the month with
  // Monday's second interval as its time, answer 5 the free description, and answer 4 or no answer
  // none of these.
  void show_page9() {
    const int how = answer(kerd("nyitva"));
    weekly_.set_shown(how == 1 || how == 2);
    monthly_.set_shown(how == 3);
    times_.set_shown(how >= 1 && how <= 3);
    other_.set_shown(how == 5);
  }

  // What the stored answers show and hide when the form opens.
  void show_groups() {
    show_page1();
    show_page3();
    // This and the next two lines repeat the conditions of the handlers on pages 5, 7 and 8 and
    // must be kept in step with them. The page 5 handler itself is not called, because it would
    // also reload the room text over what the user saved.
    security_.set_shown(answer(kerd("helyseg")) != 3);
    vagyonv_->setVisible(answer(pszab("vved")) == 2);
    egyszall_->setVisible(answer(kerd("szallitas")) == 3);
    show_page9();
    // The bank-card text is asked for only where the introduction answered a bank card.
    bank_.set_shown(answer(kerd("bankkartya")) == 2);
  }

  // These pointers are null until the page methods set them, and the handlers use them without a
  // check.
  option_pair *egyebvane_ = nullptr, *egyeb_ = nullptr, *megbizott_ = nullptr, *helyettes_ = nullptr,
              *ellenor_ = nullptr, *helyseg_ = nullptr;
  option_pair *vved_ = nullptr, *szallitas_ = nullptr, *nyitva_ = nullptr, *pmos_ = nullptr,
              *korlat_ = nullptr;
  text_block *egyebm_ = nullptr, *pszem1_ = nullptr, *pszem3_ = nullptr, *osszeferh_ = nullptr,
             *helyseg1_ = nullptr, *helyseg2_ = nullptr;
  text_block *szall_ = nullptr, *egyebny_ = nullptr, *rendkny_ = nullptr, *pmosm_ = nullptr,
             *bankel_ = nullptr, *korlatm_ = nullptr, *art17_ = nullptr;
  ui::check_box *egyeb_box_ = nullptr, *hatfok1_ = nullptr, *racsvan_ = nullptr, *racsnincs_ = nullptr,
                *riaszto_ = nullptr, *feszit_ = nullptr;
  ui::field_box *hatfok2_ = nullptr, *egyszall_ = nullptr, *tfosz_ = nullptr;
  QCheckBox* erkbiz_ = nullptr;
  ui::list_grid *pkez_ = nullptr, *vagyonv_ = nullptr;
  // A group is switched as a whole. times_ holds Monday's second interval apart from weekly_
  // because both the weekly and the monthly view need it.
  ui::group which_, others_, listed_, deputy_, checker_, security_, weekly_, monthly_, times_, other_, bank_;
};

}  // namespace

// Only describes the form; no control is created until build is called with the form itself.
chapter_description p02szab() {
  chapter_description d;
  d.form = "p02szab";
  d.caption = QStringLiteral("Általános pénzkezelési szabályok   /    1");
  d.prefix = "12";
  // Must agree with the number of page methods listed in the constructor of pages.
  d.question_pages = 11;
  d.menu_bar = 2;
  d.tables = {
      shared("pszab"),
      shared("pkez"),
      exclusive("szszab"),
      exclusive("vagyonv"),
  };
  d.sample_table = "p02sz";
  d.next_form = "p03szab";
  // The pointer is not kept here, as the object belongs to the form. Its handlers capture this, so
  // it has to live as long as the controls that can call them.
  d.build = [](chapter_form& f) { new pages(f); };
  return d;
}

}  // namespace chapter_forms
