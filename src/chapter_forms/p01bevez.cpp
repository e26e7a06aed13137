/*
 * Builds the six question pages of the introductory chapter and hands the frame a description with
 * the tables, page count and callbacks it needs to run them. The pages object creates the controls
 * first and then shows or hides its groups by the stored answers. After the register is
 * positioned, the seat address is written from it. From then on, answers act through their
 * on_apply callbacks and lists through the enter and leave steps of their page. Some answers reach
 * further than their own page: the cash desk answer on page 1 sets the ticks on page 2, and the
 * bank-card answer on page 3 picks the text on page 6.
 */
#include "chapter_forms/p01bevez.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <cmath>

#include "chapter_forms/frame.h"
#include "chapter_forms/page_builder.h"
#include "ui/controls.h"
#include "ui/list_grid.h"
#include "ui/place.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace chapter_forms {

namespace {

using ui::column_kind;
using ui::list_grid;

// An IBAN cell: the country code (turned to upper case) and the two check digits.
const QString iban_mask = QStringLiteral("aa00");

// Called as u8("..."), with the parentheses: this is a function, not the literal prefix. Written
// without them, the text would be a plain UTF-8 literal and no QString.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Strips blanks and line breaks at both ends and keeps those inside. Text made of nothing else
// gives an empty string, and the early return keeps npos out of the substr arithmetic.
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Keeps the ASCII digits in their order and drops the rest, so "12345678-00000000" becomes
// "1234567800000000".
std::string digits_only(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

// A value that holds no date gives an empty string, which opening_text() takes as "not given" and
// leaves that sentence out.
QString date_words(const xbase::value& v) {
  const auto* d = std::get_if<xbase::date>(&v);
  return d != nullptr ? ui::field_box::date_text(*d) : QString();
}

// The seat address as the register gives it: postcode, town, ", " and the street, cut to the
// 60 characters of `bevezet.szekhely`.
std::string seat_address(const xbase::table& ceg) {
  // Postcode and town are trimmed so that padded fields leave no gaps: "1234  " and "Falu   " with
  // "Fő u. 1." give "1234 Falu, Fő u. 1.". The separators are added even when a field is empty.
  const std::string a =
      xbase::alltrim(ceg.str("irszam")) + " " + xbase::alltrim(ceg.str("varos")) + ", " + ceg.str("cim");
  // The cut is made on a QString, where an accented Hungarian letter counts as one character.
  // Cutting the std::string would count its two UTF-8 bytes and could split the letter at the
  // limit.
  return QString::fromStdString(a).left(60).toStdString();
}

// A read-only column that names a row by the first `n` characters of its text.
class first_chars final : public QStyledItemDelegate {
 public:
  first_chars(int n, QObject* parent) : QStyledItemDelegate(parent), n_(n) {}
  // Shortens the painted text only; the value in the model and in the table keeps its full length.
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    return QStyledItemDelegate::displayText(value, locale).left(n_);
  }

 private:
  int n_;
};

// The controls of the six question pages and the rules between them. Owned by the form.
class pages final : public page_builder {
 public:
  explicit pages(chapter_form& f) : page_builder(f, "bevezet") {
    // The order of this list gives the page numbers. show_groups() must come after it, because it
    // touches controls and groups made on pages 1, 2, 4 and 5, whose pointers are still null until
    // their page is built.
    make_pages<pages>(
        {&pages::page1, &pages::page2, &pages::page3, &pages::page4, &pages::page5, &pages::page6});
    show_groups();
  }

  // After the register is positioned: the seat address is written from it at every opening.
  bool write_seat() {
    xbase::table* ceg = f_.tables().find("ceg");
    if (ceg == nullptr) return false;
    try {
      (void)f_.bindings().write(bevezet("szekhely"), seat_address(*ceg));
    } catch (const xbase::error& e) {
      // A register without the address columns: the stored seat address stands.
      f_.msg().uzen12("A székhely címe nem olvasható a cégnyilvántartásból:", e.what());
    }
    // The value was written through the bindings and not through the box, so the box is told to
    // read it again. After an error this shows the stored address.
    szekhely_->refresh();
    return true;
  }

