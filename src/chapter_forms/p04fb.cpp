/*
 * Builds the ten question pages of chapter 21: carriers on pages 1 to 4, closing balances on 5 and
 * 6, shop tills on 7 to 10. The constructor first takes the sites' case and the shop-till answer
 * from kerd, then lays out the pages and sets the visible groups. Afterwards each answer's handler
 * recomposes the dependent text from the stored fields and shows or hides controls. Answers that
 * decide whether whole pages are wanted also call update_switches, and the description's
 * switched_off holds the matching page rules. Composed texts fall back on the stored text when an
 * answer or a sample is missing.
 */
#include "chapter_forms/p04fb.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>

#include "chapter_forms/frame.h"
#include "chapter_forms/page_builder.h"
#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/text_util.h"
#include "chapters/texts/texts.h"
#include "ui/controls.h"
#include "ui/list_grid.h"
#include "ui/place.h"

namespace chapter_forms {

namespace {

// A string_view need not end in a zero byte, so its length is passed on; fromUtf8 with the pointer
// alone could read past the end.
QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The controls of the ten question pages and the rules between them. Owned by the form.
class pages final : public page_builder {
 public:
  explicit pages(chapter_form& f) : page_builder(f, "pszab") {
    setObjectName(QStringLiteral("p04fb_pages"));
    // What the introduction says about the sites and the shop tills holds for the form's life.
    const chapters::compose::row kerd(f.tables(), "kerd");
    // These three values have to be set before make_pages, because page5 uses desk_ for its labels
    // and groups. They are not read again, so the layout of page 5 stays the same while the form
    // is open.
    desk_ = chapters::decide::desk_case_of(kerd);
    sub_desks_ = chapters::decide::has_sub_desks(kerd);
    shop_tills_ = kerd.option("boltip") == 2;
    make_pages<pages>({&pages::page1, &pages::page2, &pages::page3, &pages::page4, &pages::page5,
                       &pages::page6, &pages::page7, &pages::page8, &pages::page9, &pages::page10});
    // Brings the groups in line with the stored answers. second_ and site_grid_ are missing from
    // this list because page5 sets them itself and nothing changes them later.
    show_carrier();
    show_tills();
    show_card_readers();
  }

  // Pages 7-10 are wanted only where the introduction said there are shop tills.
  bool shop_tills() const { return shop_tills_; }

  // The first composition of an empty zaro3, once the form has opened.
  void on_opened() {
    // Only a blank text is filled, so one that the user has edited earlier survives the next
    // opening. The other blocks get no such first composition here.
    if (is_blank(zaro3_->stored())) zaro3_->load_sample();
  }

 private:
  // Text made up of spaces, tabs and line breaks counts as blank, and so does an empty string, for
  // which the search also returns npos.
  static bool is_blank(const std::string& s) { return s.find_first_not_of(" \r\n\t") == std::string::npos; }

  // The carrier and till answers are in fuvbolt, the closing-balance ones in pszab; they are
  // separate tables, so a field has to be asked for through the right one.
  ui::field_ref fuvbolt(const char* name) const { return f_.field("fuvbolt", name); }
  ui::field_ref pszab(const char* name) const { return own(name); }

  // The sample text, or what `b` holds when the key is missing (reported by the lookup).
  std::string sample_or_kept(text_block* b, const std::string& key, const std::string& variant) const {
    // Returning the stored text means that a reload with a missing key leaves the block's content
    // as it was instead of emptying it.
    return f_.sample_text(key, variant).value_or(b->stored());
  }

  using page_builder::block;
  // Takes a table and a memo name, for blocks that live outside the class's own table. The
  // using-declaration above is needed: without it this overload would hide the base class's
  // version, and the call in the body would not find it.
  text_block* block(int page, int n, const char* table, const char* memo, std::optional<text_source> source,
                    int y, int h, const QString& hint = QString::fromUtf8(ui::standard_hint)) {
    return block(page, n, f_.field(table, memo), std::move(source), y, h, hint);
  }

  // The parent is the page widget, so Qt deletes the box together with the page. The size is fixed
  // at 100 by 21; callers choose only the position.
  ui::field_box* amount_box(int page, const char* name, ui::field_ref field, int x, int y) {
    auto* b = new ui::field_box(f_.bindings(), f_.page(page), std::move(field), ui::box_kind::amount);
    b->setObjectName(QString::fromLatin1(name));
    ui::put(b, x, y, 100, 21);
    return b;
  }

