/*
 * Builds the ten question pages of chapter 13 and keeps their texts and visible controls in step
 * with the answers. The description returned at the end creates the pages object, whose
 * constructor lays out the pages and then sets the visibility from the stored answers. After that
 * the on_apply and on_leave handlers carry control: a new answer reloads the text blocks that
 * depend on it and shows or hides groups, sometimes on another page. The answers live in the kerd
 * and pszab tables, not in members, so a rule reads the table when it runs.
 */
#include "chapter_forms/p03szab.h"

#include <QPlainTextEdit>
#include <cmath>

#include "chapter_forms/frame.h"
#include "chapter_forms/page_builder.h"
#include "ui/controls.h"
#include "ui/place.h"

namespace chapter_forms {

namespace {

// The controls of the ten question pages and the rules between them. Owned by the form.
class pages final : public page_builder {
 public:
  explicit pages(chapter_form& f) : page_builder(f, "pszab") {
    make_pages<pages>({&pages::page1, &pages::page2, &pages::page3, &pages::page4, &pages::page5,
                       &pages::page6, &pages::page7, &pages::page8, &pages::page9, &pages::page10});
    // Has to follow make_pages: it dereferences pn1_ and switches groups that the page functions
    // fill. Without it the groups would not follow the stored answers until the user changed one
    // of them.
    show_groups();
  }

 private:
  // Four kerd answers matter here: bizonylat and jelentes are also asked on these pages, while
  // megbizott and valutap are only read.
  ui::field_ref kerd(const char* name) const { return f_.field("kerd", name); }
  // own() goes by the alias handed to page_builder in the constructor, so that alias and this
  // method's name have to stay on the same table.
  ui::field_ref pszab(const char* name) const { return own(name); }

  void page1() {
    label<ui::bkoszt::cim>(1, "cim1", x0, 8, wide, 22, "A pénztár kezelésével megbízottak feladatai");
    label<ui::bkoszt::alcim>(1, "alcim1", x0, 36, wide, 20, "A pénztáros feladatai");
    pe1_ = block(1, 1, "pe1", text_source::sample("01"), 62, 206);
    pe2_ = block(1, 2, "pe2", text_source::sample("02"), 276, 206);
    // set_keys takes the previous target first and the next one second. pe1_ has nothing before
    // it, and the chain of the page ends at done().
    pe1_->set_keys(nullptr, pe2_->editor());
    pe2_->set_keys(pe1_->editor(), done());
    // The step holds a function instead of a widget, so pe1_ is read when the function is called.
    f_.set_steps(1, {[this] { return pe1_->editor(); }, {}, {}});
  }

  void page2() {
    pe3_ = block(2, 1, "pe3", text_source::sample("03"), 6, 156);
    label<ui::bkoszt::slabel>(2, "Label1", x0, 170, wide, 18, "Pénztári bizonylatok kiállításának módja");
    bizonylat_ =
        pair(2, 1, kerd("bizonylat"),
             {QStringLiteral("1. nyomtatványon"), QStringLiteral("2. számítógépes programmal"),
              QStringLiteral("3. csak akkor kell kiállítania, ha más bizonylat nem áll rendelkezésére")},
             apply_on::change);
    bizonylat_->place(x0, 200, x0 + 34, 192, 560);
    // The variant comes from a function, so each loading of the sample goes by the answer stored
    // at that moment and not by the one found when the page was built.
    pe4_ = block(2, 2, "pe4",
                 text_source::by_answer("04", [this] { return variant(answer(kerd("bizonylat")), 3); }), 272,
                 210);
    // The way of issuing vouchers has effects on three other places. The backup questions on page
    // 10 are shown for answer 2 alone, and the correction text there has its own variant for it.
    // On page 7 the rounding text depends on bizonylat only when rounding is settled per voucher
    // (pker2 is 1); for answers 2 to 4 its rule ignores bizonylat, so a reload would bring nothing
    // new. pj_ and pker3_ are built after this page, which is fine because the handler looks them
    // up when it runs.
    bizonylat_->on_apply = [this](int n) {
      pe4_->load_sample();
      backup_.set_shown(n == 2);
      pj_->load_sample();
      if (answer(pszab("pker2")) == 1) pker3_->load_sample();
    };
    pe3_->set_keys(nullptr, bizonylat_->box());
    pe4_->set_keys(bizonylat_->box(), done());
    f_.set_steps(2, {[this] { return pe3_->editor(); }, {}, {}});
  }

