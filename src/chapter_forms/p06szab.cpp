#include "chapter_forms/p06szab.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <cmath>

#include "chapter_forms/frame.h"
#include "chapter_forms/page_builder.h"
#include "ui/controls.h"
#include "ui/list_grid.h"
#include "ui/place.h"
#include "xbase/table.h"

namespace chapter_forms {

namespace {

const QString account_mask = QStringLiteral("99999999-99999999-99999999");

// The caption of the card withdrawal while the introduction answered no bank card.
constexpr const char* card_withdrawal_off =
    "bankkártyával    (A bevezetőben nem pipálta ki a bankkártyahasználatot)";

// The controls of the five question pages and the rules between them. Owned by the form.
class pages final : public page_builder {
 public:
  explicit pages(chapter_form& f) : page_builder(f, "bankforg") {
    make_pages<pages>({&pages::page1, &pages::page2, &pages::page3, &pages::page4, &pages::page5});
    show_groups();
  }

 private:
  ui::field_ref bankforg(const char* name) const { return own(name); }
  int kerd(const char* name) const { return answer(f_.field("kerd", name)); }

  // --- page 1: cash and bank account ---
  void page1() {
    label<ui::bkoszt::cim>(1, "cim1", x0, 6, wide, 22,
                           "A készpénzben és a bankszámlán tartott pénzeszközök közötti forgalom");
    kpbank_ = block(1, 1, "kpbank", text_source::sample("01"), 34, 456);
    kpbank_->set_keys(nullptr, done());
    f_.set_steps(1, {[this] { return kpbank_->editor(); }, {}, {}});
  }

  // --- page 2: the traffic on the accounts and the persons entitled ---
  void page2() {
    label<ui::bkoszt::cim>(2, "cim1", x0, 6, wide, 22, "A bankszámlán történő pénzforgalom");
    bank_ = block(2, 1, "bank", text_source::sample("02"), 32, 226);
    label<ui::bkoszt::slabel>(2, "Label1", x0, 264, wide, 18,
                              "A bankszámlák elektronikus kezelésére jogosultak:");
    bankok2_ =
        wide_grid(2, "bankok2",
                  {{"szszam", QStringLiteral("Számlaszám"), 214, ui::column_kind::digits, account_mask},
                   {"nev", QStringLiteral("Rendelkezésre  jogosult neve"), 240, ui::column_kind::text, {}},
                   {"alair", QStringLiteral("Aláírásra "), 88, ui::column_kind::check, {}},
                   {"elektro", QStringLiteral("Elektronikus kezelésre"), 160, ui::column_kind::check, {}}},
                  286, 204, [](xbase::table& t) {
                    // A new person has neither right until it is ticked, for every reader.
                    (void)t.replace("alair", false);
                    (void)t.replace("elektro", false);
                  });
    bank_->set_keys(nullptr, bankok2_);
    bankok2_->set_keys(bank_->editor(), done());
    bankok2_->set_row_end(1);  // the ticks are clicked; Enter in the name goes on to the next person
    // A row without a name entitles nobody: it goes with the blank ones.
    f_.set_steps(2, {[this] { return bank_->editor(); }, [this] { bankok2_->ensure_row(); },
                     [this] { bankok2_->drop_blank_rows("nev"); }});
  }

  // --- page 3: ways of disposal and of withdrawing cash ---
  void page3() {
    label<ui::bkoszt::slabel>(
        3, "Label1", x0, 6, wide, 18,
        "A bankszámlák feletti rendelkezés a hitelintézettel kötött megállapodás szerint "
        "történhet:");
    ui::check_box* r5 = tick_columns(3,
                                     {{"r1", "írásban, átutalási megbízás kitöltésével"},
                                      {"r2", "távközlési eszközön keresztül szóban"},
                                      {"r3", "távközlési eszközön keresztül elektronikusan"},
                                      {"r4", "számítógép útján elektronikusan"},
                                      {"r5", "egyéb"}},
                                     3, 28)
                            .back();
    rendk_ = own_list(3, "rendk", "Bankszámlák feletti rendelkezés egyéb módja", 98, 122);
    other_box(r5, rendk_);
    label<ui::bkoszt::slabel>(3, "Label2", x0, 230, wide, 18, "Bankszámláról készpénzfelvétel történhet:");
    const tick cash[] = {{"f1", "készpénzfelvételi csekk útján"},
                         {"f2", "bankkártyával"},
                         {"f3", "egyéb"},
                         {"f4", "személyesen a bankfiókban"}};
    ui::check_box* f3 = nullptr;
    for (int i = 0; i < 4; ++i) {
      ui::check_box* c = check(3, cash[i], 30, 252 + i * 22, 700);
      if (i == 1) f2_ = c;
      if (i == 2) f3 = c;
    }
    kpfel_ = own_list(3, "kpfel", "Bankszámláról való készpénzfelvétel egyéb módja", 344, 146);
    other_box(f3, kpfel_);
    rendk_->set_keys(nullptr, done());
    kpfel_->set_keys(nullptr, done());
    f_.set_steps(3, {[this] { return done(); },
                     [this] {
                       rendk_->ensure_row();
                       kpfel_->ensure_row();
                     },
                     [this] {
                       rendk_->drop_blank_rows("nev");
                       kpfel_->drop_blank_rows("nev");
                     }});
  }