  // Adds placement to the base class's grid. That one has to be called by its qualified name,
  // because this method hides it.
  ui::list_grid* grid(int page, const char* name, const char* alias, std::vector<ui::grid_column> columns,
                      int x, int y, int w, int h) {
    auto* g = page_builder::grid(page, QString::fromLatin1(name), alias, std::move(columns));
    ui::put(g, x, y, w, h);
    return g;
  }

  // ---- carriers ----

  void page1() {
    label<ui::bkoszt::cim>(1, "cim1", x0, 8, wide, 22,
                           "Pénkezeléssel megbízott terítő fuvarok elszámoltatása");
    label<ui::bkoszt::slabel>(1, "Label1", x0, 40, wide, 18, "Van pénzkezeléssel megbízott fuvaros?");
    fuvvan_ = pair(1, 4, fuvbolt("fuvvan"), {QStringLiteral("1. nem."), QStringLiteral("2. igen.")},
                   apply_on::change);
    fuvvan_->place(x0, 72, x0 + 34, 64, 160);
    auto* l2 = label<ui::bkoszt::slabel>(1, "Label2", x0, 124, wide, 18, "Számlázás módja:");
    szmod1_ = pair(1, 1, fuvbolt("szmod1"),
                   {QStringLiteral("1. Előre viszi a számlát és utólag számol el"),
                    QStringLiteral("2. Az áru kiszállításakor helyben számláz"), QStringLiteral("3. egyéb.")},
                   apply_on::change);
    szmod1_->place(x0, 156, x0 + 34, 148, 460);
    // The controls fall into three groups since each has its own condition: billing_ needs a
    // carrier, on_spot_ also needs invoicing on the spot, and receipt_ needs one of the first two
    // ways of invoicing.
    billing_.add({l2, szmod1_->box(), szmod1_->options_group()});
    szmod2_ = pair(1, 2, fuvbolt("szmod2"),
                   {QStringLiteral("1. Nyomtatványboltban vásárolható számlatömbbel készíti a számlát."),
                    QStringLiteral("2. A nála levő számítógéppel programból nyomtatja a számlát.")},
                   apply_on::change);
    szmod2_->place(x0 + 60, 236, x0 + 94, 228, 560);
    on_spot_.add({szmod2_->box(), szmod2_->options_group()});
    auto* l3 = label<ui::bkoszt::slabel>(1, "Label3", x0, 296, wide, 18, "Pénz átvételének igazolása:");
    atig_ = pair(1, 3, fuvbolt("atig"),
                 {QStringLiteral("1. A pénz átvételéről bizonylatot állít ki."),
                  QStringLiteral("2. A számla második példányán feljegyzést készít.")},
                 apply_on::change);
    atig_->place(x0, 328, x0 + 34, 320, 460);
    receipt_.add({l3, atig_->box(), atig_->options_group()});
    // The visibility is settled first, then the text on page 2 is recomposed. szmod_text does not
    // look at fuvvan itself; it goes by the other three answers, whose values stay stored while
    // their controls are hidden.
    fuvvan_->on_apply = [this](int) {
      show_carrier();
      szovegez();
    };
    szmod1_->on_apply = [this](int) {
      show_carrier();
      szovegez();
    };
    // The last two answers change only the wording, not which controls or pages are wanted, so
    // they need no show_carrier.
    szmod2_->on_apply = [this](int) { szovegez(); };
    atig_->on_apply = [this](int) { szovegez(); };
    f_.set_steps(1, {[this] { return fuvvan_->box(); }, {}, {}});
  }

  void page2() {
    label<ui::bkoszt::slabel>(2, "Label1", x0, 8, wide, 18, "Számlázás módja:");
    szmod_ = block(2, 1, "fuvbolt", "szmod", text_source::compose([this] { return szmod_text(); }), 32, 440);
    szmod_->set_keys(nullptr, done());
    f_.set_steps(2, {[this] { return szmod_->editor(); }, {}, {}});
  }