 private:
  ui::field_ref kerd(const char* name) const { return f_.field("kerd", name); }
  ui::field_ref bevezet(const char* name) const { return own(name); }

  // Hides the base version of the same name so that every answer of this chapter uses
  // apply_on::leave. A page that called the base version directly could pick a different moment
  // for its on_apply.
  option_pair* pair(int page, int n, ui::field_ref field, const QStringList& options) {
    return page_builder::pair(page, n, std::move(field), options, apply_on::leave);
  }

  list_grid* grid(int page, const char* name, const char* alias, std::vector<ui::grid_column> columns,
                  std::function<void(xbase::table&)> defaults = {}) {
    auto* g =
        page_builder::grid(page, QString::fromLatin1(name), alias, std::move(columns), std::move(defaults));
    g->horizontalHeader()->setStretchLastSection(true);  // no empty strip right of the last column
    return g;
  }

  // Default for a new row of the site list: the site starts with its sub-cash-desk tick on.
  // tick_sites() or the user on page 2 can change it later.
  static void ticked(xbase::table& t) { (void)t.replace("alpenzt", true); }

  void page1() {
    label<ui::bkoszt::cim>(1, "cim1", x0, 8, wide, 22, "A cég működési telephelyi adatai");
    label<ui::bkoszt::slabel>(1, "Label1", x0, 42, 120, 18, "Székhely címe:");
    szekhely_ = new ui::field_box(f_.bindings(), f_.page(1), bevezet("szekhely"), ui::box_kind::text);
    szekhely_->setObjectName(QStringLiteral("Text1"));
    szekhely_->setReadOnly(true);
    szekhely_->setFocusPolicy(Qt::NoFocus);
    ui::put(szekhely_, 140, 40, 470, 21);
    label<ui::bkoszt::slabel>(1, "Label2", x0, 72, wide, 18, "Hol működik a cég?");
    telhely_ = pair(
        1, 1, kerd("telhely"),
        {u8("1. csak a székhelyén működik, más telephelye nincs"),
         u8("2. a székhelyén kívül egy telephelye van"), u8("3. a székhelyén kívül több telephelye van")});
    telhely_->place(x0, 104, gx, 94, 560);
    // One site: where the cash desks work, and the site's address.
    auto* l3 = label<ui::bkoszt::slabel>(1, "Label3", x0, 170, wide, 18, "Hol működik házipénztár?");
    egytel_ =
        pair(1, 2, kerd("egytel"),
             {u8("1. a székhelyen és a telephelyen azonos jogkörű házipénztár működik"),
              u8("2. házipénztár csak a székhelyen működik"), u8("3. házipénztár csak a telephelyen működik"),
              u8("4. a székhelyen főpénztár, a telephelyen alpénztár működik"),
              u8("5. a telephelyen főpénztár, a székhelyen alpénztár működik")});
    egytel_->place(x0, 202, gx, 192, 600);
    auto* l4 = label<ui::bkoszt::slabel>(1, "Label4", x0, 320, 120, 18, "Telephely címe:");
    site_ = new ui::field_box(f_.bindings(), f_.page(1), bevezet("telhely"), ui::box_kind::text);
    site_->setObjectName(QStringLiteral("Text2"));
    ui::put(site_, 140, 318, 470, 21);
    // This group and several_sites_ use the same area of the page (both start at y = 170), so at
    // most one of them may be visible. show_sites() keeps to that by testing one answer for 2 and
    // for 3.
    one_site_.add({l3, egytel_->box(), egytel_->options_group(), l4, site_});
    // Several sites: the cash desks and the list of the sites.
    auto* l5 = label<ui::bkoszt::slabel>(1, "Label5", x0, 170, wide, 18, "Hol működik házipénztár?");
    tobbtel_ = pair(1, 3, kerd("tobbtel"),
                    {u8("1. a székhelyen főpénztár, a telephelyeken alpénztárak működnek"),
                     u8("2. házipénztár csak a székhelyen működik"),
                     u8("3. a székhelyen főpénztár, a telephelyek egy részén alpénztár működik\n"
                        "    (a 2. oldalon jelölje meg, melyik telephelyen)")});
    tobbtel_->place(x0, 202, gx, 192, 600, 20, {3});
    sites_ = grid(1, "Grid1", "telhely", {{"cim", u8("Telephely címe"), 520, column_kind::text, {}}}, ticked);
    ui::put(sites_, gx, 294, 560, 184);
    sites_->set_keys(tobbtel_->box(), done());
    several_sites_.add({l5, tobbtel_->box(), tobbtel_->options_group(), sites_});

    // The first question changes only what is visible. The cash desk question below it also
    // rewrites the ticks stored in the site rows.
    telhely_->on_apply = [this](int) { show_sites(); };
    tobbtel_->on_apply = [this](int n) { tick_sites(n); };
    // Entering the page makes sure there is a row to type into; leaving it drops rows whose
    // address is blank, so the unused row does not stay among the sites that page 2 lists.
    f_.set_steps(1, {[this] { return telhely_->box(); },
                     [this] {
                       sites_->ensure_row();
                       first_row(sites_);
                     },
                     [this] {
                       sites_->drop_blank_rows("cim");
                       first_row(sites_);
                     }});
  }

