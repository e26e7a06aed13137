// The general rules /2: the tasks of the cashier, the deputy and the cash checker, and the
// keeping of the cash records. Mostly the user's texts; the builder adds the headings, the
// banknote-checking paragraph and the conditions under which each text is written.
#include <string>

#include "chapters/builders.h"
#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/texts/texts.h"

namespace chapters {

namespace {

using compose::chapter_text;
using compose::row;
namespace t = texts::rules2;

void heading(chapter_text& out, std::string_view text) {
  out << text;
  out.end(2);
}

void checking_device(const row& kerd, const row& pszab, chapter_text& out) {
  std::string paragraph = decide::checking_device_paragraph(kerd, pszab, t::device_check_currency);
  if (paragraph.empty()) return;
  out << paragraph;
  out.end(2);
}

}  // namespace

std::string nyszab2(xbase::session& s, const builder_context& /*ctx*/) {
  row kerd(s, "kerd");
  row pszab(s, "pszab");
  chapter_text out;
  out.end();
  out << t::section3_heading_1;
  out.end();
  out << t::section3_heading_2;
  out.end(2);

  heading(out, t::sub_cashier_tasks);
  out.memo(pszab.memo("pe1"));
  out.memo(pszab.memo("pe2"));
  if (kerd.option("egyebvane") == 2) out.memo(pszab.memo("pe3"));
  out.memo(pszab.memo("pe4"));
  out.memo(pszab.memo("pe5"));
  checking_device(kerd, pszab, out);

  if (kerd.option("megbizott") == 1) {
    heading(out, t::sub_deputy_tasks);
    out.memo(pszab.memo("ph"));
    heading(out, t::sub_checker_tasks);
    out.memo(pszab.memo("pe"));
  }

  heading(out, t::sub_records);
  out.memo(pszab.memo("pn1"));
  out.memo(pszab.memo("pn2"));
  out.memo(pszab.memo("pn3"));
  std::string pker1 = pszab.memo("pker1");
  std::string pker3 = pszab.memo("pker3");
  if (!pker1.empty() || !pker3.empty()) {
    out << t::rounding_line;
    out.end();
    out.memo(pker1);
    out.memo(pker3);
    out.end(2);
  }
  out.memo(pszab.memo("pn4"));
  if (pszab.option("pkb") == 2) {
    out.memo(pszab.memo("pk1"));
    out.memo(pszab.memo("pk2"));
  }
  out.memo(pszab.memo("pk3"));
  out.memo(pszab.memo("pz1"));
  out.memo(pszab.memo("pz2"));
  out.memo(pszab.memo("pj"));
  out.memo(pszab.memo("po"));
  if (kerd.option("bizonylat") == 2) out.memo(pszab.memo("pm"));
  return out.take();
}

}  // namespace chapters