  void page3() {
    label<ui::bkoszt::slabel>(3, "Label1", x0, 14, 120, 18, "Az elszámolás ");
    elsz_ = pair(3, 1, fuvbolt("elsz"),
                 {QStringLiteral("1. naponta történik."), QStringLiteral("2. hetente történik."),
                  QStringLiteral("3. havonta történik."), QStringLiteral("4. egyéb időszakonként történik.")},
                 apply_on::change);
    elsz_->place(140, 12, 174, 4, 340);
    // Answer 4, other periods, empties the text so that the user can write his own, and an answer
    // outside 1 to 4 keeps what is there. Answers 1 to 3 pick the variant of key 04 directly:
    // weekly, 2, gives sz2. The function uses elsz1_, which is null until block() has returned, so
    // it may run only after this assignment.
    elsz1_ = block(3, 1, "fuvbolt", "elsz1", text_source::compose([this] {
                     const int n = answer(fuvbolt("elsz"));
                     if (n == 4) return std::string();
                     if (n < 1 || n > 4) return elsz1_->stored();
                     return sample_or_kept(elsz1_, "04", "sz" + std::to_string(n));
                   }),
                   112, 184);
    // This text does not depend on the period, so the handler below leaves it alone.
    elsz2_ = block(3, 2, "fuvbolt", "elsz2", text_source::sample("05"), 300, 184);
    elsz_->on_apply = [this](int) { elsz1_->load_sample(); };
    elsz1_->set_keys(elsz_->box(), elsz2_->editor());
    elsz2_->set_keys(elsz1_->editor(), done());
    f_.set_steps(3, {[this] { return elsz_->box(); }, {}, {}});
  }

  void page4() {
    label<ui::bkoszt::slabel>(4, "Label1", x0, 8, wide, 18, "Az elszámoltatás kinek a feladata?");
    elszf_ = pair(4, 1, fuvbolt("elszf"),
                  {QStringLiteral("1. Az áru átadását végző személy"), QStringLiteral("2. pénztáros"),
                   QStringLiteral("3. egyéb.")},
                  apply_on::change);
    elszf_->place(x0, 40, x0 + 34, 32, 360);
    // Works like elsz1_ on the page before: 3 empties the text, 1 and 2 select sz1 and sz2 of key
    // 06, and any other value keeps the stored text.
    elszfm_ = block(4, 1, "fuvbolt", "elszfm", text_source::compose([this] {
                      const int n = answer(fuvbolt("elszf"));
                      if (n == 3) return std::string();
                      if (n != 1 && n != 2) return elszfm_->stored();
                      return sample_or_kept(elszfm_, "06", "sz" + std::to_string(n));
                    }),
                    116, 366);
    elszf_->on_apply = [this](int) { elszfm_->load_sample(); };
    elszfm_->set_keys(elszf_->box(), done());
    f_.set_steps(4, {[this] { return elszf_->box(); }, {}, {}});
  }

  // `szovegez`: the invoicing text from the way of invoicing and the receipt; a combination
  // outside the options keeps the text.
  std::string szmod_text() const {
    const int way = answer(fuvbolt("szmod1"));
    const int pad = answer(fuvbolt("szmod2"));
    const int receipt = answer(fuvbolt("atig"));
    // Tested before the receipt, because show_carrier hides the receipt question for this way of
    // invoicing; its answer may be old or missing and must not matter.
    if (way == 3) return {};
    std::string key;
    // The first way needs no pad answer. With way 1 and receipt 2 the result is key 01, sz2,
    // whatever szmod2 holds. With way 2, pad 2 leads to key 02 and pad 1 to key 03, so the numbers
    // run the opposite way; with way 2 and no pad answer the key stays empty.
    if (way == 1)
      key = "01";
    else if (way == 2 && pad == 2)
      key = "02";
    else if (way == 2 && pad == 1)
      key = "03";
    // Both halves must be known before a sample is looked up; an unfinished set of answers leaves
    // the text unchanged until the last one is given.
    if (key.empty() || (receipt != 1 && receipt != 2)) return szmod_->stored();
    return sample_or_kept(szmod_, key, "sz" + std::to_string(receipt));
  }
  void szovegez() { szmod_->load_sample(); }

  // Each condition includes the one above it: without a carrier all three groups vanish, even if
  // szmod1 still holds 2. Nothing is erased, so the earlier answers reappear when fuvvan goes back
  // to 2. update_switches comes last because pages 2 to 4 depend on fuvvan.
  void show_carrier() {
    const bool carrier = answer(fuvbolt("fuvvan")) == 2;
    const int way = answer(fuvbolt("szmod1"));
    billing_.set_shown(carrier);
    on_spot_.set_shown(carrier && way == 2);
    receipt_.set_shown(carrier && (way == 1 || way == 2));
    f_.update_switches();
  }

