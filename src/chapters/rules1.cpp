// The general rules /1: title, the task of the house cash desk, and the personal and material
// conditions of cash handling (cashier, entrusted persons, the cash room, money transport,
// opening hours and the chapter's closing texts).
#include <array>
#include <string>
#include <vector>

#include "chapters/builders.h"
#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/text_util.h"
#include "chapters/texts/texts.h"

namespace chapters {

namespace {

using compose::chapter_text;
using compose::for_each_row;
using compose::row;
namespace t = texts::rules1;

// The leading line end keeps an empty line above the title. The argument of end() sets the
// spacing, so the subtitle is set off further from the text below it than the title is from the
// subtitle.
void title(chapter_text& out) {
  out.end();
  out << compose::centred(t::title);
  out.end(2);
  out << compose::centred(t::subtitle);
  out.end(3);
}

// Writes the sentence chosen by decide::task_of and, when the same call reports other values,
// their enumeration on the same line. The items are joined by the separator and closed with ".",
// so two items read: intro, first, separator, second, full stop.
void task_of_the_cash_desk(const row& kerd, const row& pszab, chapter_text& out) {
  out << t::section1_heading;
  out.end(2);
  auto [sentence, other_values] = decide::task_of(kerd);
  out << sentence;
  if (other_values) {
    out << t::other_values_intro;
    std::vector<std::string> items = decide::other_values(pszab);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out << t::other_values_separator;
      out << items[i];
    }
    // After an enumeration only the two common line ends follow. A sentence standing alone gets
    // one more, and an empty sentence gets none of its own.
    out << ".";
  } else if (!sentence.empty()) {
    out.end();
  }
  out.end(2);
}

// Without sentences the whole block is left out, its spacing included, so no gap appears between
// the neighbouring texts.
void posting(const row& pszab, chapter_text& out) {
  std::string sentences = decide::posting_sentences(pszab);
  if (sentences.empty()) return;
  out << sentences;
  out.end(2);
}

// Option 1 of `megbizott` writes the four fixed lines; any other value leaves the wording to
// decide::entrusted_paragraph, which may yield nothing. The two memos follow in both cases, then
// the persons of `pkez`, which must be open even if it has no rows.
void entrusted(xbase::session& s, const row& kerd, const row& pszab, chapter_text& out) {
  out << t::sub_entrusted;
  out.end(2);
  if (kerd.option("megbizott") == 1) {
    out << t::entrusted_intro;
    out.end();
    out << t::entrusted_cashier;
    out.end();
    out << t::entrusted_deputy;
    out.end();
    out << t::entrusted_checker;
    out.end();
  } else if (std::string paragraph = decide::entrusted_paragraph(kerd); !paragraph.empty()) {
    out << paragraph;
    out.end();
  }
  out.end();
  out.memo(pszab.memo("pszem3"));
  out.memo(pszab.memo("osszeferh"));

  xbase::table& pkez = compose::need(s, "pkez");
  // A first pass over the table only looks for a filled name. Without it the heading would stand
  // above an empty list when the rows are missing or all nameless.
  bool any = false;
  for_each_row(pkez, [&](const row& r) { any = any || !r.blank("nev"); });
  if (!any) return;
  out << t::persons_list_heading;
  out.end(2);
  for_each_row(pkez, [&](const row& r) {
    if (r.blank("nev")) return;
    // fit cuts or fills `beo` to exactly 20 characters, and one blank follows, so the name starts
    // in the 22nd column. The 21 blanks before the address put it right under the name.
    out << text::fit(r.stored("beo"), 20) << " " << r.stored("nev");
    out.end();
    if (!r.blank("cim")) {
      out << text::blanks(21) << r.stored("cim");
      out.end();
    }
  });
  out.end();
}

// The two memos are written whatever the options say. The device list needs `vved` to be 2, and
// `vagyonv` is asked for only after that test, so the other settings do not depend on that table.
void place(xbase::session& s, const row& pszab, chapter_text& out) {
  out << t::sub_place;
  out.end(2);
  out.memo(pszab.memo("helyseg1"));
  out.memo(pszab.memo("helyseg2"));
  if (pszab.option("vved") != 2) return;
  xbase::table& vagyonv = compose::need(s, "vagyonv");
  // Both flags are gathered before any line is written, because the layout of every row depends on
  // whether some row has a limit.
  bool any_device = false;
  bool any_limit = false;
  for_each_row(vagyonv, [&](const row& r) {
    any_device = any_device || !r.blank("eszkoz");
    any_limit = any_limit || !r.blank("erthat");
  });
  if (!any_device) return;
  out << t::devices_intro;
  out.end();
  for_each_row(vagyonv, [&](const row& r) {
    // One filled `erthat` switches the whole list to the labelled form; a row without its own
    // limit then shows just the label and device. With no limits at all, the rows are plain
    // bullets.
    if (any_limit) {
      out << t::device_label << r.trimmed("eszkoz") << "  ";
      if (!r.blank("erthat")) out << t::device_limit_label << r.trimmed("erthat");
    } else {
      out << t::device_bullet << r.trimmed("eszkoz");
    }
    out.end();
  });
  out.end();
}

void transport(const row& kerd, const row& pszab, chapter_text& out) {
  out << t::sub_transport;
  out.end(2);
  if (std::string sentence = decide::transport_sentence(kerd, pszab); !sentence.empty()) {
    out << sentence;
    out.end();
  }
  out.end();
  // Each tick adds its own condition line, with amounts from its own fields. The introductory line
  // is written once if at least one tick is set; otherwise the block is absent.
  bool one = pszab.tick("efo");
  bool two = pszab.tick("kfo");
  bool car = pszab.tick("tfo");
  if (one || two || car) {
    out << t::transport_conditions;
    out.end();
    if (one) {
      out << texts::fill(t::transport_one_person, {compose::amount(pszab.number("efosz"))});
      out.end();
    }
    if (two) {
      out << texts::fill(t::transport_two_persons,
                         {compose::amount(pszab.number("kfosz1")), compose::amount(pszab.number("kfosz2"))});
      out.end();
    }
    // The by-car line takes the closing line end of the block.
    if (car) out << texts::fill(t::transport_by_car, {compose::amount(pszab.number("tfosz"))});
    // After the by-car line this ends that line. Without it the previous line is already ended, so
    // this leaves an empty line.
    out.end();
  }
  out.memo(pszab.memo("szall"), 1);
  out.end();
}

// `nyitva` selects one of the forms: a table of days (1 and 2 alike), a monthly line, a fixed
// sentence or the user's memo. Any other value writes just the subheading and the closing line
// end.
void opening_hours(const row& kerd, const row& pszab, chapter_text& out) {
  out << t::sub_opening_hours;
  out.end(2);
  switch (kerd.option("nyitva")) {
    case 1:
    case 2: {
      // Each day has four fields named by its prefix and a digit: 1 and 2 are the start and end of
      // the first period, 3 and 4 those of the second. A day with all four blank is skipped.
      for (const auto& [prefix, day] : decide::opening_days()) {
        std::string p(prefix);
        std::string from1 = pszab.stored(p + "1"), to1 = pszab.stored(p + "2");
        std::string from2 = pszab.stored(p + "3"), to2 = pszab.stored(p + "4");
        if (text::blank(from1) && text::blank(to1) && text::blank(from2) && text::blank(to2)) continue;
        // The start is trimmed before padding, since stored blanks would count towards the width.
        // "8:00" gets four blanks and "10:00" three, so the colons line up.
        out << "    " << text::pad_right(day, 9) << text::pad_left(text::trim(from1), 8) << " - " << to1;
        // One filled end is enough to write the second period, so a half-filled period stays
        // visible in the text.
        if (!text::blank(from2) || !text::blank(to2)) {
          out << "   " << text::pad_left(text::trim(from2), 8) << " - " << to2;
        }
        out.end();
      }
      break;
    }
    case 3:
      out << t::monthly_opening << pszab.trimmed("dat") << " " << pszab.trimmed("h3") << " - "
          << pszab.trimmed("h4") << t::monthly_hours_close;
      out.end();
      break;
    case 4:
      out << t::opening_as_needed;
      out.end();
      break;
    case 5:
      out.memo(pszab.memo("egyebny"), 1);
      break;
    default:
      break;
  }
  out.end();
}

}  // namespace

// The order of the calls is the order of the printed text, as every helper appends to the same
// `out`. `kerd` and `pszab` are opened once here and shared by the helpers; the session is passed
// on only to those that read further tables.
std::string nyszab1(xbase::session& s, const builder_context& /*ctx*/) {
  row kerd(s, "kerd");
  row pszab(s, "pszab");
  chapter_text out;
  title(out);
  task_of_the_cash_desk(kerd, pszab, out);
  out << t::section2_heading_1;
  out.end();
  out << t::section2_heading_2;
  out.end(2);
  out << t::sub_cashier;
  out.end(2);
  out.memo(pszab.memo("pszem1"));
  posting(pszab, out);
  entrusted(s, kerd, pszab, out);
  place(s, pszab, out);
  transport(kerd, pszab, out);
  opening_hours(kerd, pszab, out);
  out.memo(pszab.memo("rendkny"));
  out.memo(pszab.memo("pmosm"));
  // The card text depends on an answer in `kerd`, while the text itself lives in `pszab`.
  if (kerd.option("bankkartya") == 2) out.memo(pszab.memo("bankel"));
  out.memo(pszab.memo("korlatm"));
  out.memo(pszab.memo("art17"));
  return out.take();
}

}  // namespace chapters
