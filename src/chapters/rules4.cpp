// Text builder of the general rules /4 (chapter 31): cash handed out for later settlement,
// the titles and procedure of the cash movements, and the control of the house cash desk.
#include <string>

#include "chapters/builders.h"
#include "chapters/compose.h"
#include "chapters/decisions.h"
#include "chapters/texts/texts.h"

namespace chapters {

namespace {
namespace t = texts::rules4;
// These widths go to centred together with ctx.lapsz. Half of the remaining columns, the fraction
// dropped, is a lead of 19, 6 and 20 blanks for widths 42, 67 and 39 on an 80-column page.
constexpr int advances_heading_width = 42;
constexpr int movements_heading_width = 67;
constexpr int control_heading_width = 39;
}  // namespace

// Answers, amounts and memos all come from `pszab2`. The part on advances is written only when
// `evan` is 1; the movements and control parts always follow.
std::string nyszab3(xbase::session& s, const builder_context& ctx) {
  compose::row p(s, "pszab2");
  compose::chapter_text out;

  if (p.option("evan") == 1) {
    out.end();
    compose::line(out, compose::centred(t::advances_heading, advances_heading_width, ctx.lapsz));
    out.end(2);
    out.memo(p.memo("elo1"));
    // A limit of zero or less drops both the sentence and the empty line after it.
    double limit = p.number("eloossz");
    if (limit > 0) {
      compose::line(out, texts::fill(t::advance_limit, {compose::amount(limit)}));
      out.end();
    }
    out.memo(p.memo("elo2"));
    out.memo(p.memo("elo3"));
    // The session goes along because a tick item may stand for the rows of another open table.
    compose::tick_list(out, s, t::advance_titles_title, decide::advance_titles(p));
    compose::tick_list(out, s, t::settlement_title, decide::settlements(p));
    if (p.tick("ej1")) out.memo(p.memo("elo4"));
    out.memo(p.memo("elo5"));
    out.memo(p.memo("elo6"));
  }

  out.end();
  compose::line(out, compose::centred(t::movements_heading, movements_heading_width, ctx.lapsz));
  out.end(2);
  out.memo(p.memo("pm1"));
  compose::tick_list(out, s, t::increases_title, decide::increases(p));
  // The closing line belongs to the list: with no withdrawal ticked, it is left out together with
  // the title.
  compose::tick_list(out, s, t::withdrawals_title, decide::withdrawals(p), t::withdrawal_other_titles);
  compose::line(out, decide::movement_title_sentence(p));

  out.end(2);
  compose::line(out, compose::centred(t::control_heading, control_heading_width, ctx.lapsz));
  out.end(2);
  compose::line(out, decide::inspection_sentence(p));
  out.end();
  out.memo(p.memo("ell1"));
  compose::line(out, decide::check_sentence(p));
  out.end();
  out.memo(p.memo("ell2"));
  out.memo(p.memo("egyebm"));

  return out.take();
}

}  // namespace chapters