  // --- page 4: bank cards ---
  void page4() {
    bankk_ = block(4, 1, "bankk", text_source::sample("03"), 6, 190);
    label<ui::bkoszt::slabel>(4, "Label1", x0, 208, 220, 20, "A bankkártyák elszámolását ");
    elszell_ = new option_pair(
        f_.bindings(), f_.page(4), f_.field("kerd", "elszell"), 1,
        {QStringLiteral("1. az ügyvezető ellenőrzi."), QStringLiteral("2. a könyvelő ellenőrzi."),
         QStringLiteral("3. pénztáros ellenőrzi.")},
        apply_on::leave);
    elszell_->place(236, 208, 270, 200, 300);
    label<ui::bkoszt::slabel>(4, "Label2", x0, 282, wide, 18, "Bankkártyát használnak:");
    bkartya_ =
        wide_grid(4, "bkartya",
                  {{"szszam", QStringLiteral("Számlaszám"), 232, ui::column_kind::digits, account_mask},
                   {"kartyasz", QStringLiteral("Kártyaszám"), 200, ui::column_kind::text, {}},
                   {"nev", QStringLiteral("Név"), 268, ui::column_kind::text, {}}},
                  304, 186);
    bankk_->set_keys(nullptr, elszell_->box());
    bkartya_->set_keys(bankk_->editor(), done());
    // A card without its account cannot be printed in the card table.
    f_.set_steps(4, {[this] { return bankk_->editor(); }, [this] { bkartya_->ensure_row(); },
                     [this] { bkartya_->drop_blank_rows("szszam"); }});
  }

  // --- page 5: responsibility ---
  void page5() {
    label<ui::bkoszt::cim>(5, "cim1", x0, 6, wide, 22, "A pénzkezelés felelősségi szabályai");
    fel1_ = block(5, 1, "fel1", text_source::sample("04"), 32, 222);
    auto* frame = ui::place<QFrame>(f_.page(5), QStringLiteral("Frame1"), 6, 260, wide + 12, 232);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->lower();
    fel2_ = block(5, 2, "fel2", text_source::sample("05"), 264, 224);
    director_.add(frame);
    for (QWidget* w : fel2_->widgets()) director_.add(w);
    fel1_->set_key_targets({}, [this]() -> QWidget* { return director_.shown() ? fel2_->editor() : done(); });
    fel2_->set_keys(fel1_->editor(), done());
    f_.set_steps(5, {[this] { return fel1_->editor(); }, {}, {}});
  }

  // What the answers of the earlier chapters show, hide and clear when the form opens.
  void show_groups() {
    // Without a bank card in the introduction there is no withdrawal by card either.
    if (kerd("bankkartya") == 1) {
      f2_->setText(QString::fromUtf8(card_withdrawal_off));
      f2_->setEnabled(false);
    }
    rendk_->setVisible(bankforg("r5").flag());
    kpfel_->setVisible(bankforg("f3").flag());
    // The managing director's own rules only where he handles the cash himself.
    director_.set_shown(kerd("megbizott") == 3);
  }

  text_block *kpbank_ = nullptr, *bank_ = nullptr, *bankk_ = nullptr, *fel1_ = nullptr, *fel2_ = nullptr;
  option_pair* elszell_ = nullptr;
  ui::check_box* f2_ = nullptr;
  ui::list_grid *bankok2_ = nullptr, *rendk_ = nullptr, *kpfel_ = nullptr, *bkartya_ = nullptr;
  ui::group director_;
};

}  // namespace

chapter_description p06szab() {
  chapter_description d;
  d.form = "p06szab";
  d.caption = QStringLiteral("Bankszámlán történő pénzforgalom");
  d.prefix = "41";
  d.question_pages = 5;
  d.menu_bar = 6;
  d.tables = {
      shared("bankforg"), exclusive("bankok2"), exclusive("kpfel"),
      exclusive("rendk"), exclusive("szszab2"), exclusive("bkartya"),
  };
  d.sample_table = "p06sz";
  // The last chapter: the preview page offers no next one.
  d.chain_caption = QStringLiteral("Vége a szövegnek");
  d.chain_enabled = false;
  d.build = [](chapter_form& f) { new pages(f); };
  // A card withdrawal ticked before the introduction said no bank card goes for good; only
  // once the form has opened, so that a form that cannot open changes nothing.
  d.after_opening = [](chapter_form& f) {
    const ui::field_ref f2 = f.field("bankforg", "f2");
    if (std::lround(f.field("kerd", "bankkartya").number()) == 1 && f2.flag() &&
        f.bindings().write(f2, false))
      f.bindings().refresh();
  };
  // The bank-card page only where the introduction answered a bank card.
  d.switched_off = [](const chapter_form& f, int page) {
    return page == 4 && std::lround(f.field("kerd", "bankkartya").number()) == 1;
  };
  return d;
}

}  // namespace chapter_forms