  void page2() {
    label<ui::bkoszt::slabel>(2, "Label1", x0, 8, wide, 36,
                              "A főpénztár, illetve a telephelyeken működő pénztárak rendelkeznek-e "
                              "bankkártya-olvasóval?")
        ->setWordWrap(true);
    kartyao_ = pair(2, 1, bevezet("kartyao"), {u8("1. nem"), u8("2. igen")});
    kartyao_->place(x0, 58, gx, 48, 160);
    label<ui::bkoszt::sszov>(2, "Label2", x0, 104, wide, 18,
                             "Írja le, melyik pénztárban hány pénztárgép rendelkezik kártyaolvasóval!");
    kartyaom_ = block(2, 1, "kartyaom", std::nullopt, 110, 140, QString());
    kartyaom_->torol()->hide();  // the description has no sample and no buttons
    kartyaom_->editor()->setGeometry(x0, 128, wide, 122);
    kartyaom_->set_keys(kartyao_->box(), done());
    auto* remark = label<ui::bkoszt::sszov>(
        2, "Label3", x0, 256, wide, 34,
        "A bolti pénztárgépekkel külön fejezet foglalkozik; az azokhoz tartozó kártyaolvasókat ott kell "
        "megadni.");
    card_readers_.add({kartyaom_->editor(), remark});
    auto* l4 = label<ui::bkoszt::alcim>(2, "Label4", x0, 296, wide, 20, "Telephelyen működő alpénztárak");
    ticks_ = grid(2, "Grid1", "telhely",
                  {{"cim", u8("Telephely neve"), 420, column_kind::read_only, {}},
                   {"alpenzt", u8("Van-e alpénztár? (pipálja ki)"), 220, column_kind::check, {}}});
    // Page 2 shows the same telhely rows as the list on page 1. Sites are added only there; here
    // the address is read-only and just the tick can be changed.
    ticks_->set_appends(false);
    // Qt does not take ownership of a delegate set for a column, so the grid is passed as its
    // parent and deletes it.
    ticks_->setItemDelegateForColumn(0, new first_chars(40, ticks_));
    ui::put(ticks_, x0, 320, 660, 160);
    ticks_->set_keys(kartyaom_->edit(), done());
    sub_desks_.add({l4, ticks_});
    kartyao_->on_apply = [this](int n) { card_readers_.set_shown(n == 2); };
    // The grid is refreshed at each entry because page 1 may have added, dropped or re-ticked rows
    // of the shared table in the meantime.
    f_.set_steps(2, {[this] { return kartyao_->box(); }, [this] { first_row(ticks_); }, {}});
  }