  // ---- closing balances ----

  void page5() {
    label<ui::bkoszt::cim>(5, "cim1", x0, 6, wide, 22, "Házipénztár záróállományának mértéke");
    label<ui::bkoszt::slabel>(5, "Label1", x0, 40, 256, 18, "Napi kp. záró állomány a bevétel ");
    zaro0_ = pair(5, 1, pszab("zaro0"),
                  {QStringLiteral("1. 2%-a (2009.03.13-2011.12.31.)"),
                   QStringLiteral("2. 10%-a  (2012.01.01-2012.11.30.)"),
                   QStringLiteral("3. nincs korlátozva (2012.12.01-től)")},
                  apply_on::leave);
    zaro0_->place(272, 38, 306, 30, 330);
    label<ui::bkoszt::sszov>(5, "Label2", x0, 68, 256, 18, "Sztv. 14. § (8)-(9) bekezdés");
    // Without a limit, answer 3, there is nothing to say and the text becomes empty. Answers 1 and
    // 2 take sz1 and sz2 of key 13, and an unanswered question keeps the stored text.
    zaro1_ = block(5, 1, "pszab", "zaro1", text_source::compose([this] {
                     const int n = answer(pszab("zaro0"));
                     if (n == 3) return std::string();
                     if (n != 1 && n != 2) return zaro1_->stored();
                     return sample_or_kept(zaro1_, "13", "sz" + std::to_string(n));
                   }),
                   108, 112, QString());
    zaro0_->on_apply = [this](int) { zaro1_->load_sample(); };

    // Where the desks work and their maximum closing stocks, by the sites' case at opening.
    place_ = ui::place<QLineEdit>(f_.page(5), QStringLiteral("Text1"), x0, 228, wide, 22);
    // The line only shows where the desks work. It is read-only and takes no focus, so it stays
    // out of the keyboard's way between the text and the amounts.
    place_->setReadOnly(true);
    place_->setFocusPolicy(Qt::NoFocus);
    place_->setText(utf8(desk_.place));
    // setText leaves the cursor at the end, which would scroll a long text to its last part;
    // position 0 shows its beginning.
    place_->setCursorPosition(0);
    // The labels get two lines: the longest do not fit on one at the larger zoom factors.
    label<ui::bkoszt::sszov>(5, "Label3", x0, 256, 536, 36, utf8(desk_.max1_label))->setWordWrap(true);
    max1_ = amount_box(5, "Text2", pszab("max1"), 556, 263);
    label<ui::bkoszt::sszov>(5, "Label4", 662, 265, 40, 18, "Ft.");
    auto* l5 = label<ui::bkoszt::sszov>(5, "Label5", x0, 296, 536, 36, utf8(desk_.max2_label));
    l5->setWordWrap(true);
    max2_ = amount_box(5, "Text3", pszab("max2"), 556, 303);
    auto* l6 = label<ui::bkoszt::sszov>(5, "Label6", 662, 305, 40, 18, "Ft.");
    second_.add({l5, max2_, l6});
    // An empty second label means that this case of the sites has only one amount to ask for, so
    // the label, the box and the "Ft." go together.
    second_.set_shown(!desk_.max2_label.empty());

    // The grid starts at 300 and the second label covers 296 to 332, so they share the same area
    // of the page. A desk case that showed both would have them overlap.
    sites_ = grid(5, "Grid1", "telhely",
                  {{"cim", QStringLiteral("Telephely"), 320, ui::column_kind::read_only, {}},
                   {"zaro", QStringLiteral("Záró maximális érték"), 196, ui::column_kind::amount, {}}},
                  x0, 300, 544, 182);
    // The rows are the sites already recorded in telhely; here they only receive an amount, so the
    // grid must not add new ones.
    sites_->set_appends(false);
    sites_->set_key_column(1);  // the site's name is only shown; the user types the amounts
    sites_->set_keys(max1_, done());
    auto* note = label<ui::bkoszt::sszov>(
        5, "Label7", 566, 300, 180, 72, "A táblázat bármelyik sorába 0 értéket ad meg, kimarad a szövegből.");
    note->setWordWrap(true);
    site_grid_.add({sites_, note});
    // The grid needs a case with sites and at least one row. telhely is opened with a filter on
    // alpenzt, so rows() can be 0 even if sites are recorded, and an empty grid with its note
    // would be of no use.
    site_grid_.set_shown(desk_.sites && sites_->rows() > 0);

    zaro1_->set_key_targets([this] { return static_cast<QWidget*>(zaro0_->box()); },
                            [this] { return static_cast<QWidget*>(max1_); });
    f_.set_steps(5, {[this] { return zaro0_->box(); }, {}, {}});
  }