  void page3() {
    pe5_ = block(3, 1, "pe5", text_source::sample("05"), 4, 104);
    label<ui::bkoszt::slabel>(3, "Label1", x0, 112, wide, 18,
                              "Van-e a pénztárban bankjegyvizsgáló készülék?");
    jegyell_ =
        pair(3, 1, pszab("jegyell"), {QStringLiteral("1. nem"), QStringLiteral("2. igen")}, apply_on::leave);
    jegyell_->place(x0, 138, x0 + 34, 130, 160);
    // The device sentence and the currency sentence, each with its amount box.
    auto* d1 = label<ui::bkoszt::sszov>(3, "Label2", x0, 188, 290, 34,
                                        "A pénztáros a készülékkel köteles ellenőrizni a");
    ertek_ = new ui::field_box(f_.bindings(), f_.page(3), pszab("ertek"), ui::box_kind::amount);
    ertek_->setObjectName(QStringLiteral("Text1"));
    ui::put(ertek_, 306, 194, 90, 21);
    auto* d2 = label<ui::bkoszt::sszov>(3, "Label3", 402, 188, 344, 34,
                                        "Ft-os és annál nagyobb címletű bankjegyek valódiságát.");
    // The two labels and the box form one sentence around the amount, so they are shown and hidden
    // together. The currency sentence is a separate group because it depends on one more answer.
    device_.add({d1, ertek_, d2});
    auto* c1 = label<ui::bkoszt::sszov>(
        3, "Label4", x0, 226, 588, 40,
        "Ez kötelező azokra a valuta bankjegyekre is, amelyeknek az előző év december "
        "31-én érvényes MNB árfolyamon forintra átszámított értéke meghaladja a");
    ertek2_ = new ui::field_box(f_.bindings(), f_.page(3), pszab("ertek2"), ui::box_kind::amount);
    ertek2_->setObjectName(QStringLiteral("Text2"));
    ui::put(ertek2_, 606, 236, 90, 21);
    auto* c2 = label<ui::bkoszt::sszov>(3, "Label5", 700, 238, 46, 18, "Ft-ot.");
    currency_.add({c1, ertek2_, c2});
    // Copies the amount only while ertek2 rounds to zero, so a limit the user has typed is kept.
    // With ertek 10000 and ertek2 0, leaving the box stores 10000 in both; if ertek is later
    // changed to 20000, ertek2 stays 10000. The second box is redrawn only when the write reports
    // success.
    ertek_->on_leave = [this] {
      // The currency limit starts from the device limit.
      if (std::lround(pszab("ertek2").number()) == 0 &&
          f_.bindings().write(pszab("ertek2"), pszab("ertek").number()))
        ertek2_->refresh();
    };
    jegyell_->on_apply = [this](int) { show_device(); };
    auto* sub = label<ui::bkoszt::alcim>(3, "alcim1", x0, 272, wide, 20, "Pénztár helyettes feladatai");
    ph_ = block(3, 2, "ph", text_source::sample("06"), 294, 192);
    deputy_.add(sub);
    // A text block consists of several widgets, so all of them join the subtitle in the group;
    // otherwise parts of the block would stay visible without a heading.
    for (QWidget* w : ph_->widgets()) deputy_.add(w);
    pe5_->set_keys(nullptr, jegyell_->box());
    ph_->set_keys(jegyell_->box(), done());
    f_.set_steps(3, {[this] { return pe5_->editor(); }, {}, {}});
  }

  void page4() {
    label<ui::bkoszt::alcim>(4, "alcim1", x0, 8, wide, 20, "A pénztárellenőr feladatai:");
    pe_ = block(4, 1, "pe", text_source::sample("07"), 32, 300);
    pe_->set_keys(nullptr, done());
    f_.set_steps(4, {[this] { return pe_->editor(); }, {}, {}});
  }

