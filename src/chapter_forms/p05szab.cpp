/*
 * Describes and builds a chapter form of nine question pages whose answers are fields of pszab2,
 * with the user's own titles kept in four list tables. p05szab returns a description; its build
 * callback creates the pages object, which lays out pages 1 to 9 in order and then applies the
 * stored answers to what is visible. From then on callbacks on the boxes keep the dependent
 * controls in step. The answer evan reaches furthest: it shows or hides controls on page 1 and
 * also decides, through the switched_off callback, whether pages 2 to 4 are asked. The tick ej1 on
 * page 3 governs a text block on page 4 in the same way.
 */
#include "chapter_forms/p05szab.h"

#include <QFont>
#include <QPlainTextEdit>
#include <cmath>

#include "chapter_forms/frame.h"
#include "chapter_forms/page_builder.h"
#include "ui/controls.h"
#include "ui/list_grid.h"
#include "ui/place.h"

namespace chapter_forms {

namespace {

// The controls of the nine question pages and the rules between them. Owned by the form.
class pages final : public page_builder {
 public:
  explicit pages(chapter_form& f) : page_builder(f, "pszab2") {
    // The pages are built in the constructor body because the base is constructed before the
    // members: pointers set during the base's construction would be reset to null by their
    // initialisers, and the two groups would not exist yet.
    make_pages<pages>({&pages::page1, &pages::page2, &pages::page3, &pages::page4, &pages::page5,
                       &pages::page6, &pages::page7, &pages::page8, &pages::page9});
    // Has to come last, as it dereferences the lists and the label that the page functions create
    // and needs both groups filled.
    show_groups();
  }

 private:
  ui::field_ref pszab2(const char* name) const { return own(name); }
  // This overload hides the one in the base, so the base is named explicitly. An unqualified call
  // would find only this function, which takes a name and not a field_ref.
  int answer(const char* name) const { return page_builder::answer(pszab2(name)); }

  // Every pair of this form offers two options; the answer is applied when the box is left.
  option_pair* pair(int page, int n, const char* field, const char* first, const char* second) {
    return page_builder::pair(page, n, pszab2(field), {QString::fromUtf8(first), QString::fromUtf8(second)},
                              apply_on::leave);
  }

  // --- page 1: advances ---
  void page1() {
    label<ui::bkoszt::cim>(1, "cim1", x0, 8, wide, 22, "Elszámolásra kiadott pénzeszközök kezelése");
    label<ui::bkoszt::slabel>(1, "Label1", x0, 38, wide, 18,
                              "Fizet-e ki a házipénztár később elszámolandó előleget?");
    evan_ = pair(1, 1, "evan", "1. igen", "2. nem");
    evan_->place(x0, 70, x0 + 34, 62, 180);
    // The last two numbers are top and height: 118 + 310 ends at 428, which leaves room for the
    // amount line at 446.
    elo1_ = block(1, 1, "elo1", text_source::sample("01"), 118, 310);
    auto* l1 = label<ui::bkoszt::slabel>(1, "Label2", x0, 446, 420, 20,
                                         "Elszámolásra kiadott készpénz összeghatára maximum");
    eloossz_ = new ui::field_box(f_.bindings(), f_.page(1), pszab2("eloossz"), ui::box_kind::amount);
    eloossz_->setObjectName(QStringLiteral("Text1"));
    ui::put(eloossz_, 440, 445, 100, 21);
    auto* l2 = label<ui::bkoszt::sszov>(1, "Label3", 546, 446, 60, 20, "Ft.");
    for (QWidget* w : elo1_->widgets()) advances_.add(w);
    // The group holds the text block, the amount and both of its labels, so a "no" hides them as
    // one. A control added to this part of the page has to join the group, or it stays visible
    // alone.
    advances_.add({l1, eloossz_, l2});
    // Also a box left on an unchanged answer confirms pages 2 to 4.
    evan_->on_apply = [this](int) { apply_advances(true); };
    elo1_->set_keys(evan_->box(), eloossz_);
    f_.set_steps(1, {[this] { return evan_->box(); }, {}, {}});
  }

  // Runs with by_user true when the user leaves the evan box and with false from show_groups.
  // Answer 1 from the user shows the group, refreshes the switches and marks pages 2, 3 and 4;
  // answer 2 hides the group and marks nothing. On opening, a stored 1 shows the group without
  // marking, since nobody has confirmed the pages at that point.
  void apply_advances(bool by_user) {
    const bool yes = answer("evan") == 1;
    advances_.set_shown(yes);
    f_.update_switches();
    if (by_user && yes)
      for (int p = 2; p <= 4; ++p) f_.mark_switched_on_again(p);
  }

