#include "report/engine.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

#include "report/fonts.h"
#include "report/format.h"
#include "report/text_util.h"

namespace report {

namespace {

// An eval_error with the layout line of the element or group that raised it.
struct located_error {
  int line;
  std::string message;
};

// A band filled for one row: its items with y measured from the band's top.
struct instance {
  std::vector<item> items;
  double height = 0;
};

double item_top(const item& it) {
  struct v {
    double operator()(const text_item& t) const { return t.rect.top(); }
    double operator()(const line_item& l) const { return std::min(l.from.y(), l.to.y()); }
    double operator()(const box_item& b) const { return b.rect.top(); }
    double operator()(const picture_item& p) const { return p.rect.top(); }
  };
  return std::visit(v{}, it);
}

double item_bottom(const item& it) {
  struct v {
    double operator()(const text_item& t) const { return t.rect.bottom(); }
    double operator()(const line_item& l) const { return std::max(l.from.y(), l.to.y()); }
    double operator()(const box_item& b) const { return b.rect.bottom(); }
    double operator()(const picture_item& p) const { return p.rect.bottom(); }
  };
  return std::visit(v{}, it);
}

void shift(item& it, double dx, double dy) {
  struct v {
    double dx, dy;
    void operator()(text_item& t) const { t.rect.translate(dx, dy); }
    void operator()(line_item& l) const {
      l.from += QPointF(dx, dy);
      l.to += QPointF(dx, dy);
    }
    void operator()(box_item& b) const { b.rect.translate(dx, dy); }
    void operator()(picture_item& p) const { p.rect.translate(dx, dy); }
  };
  std::visit(v{dx, dy}, it);
}

QStringList split_paragraphs(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

// Greedy word wrap within `width` mm; a word wider than the width is broken by characters.
QStringList wrap(const QString& text, double width, const font_spec& f, measurer& m) {
  QStringList out;
  QStringList paragraphs = split_paragraphs(text);
  while (!paragraphs.isEmpty() && rtrimmed(paragraphs.back()).isEmpty()) paragraphs.removeLast();
  for (const QString& para : paragraphs) {
    if (m.width(f, para) <= width) {
      out.push_back(rtrimmed(para));
      continue;
    }
    QString current;
    qsizetype i = 0;
    while (i < para.size()) {
      qsizetype j = i;
      while (j < para.size() && para[j] == QLatin1Char(' ')) ++j;
      const QString spaces = para.mid(i, j - i);
      qsizetype k = j;
      while (k < para.size() && para[k] != QLatin1Char(' ')) ++k;
      QString word = para.mid(j, k - j);
      i = k;
      const QString candidate = current + spaces + word;
      if (m.width(f, candidate) <= width) {
        current = candidate;
        continue;
      }
      // The line so far is full; blanks alone (a paragraph's indent) do not make a line.
      if (!rtrimmed(current).isEmpty()) out.push_back(rtrimmed(current));
      current.clear();
      while (!word.isEmpty() && m.width(f, word) > width) {
        qsizetype n = 1;
        while (n < word.size() && m.width(f, word.left(n + 1)) <= width) ++n;
        out.push_back(word.left(n));
        word = word.mid(n);
      }
      current = word;
    }
    if (!rtrimmed(current).isEmpty() || out.isEmpty()) out.push_back(rtrimmed(current));
  }
  return out;
}

class runner {
 public:
  runner(const layout& l, data_source& src, const run_options& o, int pages_total) : l_(l), src_(src), o_(o) {
    ctx_.source = &src;
    ctx_.vars = &o.vars;
    ctx_.pages = pages_total;
    doc_.name = l.name;
    doc_.width = l.page_width;
    doc_.height = l.page_height;
    header_ = l.find(band_kind::page_header);
    footer_ = l.find(band_kind::page_footer);
    footer_h_ = footer_ ? footer_->height : 0;
    for (std::size_t g = 0; g < l.groups.size(); ++g) {
      group_headers_.push_back(l.find(band_kind::group_header, static_cast<int>(g)));
      group_footers_.push_back(l.find(band_kind::group_footer, static_cast<int>(g)));
    }
    summaries_ = l.find_all(band_kind::summary);
  }

  document run() {
    xbase::status s = src_.rewind();
    if (!s) throw s;
    const std::vector<const band*> titles = l_.find_all(band_kind::title);
    if (!titles.empty()) {
      if (titles.front()->newpage) {
        open_page(false, false);
        for (const band* t : titles) place(fill(*t), *t);
        close_page(false);
      } else {
        // The title comes first on the first page, above the page header.
        open_page(false);
        for (const band* t : titles) place(fill(*t), *t);
        if (header_) place(fill(*header_));
      }
    }
    const std::vector<const band*> details = l_.find_all(band_kind::detail);
    std::vector<QString> keys(l_.groups.size());
    std::vector<instance> pending_footers(l_.groups.size());
    std::vector<instance> pending_summary(summaries_.size());
    bool first = true;
    for (; !src_.at_end(); advance()) {
      if (o_.filter && !o_.filter(src_)) continue;
      std::vector<QString> now(l_.groups.size());
      for (std::size_t g = 0; g < l_.groups.size(); ++g) now[g] = group_key(g);
      std::size_t changed = l_.groups.size();
      if (first) {
        changed = 0;
      } else {
        for (std::size_t g = 0; g < l_.groups.size(); ++g)
          if (now[g] != keys[g]) {
            changed = g;
            break;
          }
      }
      if (!first) {
        for (std::size_t g = l_.groups.size(); g-- > changed;)
          if (group_footers_[g]) place(pending_footers[g]);
      }
      for (std::size_t g = changed; g < l_.groups.size(); ++g) {
        if (!first && l_.groups[g].newpage && page_used()) {
          close_page(true);
        } else if (l_.groups[g].keep > 0 && page_used() && y_ + l_.groups[g].keep > body_bottom() + 0.001) {
          close_page(true);  // a heading is not left alone at the foot of a page
        }
        if (group_headers_[g]) place(fill(*group_headers_[g]));
      }
      keys = now;
      first = false;
      for (const band* d : details) place(fill(*d), *d);
      // Footers and the summary show the last row of what they close; fill them while it
      // is current.
      for (std::size_t g = 0; g < l_.groups.size(); ++g)
        if (group_footers_[g]) pending_footers[g] = fill(*group_footers_[g]);
      for (std::size_t i = 0; i < summaries_.size(); ++i) pending_summary[i] = fill(*summaries_[i]);
    }
    if (!first) {
      for (std::size_t g = l_.groups.size(); g-- > 0;)
        if (group_footers_[g]) place(pending_footers[g]);
    }
    if (!summaries_.empty()) {
      if (first)
        for (std::size_t i = 0; i < summaries_.size(); ++i) pending_summary[i] = fill(*summaries_[i]);
      if (summaries_.front()->newpage && page_open_) close_page(true);
      for (std::size_t i = 0; i < summaries_.size(); ++i) {
        const band& b = *summaries_[i];
        if (i == 0) {
          place(std::move(pending_summary[i]));
        } else {
          place(std::move(pending_summary[i]), b);
        }
      }
    }
    if (!page_open_ && doc_.pages.empty()) open_page(true);
    if (page_open_) close_page(true);
    return std::move(doc_);
  }

 private:
  void advance() {
    xbase::status s = src_.next();
    if (!s) throw s;
  }

  QString group_key(std::size_t g) {
    try {
      return to_text(l_.groups[g].expr.evaluate(ctx_));
    } catch (const eval_error& e) {
      throw located_error{l_.groups[g].line, e.what()};
    }
  }

  instance fill(const band& b) {
    instance in;
    in.height = b.height;
    struct grown {
      double bottom;  // the element's designed bottom
      double growth;
    };
    std::vector<grown> growths;
    std::vector<std::pair<const element*, std::vector<item>>> parts;
    for (const element& e : b.elements) {
      try {
        if (!e.when.empty() && !e.when.evaluate_truth(ctx_)) continue;
        std::vector<item> items;
        switch (e.kind) {
          case element_kind::text:
          case element_kind::field: {
            QString text = e.kind == element_kind::text ? e.text : e.expr.evaluate_text(ctx_);
            // A tab takes the one column that a stored line counts it as (lines written before
            // the justifier took tabs as blanks, text pasted into other fields); drawn at a tab
            // stop it would push the rest of its line out of the frame.
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            const double lh = m_.line_height(e.font);
            QStringList lines = e.stretch ? wrap(text, e.w, e.font, m_) : split_paragraphs(text);
            if (!e.stretch) {
              while (lines.size() > 1 && rtrimmed(lines.back()).isEmpty()) lines.removeLast();
            }
            if (!e.leader.isEmpty() && !lines.isEmpty()) {
              // The dots of a form's place to fill run on to the end of the line.
              QString& last = lines.back();
              if (text.endsWith(QLatin1Char(' '))) last += QLatin1Char(' ');  // "Kelt: Szeged, ……"
              const double step = m_.width(e.font, e.leader);
              const double room = e.w - m_.width(e.font, last);
              if (step > 0 && room > step) last += e.leader.repeated(static_cast<qsizetype>(room / step) - 1);
              while (m_.width(e.font, last) > e.w && last.size() > e.leader.size())
                last.chop(e.leader.size());
            }
            for (qsizetype i = 0; i < lines.size(); ++i) {
              text_item t;
              const double h = lines.size() == 1 ? std::max(e.h, 0.1) : lh;
              t.rect = QRectF(e.x, e.y + i * lh, e.w, h);
              t.text = lines[i];
              t.font = e.font;
              t.align = e.align;
              t.vertical = lines.size() == 1 ? e.vertical : valign::top;
              t.color = e.color;
              items.push_back(std::move(t));
            }
            if (e.stretch) {
              const double need = lines.size() * lh;
              if (need > e.h) growths.push_back({e.y + e.h, need - e.h});
            }
            break;
          }
          case element_kind::line:
            items.push_back(
                line_item{QPointF(e.x, e.y), QPointF(e.x + e.w, e.y + e.h), e.thickness, e.color});
            break;
          case element_kind::box:
            items.push_back(box_item{QRectF(e.x, e.y, e.w, e.h), e.thickness, e.fill, e.color});
            break;
          case element_kind::picture:
            items.push_back(picture_item{QRectF(e.x, e.y, e.w, e.h), e.picture});
            break;
        }
        parts.emplace_back(&e, std::move(items));
      } catch (const eval_error& err) {
        throw located_error{e.line, err.what()};
      }
    }
    // Elements below a stretched element move down with it; the band grows by the most.
    // Rulings marked `grow` follow the band's bottom instead (the lines of a table row whose
    // cell wrapped).
    double most = 0;
    for (const auto& g : growths) most = std::max(most, g.growth);
    for (auto& [e, items] : parts) {
      double dy = 0;
      for (const auto& g : growths)
        if (e->y >= g.bottom - 0.001) dy = std::max(dy, g.growth);
      for (auto& it : items) {
        if (e->grow && most > 0) {
          if (auto* l = std::get_if<line_item>(&it)) {
            (l->to.y() >= l->from.y() ? l->to : l->from) += QPointF(0, most);
          } else if (auto* bx = std::get_if<box_item>(&it)) {
            bx->rect.setHeight(bx->rect.height() + most);
          }
        } else if (dy > 0) {
          shift(it, 0, dy);
        }
        in.items.push_back(std::move(it));
      }
    }
    in.height += most;
    return in;
  }

  double body_bottom() const { return l_.page_height - l_.bottom - (with_footer_ ? footer_h_ : 0); }
  bool page_used() const { return page_open_ && y_ > content_top_ + 0.001; }

  void open_page(bool with_header, bool with_footer = true) {
    doc_.pages.emplace_back();
    page_open_ = true;
    with_footer_ = with_footer;
    ctx_.page = static_cast<int>(doc_.pages.size());
    y_ = l_.top;
    if (with_header && header_) put(fill(*header_), 0);
    content_top_ = y_;
  }

  void close_page(bool with_footer) {
    if (with_footer && footer_) {
      instance f = fill(*footer_);
      for (auto& it : f.items) {
        shift(it, l_.left, l_.page_height - l_.bottom - footer_h_);
        doc_.pages.back().items.push_back(std::move(it));
      }
    }
    page_open_ = false;
  }

  // Puts the items whose tops are at or after `from` (band coordinates) at y_.
  void put(instance in, double from) {
    for (auto& it : in.items) {
      shift(it, l_.left, y_ - from);
      doc_.pages.back().items.push_back(std::move(it));
    }
    y_ += in.height - from;
  }

  // A band that starts a page of its own, or keeps room for what follows it.
  void place(instance in, const band& b) {
    if (page_used() && (b.newpage || (b.keep > 0 && y_ + b.keep > body_bottom() + 0.001))) {
      close_page(true);
      open_page(true);
    }
    place(std::move(in));
  }

  void place(instance in) {
    if (!page_open_) open_page(true);
    if (y_ + in.height <= body_bottom() + 0.001) {
      put(std::move(in), 0);
      return;
    }
    if (page_used()) {
      close_page(true);
      open_page(true);
      if (y_ + in.height <= body_bottom() + 0.001) {
        put(std::move(in), 0);
        return;
      }
    }
    // Taller than a page (a long memo): continue it on the next pages, cutting between
    // its items, never through a line of text.
    std::stable_sort(in.items.begin(), in.items.end(),
                     [](const item& a, const item& b) { return item_top(a) < item_top(b); });
    double offset = 0;  // band coordinate at the top of the current page
    for (auto& it : in.items) {
      const double top = item_top(it), bottom = item_bottom(it);
      if (y_ + (bottom - offset) > body_bottom() + 0.001 && top > offset + 0.001) {
        close_page(true);
        open_page(true);
        offset = top;
      }
      shift(it, l_.left, y_ - offset);
      doc_.pages.back().items.push_back(std::move(it));
    }
    y_ += in.height - offset;
  }

  const layout& l_;
  data_source& src_;
  const run_options& o_;
  eval_context ctx_;
  measurer m_;
  document doc_;
  const band* header_ = nullptr;
  const band* footer_ = nullptr;
  std::vector<const band*> summaries_;
  std::vector<const band*> group_headers_, group_footers_;
  double footer_h_ = 0;
  bool page_open_ = false;
  bool with_footer_ = true;
  double y_ = 0;
  double content_top_ = 0;
};

}  // namespace

xbase::result<document> run(const layout& l, data_source& source, const run_options& options) {
  try {
    int pages = 0;
    if (l.uses_pages()) {
      runner counting(l, source, options, 0);
      pages = static_cast<int>(counting.run().pages.size());
    }
    runner r(l, source, options, pages);
    return r.run();
  } catch (const located_error& e) {
    return xbase::status::error(xbase::error_kind::invalid,
                                l.file.filename().string() + ":" + std::to_string(e.line) + ": " + e.message);
  } catch (const xbase::status& s) {
    return s;
  } catch (const xbase::error& e) {
    return e.get_status();
  }
}

std::function<bool(data_source&)> prefix_filter(std::string field, std::string prefix) {
  const QString want = QString::fromStdString(prefix);
  return [field = std::move(field), want](data_source& s) {
    auto v = s.field({}, field);
    return v && to_text(*v).startsWith(want);
  };
}

report::globals default_globals(const std::string& pvkod, int pev) {
  const QDate today = QDate::currentDate();
  report::globals g;
  g["oldal"] = 0.0;
  g["bmargo"] = 10.0;
  g["fmargo"] = 8.0;
  g["ffejlec"] = 2.0;
  g["lapsz"] = 80.0;
  g["nydat"] = xbase::date{today.year(), today.month(), today.day()};
  g["pvkod"] = pvkod;
  g["pev"] = static_cast<double>(pev);
  return g;
}

}  // namespace report