  void page5() {
    label<ui::bkoszt::cim>(5, "cim1", x0, 6, wide, 22, "Pénztári nyilvántartások vezetése");
    label<ui::bkoszt::slabel>(5, "Label1", x0, 32, wide, 18, "Pénztárjelentés elkészítésének módja");
    jelentes_ = pair(5, 1, kerd("jelentes"),
                     {QStringLiteral("1. nyomtatványon"), QStringLiteral("2. számítógépes programmal"),
                      QStringLiteral("3. egyéb módon.")},
                     apply_on::change);
    jelentes_->place(x0, 62, x0 + 34, 54, 400);
    // Three answers give three variants of key 17. The handler below reloads the text, since the
    // block itself does not watch jelentes.
    pn1_ = block(5, 1, "pn1",
                 text_source::by_answer("17", [this] { return variant(answer(kerd("jelentes")), 3); }), 130,
                 120);
    pn2_ = block(5, 2, "pn2", text_source::sample("08", "sz1"), 252, 116);
    pn3_ = block(5, 3, "pn3", text_source::sample("08", "sz2"), 370, 116);
    // The text and the hint both hang on this answer, so they are renewed together; answer 3 needs
    // a hint that asks the user to complete the text.
    jelentes_->on_apply = [this](int) {
      pn1_->load_sample();
      show_pn1_hint();
    };
    pn1_->set_keys(jelentes_->box(), pn2_->editor());
    pn2_->set_keys(pn1_->editor(), pn3_->editor());
    pn3_->set_keys(pn2_->editor(), done());
    f_.set_steps(5, {[this] { return jelentes_->box(); }, {}, {}});
  }

  void page6() {
    label<ui::bkoszt::alcim>(6, "alcim1", x0, 8, wide, 20, "Kerekítés elszámolása");
    pker1_ = block(6, 1, "pker1", text_source::sample("18"), 32, 300);
    pker1_->set_keys(nullptr, done());
    f_.set_steps(6, {[this] { return pker1_->editor(); }, {}, {}});
  }

  void page7() {
    label<ui::bkoszt::slabel>(7, "Label1", x0, 14, 184, 18, "A kerekítés elszámolása ");
    pker2_ = pair(7, 1, pszab("pker2"),
                  {QStringLiteral("1. bizonylatonként történik."), QStringLiteral("2. naponta történik."),
                   QStringLiteral("3. hetente történik."), QStringLiteral("4. havonta történik.")},
                  apply_on::change);
    pker2_->place(200, 12, 232, 4, 320);
    // Picks a key as well as a variant, which is why by_rule is used here and not by_answer.
    // Answers 2, 3 and 4 map to sz1, sz2 and sz3 of key 20: monthly settlement, answer 4, gives
    // "sz" plus 4 - 1. Anything else, an unanswered question included, goes to key 19, where the
    // voucher answer decides: bizonylat 2 gives sz1, other values sz2.
    pker3_ = block(7, 1, "pker3", text_source::by_rule([this]() -> std::pair<std::string, std::string> {
                     const int way = answer(pszab("pker2"));
                     if (way >= 2 && way <= 4) return {"20", "sz" + std::to_string(way - 1)};
                     return {"19", answer(kerd("bizonylat")) == 2 ? "sz1" : "sz2"};
                   }),
                   112, 300);
    // After the choice the focus moves straight into the reloaded text, so the user can go on to
    // check or edit it.
    pker2_->on_apply = [this](int) {
      pker3_->load_sample();
      pker3_->edit()->setFocus(Qt::OtherFocusReason);
    };
    pker3_->set_keys(pker2_->box(), done());
    f_.set_steps(7, {[this] { return pker2_->box(); }, {}, {}});
  }