  // --- page 2: further texts of the advances ---
  void page2() {
    elo2_ = block(2, 1, "elo2", text_source::sample("02"), 6, 240);
    elo3_ = block(2, 2, "elo3", text_source::sample("03"), 252, 240);
    // The first argument is the stop before, the second the stop after. The editors are fetched at
    // once, so both blocks must exist before these two calls.
    elo2_->set_keys(nullptr, elo3_->editor());
    elo3_->set_keys(elo2_->editor(), done());
    f_.set_steps(2, {[this] { return elo2_->editor(); }, {}, {}});
  }

  // --- page 3: titles of advances and how they are settled ---
  void page3() {
    label<ui::bkoszt::slabel>(3, "Label1", x0, 6, wide, 18, "Elszámolási előleg jogcímei:");
    // The order of the ticks matters: the first is taken below as the travel tick and the last as
    // the one that opens the free list. A new title belongs between them.
    const auto titles = tick_columns(3,
                                     {{"ej1", "kiküldetés"},
                                      {"ej2", "anyagvásárlás"},
                                      {"ej3", "egyéb kiadások"},
                                      {"ej4", "egyszerűsített foglalkoztatottak bérének kifizetése"},
                                      {"ej5", "reprezentáció"},
                                      {"ej6", "postaköltség"},
                                      {"ej7", "egyéb"}},
                                     4, 28);
    ej1_ = titles.front();
    ej7_ = titles.back();
    elojog_ = own_list(3, "elojog", "Jogcím", 120, 88);
    other_box(ej7_, elojog_);
    // The travel group is filled only by page4, but the lambda looks at it when the tick changes,
    // not now. The state at opening is set by show_groups.
    ej1_->on_change = [this](bool on) { travel_.set_shown(on); };

    label<ui::bkoszt::slabel>(3, "Label2", x0, 216, wide, 18,
                              "Előleg utólagos elszámolásának elismerése történhet");
    // The returned list is a temporary; back() copies the pointer out of it before it goes, so el6
    // has to stay the last entry.
    el6_ = tick_columns(3,
                        {{"el1", "kiküldetési rendelvénnyel"},
                         {"el2", "vásárolt anyagról szóló számlával"},
                         {"el3", "készpénzfizetési számlával"},
                         {"el4", "szállítólevélen történt elismervénnyel"},
                         {"el5", "egyéb kiadást igazoló bizonylattal"},
                         {"el6", "egyéb"}},
                        3, 238)
               .back();
    elism_ = own_list(3, "elism", "Kiadás elismerése történhet", 308, 88);
    other_box(el6_, elism_);
    label<ui::bkoszt::sszov>(3, "Label3", x0, 404, wide, 40,
                             "A pénztáros köteles megvizsgálni az elszámoláshoz benyújtott bizonylatok "
                             "valódiságát, alaki és tartalmi szabályszerűségét.")
        ->setWordWrap(true);
    // Neither list names the other as its next stop, because each is visible only while its own
    // "egyéb" tick is set.
    elojog_->set_keys(nullptr, done());
    elism_->set_keys(nullptr, done());
    // Both lists may be hidden, so the page starts at done() and not in one of them.
    f_.set_steps(3, {[this] { return done(); },
                     [this] {
                       elojog_->ensure_row();
                       elism_->ensure_row();
                     },
                     [this] {
                       // The row that ensure_row provides for typing may stay unused, so it is
                       // dropped again here. The column nev alone decides whether a row is blank.
                       elojog_->drop_blank_rows("nev");
                       elism_->drop_blank_rows("nev");
                     }});
  }

  // --- page 4: the travel advances and the other texts of the section ---
  void page4() {
    elo4_ = block(4, 1, "elo4", text_source::sample("04"), 6, 160);
    elo5_ = block(4, 2, "elo5", text_source::sample("05"), 170, 160);
    elo6_ = block(4, 3, "elo6", text_source::sample("06"), 334, 158);
    for (QWidget* w : elo4_->widgets()) travel_.add(w);
    elo4_->set_keys(done(), elo5_->editor());
    // The targets are functions because ej1 can change on page 3 after this page has been built; a
    // fixed pointer could lead back into a hidden editor. With ej1 unticked the page starts in
    // elo5, which then has no stop before it and goes on to elo6.
    elo5_->set_key_targets([this]() -> QWidget* { return travel_.shown() ? elo4_->editor() : nullptr; },
                           [this]() -> QWidget* { return elo6_->editor(); });
    elo6_->set_keys(elo5_->editor(), done());
    f_.set_steps(
        4, {[this]() -> QWidget* { return travel_.shown() ? elo4_->editor() : elo5_->editor(); }, {}, {}});
  }