  void page6() {
    zaro2_ = block(6, 1, "pszab", "zaro2", text_source::sample("14"), 4, 124,
                   QStringLiteral("Csak akkor vegye át, ha bérfizetéskor a záró pénzkészlet a törvényes "
                                  "mértéknél magasabb!"));
    label<ui::bkoszt::slabel>(6, "Label1", x0, 134, wide, 18,
                              "A napi maximális záró pénzkészletet meghaladó összeg bankszámlára juttatása:");
    bef_ = pair(
        6, 1, pszab("bef"),
        {QStringLiteral("1. bankszámlára történő befizetés"), QStringLiteral("2. postai zsákos feladás")},
        apply_on::change);
    bef_->place(x0, 166, x0 + 34, 158, 320);
    // The wording comes from code and not from the sample table. It joins a fact fixed at opening,
    // whether there are sub-desks, with the answer to bef read at the time of composing.
    zaro3_ = block(6, 2, "pszab", "zaro3", text_source::compose([this] {
                     return chapters::texts::rules3::surplus_text(sub_desks_, answer(pszab("bef")));
                   }),
                   216, 126);
    bef_->on_apply = [this](int) { zaro3_->load_sample(); };
    label<ui::bkoszt::slabel>(6, "Label2", x0, 348, wide, 18,
                              "Egyéb különleges esetek (pl. a bank zárása után befolyt pénz kezelése):");
    // Free text without a sample or a hint; the label above already gives an example of what
    // belongs here.
    zaro4_ = block(6, 3, "pszab", "zaro4", std::nullopt, 368, 114, QString());
    zaro2_->set_keys(nullptr, bef_->box());
    zaro3_->set_keys(bef_->box(), zaro4_->editor());
    zaro4_->set_keys(zaro3_->editor(), done());
    f_.set_steps(6, {[this] { return zaro2_->editor(); }, {}, {}});
  }

  // ---- shop tills ----

  void page7() {
    label<ui::bkoszt::cim>(7, "cim1", x0, 6, wide, 22, "Bolti pénztár kezelésének szabályai");
    label<ui::bkoszt::slabel>(7, "Label1", x0, 40, 280, 18, "A cégben működő pénztárak száma:");
    psz_ =
        pair(7, 1, fuvbolt("psz"), {QStringLiteral("1. egy."), QStringLiteral("2. több.")}, apply_on::leave);
    psz_->place(298, 38, 332, 30, 160);
    label<ui::bkoszt::alcim>(7, "alcim1", x0, 88, wide, 20, "Egy pénztár esetén:");
    auto* l2 =
        label<ui::bkoszt::slabel>(7, "Label2", x0, 114, wide, 18, "Napi bevétel befizetése a házipénztárba");
    ebev_ = pair(7, 2, fuvbolt("ebev"),
                 {QStringLiteral("1. napi zárást követően történik."),
                  QStringLiteral("2. két részletben történik."), QStringLiteral("3. egyéb.")},
                 apply_on::change);
    ebev_->place(x0, 146, x0 + 34, 138, 360);
    em1_ = block(7, 1, "fuvbolt", "em1", text_source::sample("07"), 214, 116);
    // Uses set_text because em1_'s own source is key 07 without a variant, whereas the answer
    // calls for one: 2 gives sz2. If the sample is missing, the stored text is written back and
    // nothing changes.
    ebev_->on_apply = [this](int n) { em1_->set_text(sample_or_kept(em1_, "07", "sz" + std::to_string(n))); };
    auto* l3 = label<ui::bkoszt::sszov>(7, "Label3", x0, 340, 130, 18, "Váltópénz összege:");
    valto_ = amount_box(7, "Text1", fuvbolt("valto"), 146, 338);
    auto* l4 = label<ui::bkoszt::sszov>(7, "Label4", 252, 340, 40, 18, "Ft.");
    // Remembers the amount that em2_ was last known to go with. Taking it from the table at the
    // start keeps a mere pass through the box from counting as a change.
    valto_seen_ = fuvbolt("valto").number();
    // The text is recomposed only when the stored amount differs from the remembered one. With
    // 20000 stored, leaving the box untouched returns early and spares a text edited by hand;
    // after 30000 is typed, the new value is remembered and the sentence rebuilt. The exact
    // comparison of doubles works here because both are readings of the same field.
    valto_->on_leave = [this] {
      const double now = fuvbolt("valto").number();
      if (now == valto_seen_) return;
      valto_seen_ = now;
      em2_->load_sample();
    };
    em2_ = block(7, 2, "fuvbolt", "em2", text_source::compose([this] { return em2_text(); }), 366, 116);
    // Everything that concerns a single till is collected here, so the whole lower part of the
    // page disappears when there are several.
    single_.add({l2, ebev_->box(), ebev_->options_group(), l3, valto_, l4});
    for (QWidget* w : em1_->widgets()) single_.add(w);
    for (QWidget* w : em2_->widgets()) single_.add(w);
    // The number of tills also decides whether page 10 lists the tills with card readers, so that
    // page's groups have to be refreshed as well.
    psz_->on_apply = [this](int) {
      show_tills();
      show_card_readers();
    };
    em1_->set_keys(ebev_->box(), valto_);
    em2_->set_keys(valto_, done());
    f_.set_steps(7, {[this] { return psz_->box(); }, {}, {}});
  }