  void page3() {
    label<ui::bkoszt::slabel>(3, "Label1", x0, 8, wide, 18, "Bankszámlák adatai:");
    bankok_ =
        grid(3, "Grid1", "bankok",
             {{"nev", u8("Bank neve"), 300, column_kind::text, {}},
              {"iban", u8("IBAN"), 60, column_kind::upper, iban_mask},
              {"szszam", u8("Számlaszám"), 250, column_kind::digits, u8("99999999-99999999-99999999")}});
    ui::put(bankok_, x0, 30, 640, 150);
    label<ui::bkoszt::slabel>(3, "Label2", x0, 190, wide, 18, "Külföldön vezetett bankszámlák adatai:");
    bankkulf_ = grid(3, "Grid2", "bankkulf",
                     {{"nev", u8("Külföldi bank neve"), 260, column_kind::text, {}},
                      {"iban", u8("IBAN"), 60, column_kind::upper, iban_mask},
                      {"szszam", u8("Számlaszám"), 380, column_kind::text, {}}});
    ui::put(bankkulf_, x0, 212, 724, 150);
    label<ui::bkoszt::slabel>(
        3, "Label3", x0, 374, wide, 18,
        "2. Rendelkezik-e a cég készpénz-helyettesítő fizetési eszközzel (bankkártyával)?");
    // This answer has no on_apply: nothing on this page depends on it. It is read when page 6 is
    // entered and when the cash-management text asks for its variant.
    bankkartya_ = pair(3, 1, kerd("bankkartya"), {u8("1. nem"), u8("2. igen")});
    bankkartya_->place(x0, 408, gx, 398, 160);
    bankok_->set_keys(nullptr, bankkulf_);
    bankkulf_->set_keys(bankok_, bankkartya_->box());
    // The domestic list is filled by starter_account() and the foreign one gets a blank row. On
    // leaving, the account number decides what stays: a row with a bank name but no number is
    // dropped from either list.
    f_.set_steps(3, {[this] { return static_cast<QWidget*>(bankok_); },
                     [this] {
                       starter_account();
                       bankkulf_->ensure_row();
                       first_row(bankok_);
                       first_row(bankkulf_);
                     },
                     [this] {
                       bankok_->drop_blank_rows("szszam");
                       bankkulf_->drop_blank_rows("szszam");
                     }});
  }

  void page4() {
    label<ui::bkoszt::slabel>(4, "Label1", x0, 8, wide, 18, "Működik-e valutapénztár?");
    valutap_ = pair(4, 1, kerd("valutap"), {u8("1. nem"), u8("2. igen")});
    valutap_->place(x0, 42, gx, 32, 160);
    currencies_ = grid(4, "Grid1", "valutap",
                       {{"vnem", u8("Valutanem"), 90, column_kind::upper, {}, true},
                        {"cim", u8("Valutapénztár címe"), 520, column_kind::text, {}}});
    ui::put(currencies_, x0, 100, 640, 300);
    currencies_->set_keys(valutap_->box(), done());
    valutap_->on_apply = [this](int n) { currencies_->setVisible(n == 2); };
    // The currency code is the key here: a row with an address but no code is dropped on leaving.
    f_.set_steps(4, {[this] { return valutap_->box(); }, [this] { currencies_->ensure_row(); },
                     [this] { currencies_->drop_blank_rows("vnem"); }});
  }

  void page5() {
    label<ui::bkoszt::slabel>(5, "Label1", x0, 8, wide, 18, "Van-e a cégnek bolti pénztára (pénztárgépe)?");
    boltip_ = pair(5, 1, kerd("boltip"), {u8("1. nem."), u8("2. igen.")});
    boltip_->place(x0, 42, gx, 32, 160);
    auto* l2 =
        label<ui::bkoszt::slabel>(5, "Label2", x0, 96, wide, 18, "A bolti pénztárak bevételének kezelése:");
    boltforg_ =
        pair(5, 2, kerd("boltforg"),
             {u8("1. a bolti pénztárak bevételét önálló pénztárként kezelik"),
              u8("2. a bevételt a házipénztárba fizetik be"), u8("3. a bevételt a főpénztárba fizetik be"),
              u8("4. a bevételt valamelyik alpénztárba fizetik be"),
              u8("5. egyéb (a bolti pénztárakkal külön fejezet foglalkozik)")});
    boltforg_->place(x0, 128, gx, 118, 560);
    boltok_ =
        block(5, 1, "boltok", std::nullopt, 248, 230, u8("Adja meg, melyik telephelyen van bolti pénztár!"));
    boltok_->torol()->hide();  // a free description: no sample and no buttons
    boltok_->editor()->setGeometry(x0, 266, wide, 212);
    boltok_->set_keys(boltforg_->box(), done());
    shops_.add({l2, boltforg_->box(), boltforg_->options_group(), boltok_->editor(), boltok_->hint()});
    boltip_->on_apply = [this](int n) { shops_.set_shown(n == 2); };
    f_.set_steps(5, {[this] { return boltip_->box(); }, {}, {}});
  }