  // --- page 5: the movements of the cash holdings ---
  void page5() {
    label<ui::bkoszt::cim>(5, "cim1", x0, 6, wide, 22,
                           "A készpénzállományt érintő pénzmozgások jogcímei és eljárási rendje");
    pm1_ = block(5, 1, "pm1", text_source::sample("07"), 34, 222);
    label<ui::bkoszt::slabel>(5, "Label1", x0, 262, wide, 18,
                              "A készpénzállományt növelő pénzmozgások eredhetnek");
    const tick sources[] = {{"np1", "közvetlenül a házipénztárba fizetett értékesítési és egyéb bevételből"},
                            {"np2", "bankból történő készpénzfelvételből"},
                            {"np3", "bankkártyával való készpénzfelvételből"},
                            {"np4", "egyéb"}};
    ui::check_box* np4 = nullptr;
    // Each round overwrites np4, so after the loop it points to the fourth box, at 284 + 3 * 22 =
    // 350. An entry added after it would need the loop limit changed and would take over the free
    // list.
    for (int i = 0; i < 4; ++i) np4 = check(5, sources[i], 30, 284 + i * 22, 700);
    pnov_ = own_list(5, "pnov", "Jogcím", 376, 112);
    other_box(np4, pnov_);
    pm1_->set_keys(nullptr, done());
    pnov_->set_keys(nullptr, done());
    f_.set_steps(5, {[this] { return pm1_->editor(); }, [this] { pnov_->ensure_row(); },
                     [this] { pnov_->drop_blank_rows("nev"); }});
  }

  // --- page 6: withdrawals at the bank and where their title is recorded ---
  void page6() {
    label<ui::bkoszt::slabel>(6, "Label1", x0, 6, wide, 18,
                              "A banki készpénzfelvétel jogcímei a következők lehetnek");
    ui::check_box* pcs8 = tick_columns(6,
                                       {{"pcs1", "tárgyi eszköz beszerzés"},
                                        {"pcs2", "egyéb beszerzés"},
                                        {"pcs3", "szolgáltatások (pl. közüzemi, telefon stb.) kifizetése"},
                                        {"pcs4", "munkabér, osztalék kifizetés"},
                                        {"pcs5", "alvállalkozói kifizetés"},
                                        {"pcs6", "tagi kölcsön visszafizetés"},
                                        {"pcs7", "elszámolási előleg"},
                                        {"pcs8", "egyéb"}},
                                       4, 28)
                              .back();
    pcsok_ = own_list(6, "pcsok", "Jogcím", 120, 110);
    other_box(pcs8, pcsok_);
    label<ui::bkoszt::sszov>(6, "Label2", x0, 238, wide, 36,
                             "Az előzőekben felsorolt jogcímektől eltérő jogcímen készpénzt felvenni csak az "
                             "ügyvezető engedélyével lehet.")
        ->setWordWrap(true);
    jogcimad_ =
        pair(6, 1, "jogcimad", "1. A készpénzfelvétel jogcímét a pénztárjelentésben fel kell tüntetni.",
             "2. A készpénzfelvétel jogcímét a pénztárjelentésben nem kell feltüntetni, mivel");
    jogcimad_->place(x0, 292, x0 + 34, 284, 690, 22);
    // The second option's caption breaks off at "mivel" and this separate label finishes the
    // sentence, so its pointer is kept for the change of weight.
    jogcimad_more_ =
        label<ui::bkoszt::sszov>(6, "Label3", x0 + 56, 338, 656, 20,
                                 "elegendő, ha a készpénzfelvételi csekk tőszelvényén rögzítették.");
    jogcimad_->on_apply = [this](int n) { show_second_bold(n); };
    pcsok_->set_keys(nullptr, jogcimad_->box());
    // The page starts at the option box, which is always visible, while the list depends on pcs8.
    f_.set_steps(6, {[this] { return jogcimad_->box(); }, [this] { pcsok_->ensure_row(); },
                     [this] { pcsok_->drop_blank_rows("nev"); }});
  }

  // The line that continues the second option's caption is bold with it.
  void show_second_bold(int n) {
    // Changes a copy of the label's font, so size and family stay as they are. A value other than
    // 2 gives the normal weight.
    QFont font = jogcimad_more_->font();
    font.setBold(n == 2);
    jogcimad_more_->setFont(font);
  }