  // The change-money text with the stored amount: trimmed sz1, the amount, untrimmed sz2.
  std::string em2_text() const {
    // Both parts are fetched before anything is joined; if either is missing, the stored text
    // stays, so no half sentence gets into the block. Trimming the first part prevents a double
    // space before the amount, as the joining adds its own.
    const std::optional<std::string> first = f_.sample_text("08", "sz1");
    if (!first) return em2_->stored();
    const std::optional<std::string> second = f_.sample_text("08", "sz2");
    if (!second) return em2_->stored();
    return chapters::text::trim(*first) + " " + chapters::compose::amount(fuvbolt("valto").number()) + " " +
           *second;
  }

  void page8() {
    label<ui::bkoszt::alcim>(8, "alcim1", x0, 6, wide, 20, "Több bolt, vagy több pénztár esetén:");
    label<ui::bkoszt::slabel>(8, "Label1", x0, 34, wide, 18, "Napi bevétel befizetése:");
    tbev_ = pair(8, 1, fuvbolt("tbev"),
                 {QStringLiteral("1. napi üzletzárást követően."),
                  QStringLiteral("2. éjfél előtti műszakváltást követően"),
                  QStringLiteral("3. délelőttős és délutános műszakváltást követően"),
                  QStringLiteral("4. egyéb időszakonként történik.")},
                 apply_on::change);
    tbev_->place(x0, 66, x0 + 34, 58, 440);
    label<ui::bkoszt::slabel>(8, "Label2", x0, 156, wide, 18, "Befizetés helye:");
    tbh_ = pair(8, 2, fuvbolt("tbh"),
                {QStringLiteral("1. központi pénztár"), QStringLiteral("2. házipénztár"),
                 QStringLiteral("3. főpénztár"), QStringLiteral("4. egyéb.")},
                apply_on::change);
    tbh_->place(x0, 188, x0 + 34, 180, 300);
    tm1_ = block(8, 1, "fuvbolt", "tm1", text_source::compose([this] { return tm1_text(); }), 282, 200);
    // Both answers go into the same sentence, so a change of either rebuilds the whole text.
    tbev_->on_apply = [this](int) { szovegez2(); };
    tbh_->on_apply = [this](int) { szovegez2(); };
    tm1_->set_keys(tbh_->box(), done());
    f_.set_steps(8, {[this] { return tbev_->box(); }, {}, {}});
  }