  void page8() {
    pn4_ = block(8, 1, "pn4", text_source::sample("09"), 4, 112);
    label<ui::bkoszt::slabel>(
        8, "Label1", x0, 120, wide, 36,
        "Előfordul-e pénztáron kívüli pénzbeszedés és annak elszámolása? (Pl. az ügyvezető, "
        "külső munkatársak, bizományosok, ügynökök, árut kiszállító gépkocsivezetők által "
        "beszedett pénz.)")
        ->setWordWrap(true);
    pkb_ = pair(8, 1, pszab("pkb"), {QStringLiteral("1. nem"), QStringLiteral("2. igen")}, apply_on::leave);
    pkb_->place(x0, 166, x0 + 34, 158, 160);
    pk1_ = block(8, 2, "pk1", text_source::sample("10"), 214, 110);
    // No sample belongs to this block, hence the empty source; the user writes the text, and the
    // hint says what to describe.
    pk2_ = block(8, 3, "pk2", std::nullopt, 326, 112,
                 QStringLiteral("Írja le részletesen, hogyan történik a pénz beszedése és elszámolása!"));
    auto* note = label<ui::bkoszt::sszov>(
        8, "Label2", x0, 442, wide, 36,
        "A kiszállítással (kiszállító járatokkal) és a bolti pénztárgépekkel a következő fejezet részletesen "
        "foglalkozik; ebben az esetben ezeket a szövegeket hagyja üresen!");
    // The sample text, the free text and the note make sense only when cash is collected outside
    // the cash desk, so they are switched as one group by pkb.
    for (QWidget* w : pk1_->widgets()) outside_.add(w);
    for (QWidget* w : pk2_->widgets()) outside_.add(w);
    outside_.add(note);
    pkb_->on_apply = [this](int n) { outside_.set_shown(n == 2); };
    pn4_->set_keys(done(), pkb_->box());
    pk1_->set_keys(pkb_->box(), pk2_->editor());
    pk2_->set_keys(pk1_->editor(), done());
    f_.set_steps(8, {[this] { return pn4_->editor(); }, {}, {}});
  }

  void page9() {
    pk3_ = block(9, 1, "pk3", text_source::sample("11"), 4, 122);
    label<ui::bkoszt::slabel>(9, "Label1", x0, 132, wide, 18, "Pénztárzárás időpontja");
    pz_ = pair(9, 1, pszab("pz"),
               {QStringLiteral("1. pénztári órák befejeztével"), QStringLiteral("2. hónap végén")},
               apply_on::change);
    pz_->place(x0, 160, x0 + 34, 152, 300);
    // Two answers, two variants of key 12; the handler of pz_ has to reload the block when the
    // closing time changes.
    pz1_ = block(9, 2, "pz1",
                 text_source::by_answer("12", [this] { return variant(answer(pszab("pz")), 2); }), 208, 136);
    pz2_ = block(9, 3, "pz2", text_source::sample("13"), 348, 136);
    pz_->on_apply = [this](int) { pz1_->load_sample(); };
    pk3_->set_keys(nullptr, pz_->box());
    pz1_->set_keys(pz_->box(), pz2_->editor());
    pz2_->set_keys(pz1_->editor(), done());
    f_.set_steps(9, {[this] { return pk3_->editor(); }, {}, {}});
  }

  void page10() {
    label<ui::bkoszt::alcim>(10, "alcim1", x0, 4, wide, 20, "Bizonylatok javítása");
    // Only answer 2, the computer program, selects sz2. Answers 1 and 3 and an unanswered question
    // share sz1. The answer is given on page 2, whose handler reloads this block.
    pj_ =
        block(10, 1, "pj",
              text_source::by_answer("14", [this] { return answer(kerd("bizonylat")) == 2 ? "sz2" : "sz1"; }),
              26, 120);
    label<ui::bkoszt::alcim>(10, "alcim2", x0, 150, wide, 20, "Bizonylatok megőrzése");
    po_ = block(10, 2, "po", text_source::sample("15"), 172, 120);
    auto* sentence = label<ui::bkoszt::sszov>(
        10, "Label1", x0, 298, wide, 18,
        "A számítógéppel vezetett pénztárkönyvről biztonsági mentést kell készíteni");
    pm1_ = pair(10, 1, pszab("pm1"),
                {QStringLiteral("1. minden pénztári nyitvatartási nap után"),
                 QStringLiteral("2. hét utolsó pénztári nyitvatartási napján")},
                apply_on::leave);
    pm1_->place(x0, 324, x0 + 34, 316, 420);
    pm_ = block(10, 3, "pm",
                text_source::by_answer("16", [this] { return variant(answer(pszab("pm1")), 2); }), 372, 116);
    pm1_->on_apply = [this](int) { pm_->load_sample(); };
    // Everything about the backup is gathered here: the sentence, the box with its options and the
    // text block. The group is switched from page 2 and on opening, never from this page.
    backup_.add({sentence, pm1_->box(), pm1_->options_group()});
    for (QWidget* w : pm_->widgets()) backup_.add(w);
    pj_->set_keys(nullptr, po_->editor());
    // The next target is worked out at the time it is needed, because bizonylat can change while
    // the form is open. With the backup group hidden, moving on from po_ must skip the hidden box
    // and end the page.
    po_->set_key_targets([this] { return static_cast<QWidget*>(pj_->editor()); },
                         [this]() -> QWidget* { return backup_.shown() ? pm1_->box() : done(); });
    pm_->set_keys(pm1_->box(), done());
    f_.set_steps(10, {[this] { return pj_->editor(); }, {}, {}});
  }