  void page6() {
    label<ui::bkoszt::slabel>(6, "Label1", x0, 10, 420, 18,
                              "Pénzkezelési szabályzat hatályba lépésének dátuma:");
    hatdat_ = new ui::field_box(f_.bindings(), f_.page(6), bevezet("hatdat"), ui::box_kind::date);
    hatdat_->setObjectName(QStringLiteral("Text1"));
    ui::put(hatdat_, 440, 8, 96, 21);
    label<ui::bkoszt::slabel>(6, "Label2", x0, 38, 420, 18,
                              "Módosítás dátuma (ha volt mód., különben üres):");
    moddat_ = new ui::field_box(f_.bindings(), f_.page(6), bevezet("moddat"), ui::box_kind::date);
    moddat_->setObjectName(QStringLiteral("Text2"));
    ui::put(moddat_, 440, 36, 96, 21);
    bev_ = block(6, 1, "bev", text_source::compose([this] { return opening_text(); }), 68, 206);
    rovedid_ =
        block(6, 2, "rovedid", text_source::by_answer("02", [this] { return cash_variant(); }), 280, 200);
    // Leaving a date box writes the opening text anew from the dates and the sample.
    hatdat_->on_leave = [this] { bev_->load_sample(); };
    moddat_->on_leave = [this] { bev_->load_sample(); };
    bev_->set_keys(nullptr, rovedid_->editor());
    rovedid_->set_keys(bev_->editor(), done());
    // The swap has to wait for the page entry, since the bank-card answer it depends on can be
    // changed on page 3 at any time before.
    f_.set_steps(6, {[this] { return bev_->editor(); }, [this] { swap_cash_text(); }, {}});
  }

  // The opening text: the date sentences, an empty line after them, then sample "01".
  std::string opening_text() const {
    const QString effective = date_words(bevezet("hatdat").get());
    const QString amended = date_words(bevezet("moddat").get());
    QString text;
    if (!effective.isEmpty())
      text += QStringLiteral("A pénzkezelési szabályzat hatályba lépésének napja: %1. ").arg(effective);
    if (!amended.isEmpty())
      text += QStringLiteral(
                  "A jogszabályok és egyéb körülmények változása miatt a szabályzat módosítása vált "
                  "szükségessé; a módosítás hatályba lépésének napja: %1.")
                  .arg(amended);
    std::string out = text.toStdString();
    if (!text.isEmpty()) out += "\r\n\r\n";
    if (std::optional<std::string> sample = f_.sample_text("01", "sz1")) out += *sample;
    return out;
  }

  // Only answer 2 (yes) selects "sz1"; an unanswered question gives "sz2", just as a no does.
  std::string cash_variant() const { return answer(kerd("bankkartya")) == 2 ? "sz1" : "sz2"; }

  // The cash-management text follows the bank-card answer while it is still the other variant.
  void swap_cash_text() {
    const std::string now = trimmed(rovedid_->stored());
    const bool cards = answer(kerd("bankkartya")) == 2;
    // Looks up the variant that does not fit the answer: with cards (2) the fitting text is "sz1",
    // so "sz2" is fetched. exact_sample() is used instead of sample_text() because a missing key
    // then simply means no swap, without a message.
    const std::optional<std::string> other = exact_sample(f_.tables(), "p01sz", "02", cards ? "sz2" : "sz1");
    // Replaces the text only if it still equals the unfitting sample apart from blanks at its
    // ends. A text the user has changed matches neither way and is kept, even after the answer
    // changes.
    if (other && now == trimmed(*other)) rovedid_->load_sample();
  }