  // `szovegez2`: sz2 of key 09, the sentence of the two answers, sz1 of key 09.
  std::string tm1_text() const {
    // As with the change-money text, a missing part keeps the stored text. No spaces are added
    // between the three parts here, so any separation has to come from the texts themselves.
    const std::optional<std::string> before = f_.sample_text("09", "sz2");
    if (!before) return tm1_->stored();
    const std::optional<std::string> after = f_.sample_text("09", "sz1");
    if (!after) return tm1_->stored();
    return *before + chapters::texts::rules3::takings(answer(fuvbolt("tbev")), answer(fuvbolt("tbh"))) +
           *after;
  }
  void szovegez2() { tm1_->load_sample(); }

  void page9() {
    label<ui::bkoszt::slabel>(9, "Label1", x0, 6, wide, 18, "Váltópénz összege pénztáranként:");
    // One row per till, with a name and an amount; the name column decides later whether a row is
    // kept.
    change_ = grid(9, "Grid1", "valtop",
                   {{"penztar", QStringLiteral("Pénztár"), 380, ui::column_kind::text, {}},
                    {"ossz", QStringLiteral("Váltópénz"), 130, ui::column_kind::amount, {}}},
                   x0, 28, 560, 168);
    label<ui::bkoszt::slabel>(9, "Label2", x0, 204, wide, 18, "Postai zsákos befizetés:");
    tm2_ = block(9, 1, "fuvbolt", "tm2", text_source::sample("10"), 224, 124);
    label<ui::bkoszt::slabel>(9, "Label3", x0, 352, wide, 18, "Bankszámlára történő befizetés:");
    tm3_ = block(9, 2, "fuvbolt", "tm3", text_source::sample("11"), 372, 110);
    change_->set_keys(nullptr, tm2_->editor());
    tm2_->set_keys(change_, tm3_->editor());
    tm3_->set_keys(tm2_->editor(), done());
    // The second function gives the grid a row to type into, the third removes rows with a blank
    // penztar, so that an offered but unused row does not stay in valtop.
    f_.set_steps(9, {[this] { return change_; }, [this] { change_->ensure_row(); },
                     [this] { change_->drop_blank_rows("penztar"); }});
  }

  void page10() {
    label<ui::bkoszt::slabel>(10, "Label1", x0, 8, wide, 18,
                              "Bankkártya leolvasó kapcsolódik-e a pénztárhoz?");
    ko_ = pair(10, 1, fuvbolt("ko"), {QStringLiteral("1. nem"), QStringLiteral("2. igen")}, apply_on::leave);
    ko_->place(x0, 40, x0 + 34, 32, 160);
    auto* l2 = label<ui::bkoszt::slabel>(10, "Label2", x0, 96, wide, 18,
                                         "Az alábbi pénztárakhoz tartozik bankkártyaleolvasó:");
    readers_ =
        grid(10, "Grid1", "kartyao", {{"penztar", QStringLiteral("Pénztár"), 440, ui::column_kind::text, {}}},
             x0, 118, 480, 140);
    // The list and the text are separate groups because the list also depends on the number of
    // tills.
    till_list_.add({l2, readers_});
    kom_ = block(10, 1, "fuvbolt", "kom", text_source::sample("12"), 268, 214);
    for (QWidget* w : kom_->widgets()) card_text_.add(w);
    ko_->on_apply = [this](int) { show_card_readers(); };
    readers_->set_keys(ko_->box(), kom_->editor());
    kom_->set_keys(ko_->box(), done());
    // The same handling of rows as on page 9, with penztar again deciding which rows count as
    // blank.
    f_.set_steps(10, {[this] { return ko_->box(); }, [this] { readers_->ensure_row(); },
                      [this] { readers_->drop_blank_rows("penztar"); }});
  }

  // Answer 1 shows the single-till controls on page 7. The switches have to be updated too,
  // because pages 8 and 9 are wanted only for answer 2.
  void show_tills() {
    single_.set_shown(answer(fuvbolt("psz")) == 1);
    f_.update_switches();
  }

  // With ko 2 and psz 1 the text appears without the list, as a single till need not be named.
  // With ko 2 and psz 2 both appear, and with any other ko neither does.
  void show_card_readers() {
    const bool readers = answer(fuvbolt("ko")) == 2;
    card_text_.set_shown(readers);
    till_list_.set_shown(readers && answer(fuvbolt("psz")) == 2);
  }