  // The currency sentence needs both conditions. With jegyell 2 and valutap 1 only the device
  // sentence appears; with jegyell 1 neither does, whatever valutap says. valutap is not asked on
  // these pages, so a change of jegyell is the only trigger needed.
  void show_device() {
    const bool device = answer(pszab("jegyell")) == 2;
    device_.set_shown(device);
    currency_.set_shown(device && answer(kerd("valutap")) == 2);
  }

  void show_pn1_hint() {
    pn1_->set_hint(answer(kerd("jelentes")) == 3
                       ? QStringLiteral("Egészítse ki a szöveget: írja le, hogyan készül a nyilvántartás "
                                        "(kézzel, papíron, táblázatkezelővel stb.)!")
                       : QString::fromUtf8(ui::standard_hint));
  }

  // What the stored answers show and hide when the form opens.
  void show_groups() {
    // deputy_ is switched nowhere else, since megbizott is not asked on these pages. The same
    // answer, 1, also keeps page 4 in use.
    deputy_.set_shown(answer(kerd("megbizott")) == 1);
    show_device();
    show_pn1_hint();
    outside_.set_shown(answer(pszab("pkb")) == 2);
    backup_.set_shown(answer(kerd("bizonylat")) == 2);
  }

  // The pointers stay null until the page function that builds the control has run.
  text_block *pe1_ = nullptr, *pe2_ = nullptr, *pe3_ = nullptr, *pe4_ = nullptr, *pe5_ = nullptr,
             *ph_ = nullptr;
  text_block *pe_ = nullptr, *pn1_ = nullptr, *pn2_ = nullptr, *pn3_ = nullptr, *pker1_ = nullptr,
             *pker3_ = nullptr;
  text_block *pn4_ = nullptr, *pk1_ = nullptr, *pk2_ = nullptr, *pk3_ = nullptr, *pz1_ = nullptr,
             *pz2_ = nullptr;
  text_block *pj_ = nullptr, *po_ = nullptr, *pm_ = nullptr;
  option_pair *bizonylat_ = nullptr, *jegyell_ = nullptr, *jelentes_ = nullptr, *pker2_ = nullptr,
              *pkb_ = nullptr;
  option_pair *pz_ = nullptr, *pm1_ = nullptr;
  ui::field_box *ertek_ = nullptr, *ertek2_ = nullptr;
  // Each group is filled by one page function and then shown or hidden as a whole. Hiding touches
  // only the widgets; the stored answers and texts are left as they are.
  ui::group deputy_, device_, currency_, outside_, backup_;
};

}  // namespace

chapter_description p03szab() {
  chapter_description d;
  d.form = "p03szab";
  d.caption = QStringLiteral("Általános pénzkezelési szabályok   /    2");
  d.prefix = "13";
  d.question_pages = 10;
  d.menu_bar = 3;
  d.tables = {
      shared("pszab"),
      exclusive("szszab"),
  };
  d.sample_table = "p03sz";
  d.next_form = "p04fb";
  // The pointer is not kept because the form owns the object, which therefore lives as long as the
  // form whose handlers refer to it.
  d.build = [](chapter_form& f) { new pages(f); };
  // The cash checker's page is wanted only where a cashier, a deputy and a checker handle the cash.
  d.switched_off = [](const chapter_form& f, int page) {
    // The stored number is rounded before the comparison. Any value but 1 switches the page off,
    // so an unanswered question, stored as 0, does so too.
    return page == 4 && std::lround(f.field("kerd", "megbizott").number()) != 1;
  };
  return d;
}

}  // namespace chapter_forms