  // An empty account list starts with the register's bank and account number.
  void starter_account() {
    bankok_->list()->reload();
    if (bankok_->rows() > 0) return;
    xbase::table* ceg = f_.tables().find("ceg");
    // The row is appended before the register is tested, so without a register the user still gets
    // a blank row to type in. go_row() then makes the new last row current, which is the row the
    // two writes below go to.
    if (!bankok_->append_row() || ceg == nullptr || !bankok_->list()->go_row(bankok_->rows() - 1)) return;
    try {
      (void)f_.bindings().write(f_.field("bankok", "nev"), xbase::alltrim(ceg->str("szvnev")));
      (void)f_.bindings().write(f_.field("bankok", "szszam"),
                                digits_only(ceg->str("szamlasz")).substr(0, 24));
    } catch (const xbase::error&) {
      // A register without the bank columns: the row starts blank.
    }
    (void)bankok_->write_through();
    bankok_->refresh();
  }

  // Rereads the list and selects its first cell; an empty list is left without a selection.
  static void first_row(list_grid* g) {
    g->refresh();
    if (g->rows() > 0) g->setCurrentIndex(g->model()->index(0, 0));
  }

  void show_sites() {
    const int where = answer(kerd("telhely"));
    one_site_.set_shown(where == 2);
    several_sites_.set_shown(where == 3);
    // Both answers are tested because the second may still hold 3 from earlier, after the first
    // was changed to a single site.
    sub_desks_.set_shown(where == 3 && answer(kerd("tobbtel")) == 3);
  }

  // The sub-cash-desk ticks follow the answer: all for 1, none for 2, and for 3 the user ticks
  // the sites afresh on page 2.
  void tick_sites(int n) {
    show_sites();
    xbase::table* t = f_.tables().find("telhely");
    if (t != nullptr) {
      for (int r = 0; r < sites_->rows(); ++r)
        if (sites_->list()->go_row(r) && t->logical("alpenzt") != (n == 1))
          (void)f_.bindings().write(f_.field("telhely", "alpenzt"), n == 1);
      (void)sites_->write_through();
    }
    // Both grids show the telhely table, whose current row the loop has moved, so each is reread
    // and set back to its first row.
    first_row(sites_);
    first_row(ticks_);
  }

  // What the stored answers show and hide when the form opens; no tick is changed.
  void show_groups() {
    show_sites();
    card_readers_.set_shown(answer(bevezet("kartyao")) == 2);
    currencies_->setVisible(answer(kerd("valutap")) == 2);
    shops_.set_shown(answer(kerd("boltip")) == 2);
  }

  ui::field_box *szekhely_ = nullptr, *site_ = nullptr, *hatdat_ = nullptr, *moddat_ = nullptr;
  option_pair *telhely_ = nullptr, *egytel_ = nullptr, *tobbtel_ = nullptr, *kartyao_ = nullptr;
  option_pair *bankkartya_ = nullptr, *valutap_ = nullptr, *boltip_ = nullptr, *boltforg_ = nullptr;
  list_grid *sites_ = nullptr, *ticks_ = nullptr, *bankok_ = nullptr, *bankkulf_ = nullptr,
            *currencies_ = nullptr;
  text_block *kartyaom_ = nullptr, *boltok_ = nullptr, *bev_ = nullptr, *rovedid_ = nullptr;
  ui::group one_site_, several_sites_, sub_desks_, card_readers_, shops_;
};

}  // namespace

chapter_description p01bevez() {
  chapter_description d;
  d.form = "p01bevez";
  d.caption = QStringLiteral("Dalvesto  -   Bevezető rész");
  d.prefix = "11";
  // Must equal the number of page builders in the constructor of pages. The frame places the
  // preview on the page after the last question page, so with 5 here page6() would put its
  // controls on the preview.
  d.question_pages = 6;
  d.menu_bar = 1;
  d.tables = {
      shared("bevezet"),   exclusive("szbevez"),  exclusive("telhely"),
      exclusive("bankok"), exclusive("bankkulf"), exclusive("valutap"),
  };
  d.sample_table = "p01sz";
  // The after_register step reads the address from the register's current row, so it depends on
  // the register being positioned by then.
  d.order = opening_order::register_first;
  d.next_form = "p02szab";
  // The pointer is not kept here: the object lives among the form's children, and the step below
  // finds it there.
  d.build = [](chapter_form& f) { new pages(f); };
  d.after_register = [](chapter_form& f) {
    for (QObject* o : f.children())
      if (auto* p = dynamic_cast<pages*>(o)) return p->write_seat();
    return false;
  };
  return d;
}

}  // namespace chapter_forms