  // --- page 7: checking the house cash desk ---
  void page7() {
    label<ui::bkoszt::cim>(7, "cim1", x0, 6, wide, 22, "A házipénztári pénzkezelés ellenőrzése");
    kiell_ = pair(7, 1, "kiell", "1. A házipénztár pénzkezelését rendszeresen ellenőrizni kell.",
                  "2. A házipénztár pénzkezelését rendszeresen külső szervvel kell ellenőriztetni.");
    kiell_->place(x0, 46, x0 + 34, 38, 690, 22);
    ell1_ = block(7, 1, "ell1", text_source::sample("08"), 112, 378);
    ell1_->set_keys(kiell_->box(), done());
    f_.set_steps(7, {[this] { return kiell_->box(); }, {}, {}});
  }

  // --- page 8: how often the cash is checked, bank cards ---
  void page8() {
    mikore_ = pair(8, 1, "mikore",
                   "1. A pénztár ellenőrzését legalább havonta el kell végezni, és azt dokumentálni kell.",
                   "2. Az ellenőrzést a hónap végi pénztárjelentés aláírása igazolja.");
    mikore_->place(x0, 18, x0 + 34, 10, 690, 22);
    label<ui::bkoszt::alcim>(8, "alcim1", x0, 80, wide, 20, "Bankkártyával fizetés ellenőrzése");
    // There is no sample text for this block; it gets a prompt for the user instead.
    ell2_ = block(8, 1, "ell2", std::nullopt, 106, 384,
                  QStringLiteral("Írja le, hogyan ellenőrzik a bankkártyák használatát!"));
    ell2_->set_keys(mikore_->box(), done());
    f_.set_steps(8, {[this] { return mikore_->box(); }, {}, {}});
  }

  // --- page 9: supplements ---
  void page9() {
    egyebm_ = block(9, 1, "egyebm", std::nullopt, 6, 484, QStringLiteral("Esetleges kiegészítések:"));
    egyebm_->set_keys(nullptr, done());
    f_.set_steps(9, {[this] { return egyebm_->editor(); }, {}, {}});
  }

  // What the stored answers show and hide when the form opens.
  void show_groups() {
    apply_advances(false);
    travel_.set_shown(pszab2("ej1").flag());
    // These four lines mirror the other_box pairs of pages 3, 5 and 6 for the stored ticks. A new
    // pair needs its line here too, or its list opens with the wrong visibility.
    elojog_->setVisible(pszab2("ej7").flag());
    elism_->setVisible(pszab2("el6").flag());
    pnov_->setVisible(pszab2("np4").flag());
    pcsok_->setVisible(pszab2("pcs8").flag());
    show_second_bold(answer("jogcimad"));
  }

  option_pair *evan_ = nullptr, *jogcimad_ = nullptr, *kiell_ = nullptr, *mikore_ = nullptr;
  text_block *elo1_ = nullptr, *elo2_ = nullptr, *elo3_ = nullptr, *elo4_ = nullptr, *elo5_ = nullptr,
             *elo6_ = nullptr;
  text_block *pm1_ = nullptr, *ell1_ = nullptr, *ell2_ = nullptr, *egyebm_ = nullptr;
  ui::field_box* eloossz_ = nullptr;
  ui::check_box *ej1_ = nullptr, *ej7_ = nullptr, *el6_ = nullptr;
  ui::list_grid *elojog_ = nullptr, *elism_ = nullptr, *pnov_ = nullptr, *pcsok_ = nullptr;
  QLabel* jogcimad_more_ = nullptr;
  ui::group advances_, travel_;
};

}  // namespace

// Only fills in data and callbacks; no control is created until build is called. The lambdas
// capture nothing, so the description can be copied and outlive this call.
chapter_description p05szab() {
  chapter_description d;
  d.form = "p05szab";
  d.caption = QStringLiteral("Általános pénzkezelési szabályok   /    4");
  d.prefix = "31";
  // Has to agree with the number of page functions handed to make_pages.
  d.question_pages = 9;
  d.menu_bar = 5;
  // The last four names are those passed to own_list, so a further list needs its table entered
  // here.
  d.tables = {
      shared("pszab2"),   exclusive("szszab2"), exclusive("elojog"),
      exclusive("elism"), exclusive("pnov"),    exclusive("pcsok"),
  };
  d.sample_table = "p05sz";
  d.next_form = "p06szab";
  d.switched_on_again = caption_style::spaced;
  // The pointer is dropped on purpose, since the form owns the object.
  d.build = [](chapter_form& f) { new pages(f); };
  // Without advances the three pages on them are not asked.
  d.switched_off = [](const chapter_form& f, int page) {
    // The stored number is rounded before the comparison. With evan at 2, page 3 is switched off
    // and page 5 is not; a stored 0 leaves all pages on. The range 2 to 4 must match the loop in
    // apply_advances.
    return page >= 2 && page <= 4 && std::lround(f.field("pszab2", "evan").number()) == 2;
  };
  return d;
}

}  // namespace chapter_forms