  // Set once in the constructor from kerd and not changed afterwards.
  chapters::decide::desk_case desk_;
  bool sub_desks_ = false;
  bool shop_tills_ = false;
  // The change-money amount last seen; valto_'s on_leave handler compares the stored one with it.
  double valto_seen_ = 0;
  // These controls are null until their page function has run, so handlers and text functions that
  // use them must not run earlier.
  option_pair *fuvvan_ = nullptr, *szmod1_ = nullptr, *szmod2_ = nullptr, *atig_ = nullptr, *elsz_ = nullptr,
              *elszf_ = nullptr;
  option_pair *zaro0_ = nullptr, *bef_ = nullptr, *psz_ = nullptr, *ebev_ = nullptr, *tbev_ = nullptr,
              *tbh_ = nullptr, *ko_ = nullptr;
  text_block *szmod_ = nullptr, *elsz1_ = nullptr, *elsz2_ = nullptr, *elszfm_ = nullptr;
  text_block *zaro1_ = nullptr, *zaro2_ = nullptr, *zaro3_ = nullptr, *zaro4_ = nullptr;
  text_block *em1_ = nullptr, *em2_ = nullptr, *tm1_ = nullptr, *tm2_ = nullptr, *tm3_ = nullptr,
             *kom_ = nullptr;
  ui::field_box *max1_ = nullptr, *max2_ = nullptr, *valto_ = nullptr;
  QLineEdit* place_ = nullptr;
  ui::list_grid *sites_ = nullptr, *change_ = nullptr, *readers_ = nullptr;
  ui::group billing_, on_spot_, receipt_, second_, site_grid_, single_, till_list_, card_text_;
};

// Finds the object that the build function created without keeping a pointer. dynamic_cast is used
// since the class declares no Q_OBJECT, which qobject_cast requires. The result is null when the
// form has no such child, and both callers check for that.
pages* pages_of(const chapter_form& f) {
  for (QObject* o : f.children())
    if (auto* p = dynamic_cast<pages*>(o)) return p;
  return nullptr;
}

// Reads an answer outside the pages class. Options are stored as numbers with a fraction type, so
// rounding is needed: a plain cast would turn 1.9999 into 1.
int option(const chapter_form& f, const char* alias, const char* field) {
  return static_cast<int>(std::lround(f.field(alias, field).number()));
}

}  // namespace

chapter_description p04fb() {
  chapter_description d;
  d.form = "p04fb";
  d.caption = QStringLiteral("Általános pénzkezelési szabályok   /    3");
  d.prefix = "21";
  d.question_pages = 10;
  d.menu_bar = 4;
  // The filter on telhely limits the grid of page 5 to the sites with alpenzt set.
  d.tables = {
      exclusive("szfb"),
      shared("fuvbolt"),
      shared("pszab"),
      exclusive("valtop"),
      exclusive("kartyao"),
      exclusive("telhely", {}, [](const xbase::table& t) { return t.logical("alpenzt"); }),
  };
  d.sample_table = "p04sz";
  d.next_form = "p05szab";
  d.build = [](chapter_form& f) { new pages(f); };
  // Runs the first composition of zaro3 as a separate step after the form has opened, not as part
  // of building the pages.
  d.after_opening = [](chapter_form& f) {
    if (pages* p = pages_of(f)) p->on_opened();
  };
  // The carrier pages while a carrier collects cash; the shop-till pages where the
  // introduction said (when the form opened) that there are shop tills, 8-9 for several tills.
  d.switched_off = [](const chapter_form& f, int page) {
    // Only a stored 2 keeps the carrier pages; an unanswered question switches them off as well.
    // Page 1 is outside the range, since the question itself is asked there.
    if (page >= 2 && page <= 4) return option(f, "fuvbolt", "fuvvan") != 2;
    if (page >= 7) {
      const pages* p = pages_of(f);
      // Prefers the value noted at opening, so the page rule agrees with the pages object. If no
      // such object is found, the answer is read from the table.
      const bool tills = p != nullptr ? p->shop_tills() : option(f, "kerd", "boltip") == 2;
      if (!tills) return true;
      // Pages 7 and 10 remain for any number of tills. For example, with fuvvan 1, shop tills
      // present and psz 1, pages 2, 3, 4, 8 and 9 are off, while 1, 5, 6, 7 and 10 stay.
      if (page == 8 || page == 9) return option(f, "fuvbolt", "psz") != 2;
    }
    return false;
  };
  return d;
}

}  // namespace chapter_forms
