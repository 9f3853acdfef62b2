/*
 * Collects diagnostics in the order they are found and turns them into the lines the author reads.
 * AddError, AddWarning and AddGroupedWarning append through Add, which keeps the two counters in
 * step with the items. SetDiagnosticField changes the last item, so it has to follow directly the
 * add it belongs to. FormatReport leaves the report as it is: it sorts indices into it, gathers
 * the warnings of a group, and formats each entry.
 */
#include "tools/builder/report.h"

#include <algorithm>
#include <cstdio>

namespace {

// A line of FormatReport: one diagnostic, or the warnings of one group.
struct Shown {
  int order;                  // the manifest line it is shown at
  std::vector<size_t> items;  // indices into the report's items, in the order of their lines
};

// The line each item is shown at: its own, or for an item without one, the
// last line of the items found before it.
std::vector<int> OrderLines(const Report& report) {
  std::vector<int> order;
  int last = 0;
  for (const Diagnostic& item : report.items) {
    last = std::max(last, item.line);
    order.push_back(item.line > 0 ? item.line : last);
  }
  return order;
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (char c : text) {
    // The cast matters where char is signed: the bytes of an accented UTF-8 letter would be
    // negative there and pass for control characters. A line feed becomes [U+000A], so a message
    // stays on one line.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      char name[16];
      std::snprintf(name, sizeof name, "[U+%04X]", static_cast<unsigned>(c));
      shown += name;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string FormatGroup(const Report& report, const Shown& shown) {
  const Diagnostic& first = report.items[shown.items[0]];
  std::string line = first.groupWhere.empty() ? "" : first.groupWhere + " : ";
  line += "attention : " + first.group + " : ";
  for (size_t k = 0; k < shown.items.size(); ++k) line += (k > 0 ? ", " : "") + report.items[shown.items[k]].detail;
  return Printable(line);
}

void Add(Report& report, bool error, const std::string& where, const std::string& text, int line) {
  Diagnostic diagnostic;
  diagnostic.error = error;
  diagnostic.where = where;
  diagnostic.text = text;
  diagnostic.line = line;
  report.items.push_back(diagnostic);
  ++(error ? report.errors : report.warnings);
}

}  // namespace

void AddError(Report& report, const std::string& where, const std::string& text, int line) {
  Add(report, true, where, text, line);
}

void AddWarning(Report& report, const std::string& where, const std::string& text, int line) {
  Add(report, false, where, text, line);
}

void AddGroupedWarning(Report& report, const std::string& where, int line, const std::string& text,
                       const WarningGroup& group, const std::string& detail) {
  AddWarning(report, where, text, line);
  // AddWarning has just pushed the item, so back() is that warning; its own text stays for the
  // case where it ends up alone in its group.
  Diagnostic& added = report.items.back();
  added.groupWhere = group.where;
  added.group = group.text;
  added.detail = detail;
}

std::string DiagnosticPlace(const Diagnostic& diagnostic) {
  if (diagnostic.line <= 0) return diagnostic.where;
  return diagnostic.where + ", ligne " + std::to_string(diagnostic.line);
}

void SetDiagnosticField(Report& report, Key field, int question) {
  if (report.items.empty()) return;
  report.items.back().field = field;
  report.items.back().question = question;
}

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  const std::string place = DiagnosticPlace(diagnostic);
  std::string line = place.empty() ? "" : place + " : ";
  line += diagnostic.error ? "erreur : " : "attention : ";
  return Printable(line + diagnostic.text);
}

std::vector<std::string> FormatReport(const Report& report) {
  const std::vector<int> order = OrderLines(report);
  std::vector<Shown> errors, warnings;
  for (size_t i = 0; i < report.items.size(); ++i) {
    const Diagnostic& item = report.items[i];
    std::vector<Shown>& list = item.error ? errors : warnings;
    auto sameGroup = [&](const Shown& shown) {
      // The first item can stand for the whole entry, as an item joins only when both its group
      // and groupWhere match. Errors and ungrouped warnings match nothing and get an entry each.
      const Diagnostic& other = report.items[shown.items[0]];
      return !item.error && !item.group.empty() && other.group == item.group && other.groupWhere == item.groupWhere;
    };
    auto found = std::find_if(list.begin(), list.end(), sameGroup);
    if (found == list.end()) {
      list.push_back({order[i], {i}});
    } else {
      // Items may be found out of line order, so the entry moves up to its earliest one: found at
      // 29 then 12, the group is shown at 12.
      found->order = std::min(found->order, order[i]);
      found->items.push_back(i);
    }
  }
  std::vector<std::string> lines;
  for (std::vector<Shown>* list : {&errors, &warnings}) {
    auto earlier = [](const Shown& a, const Shown& b) { return a.order < b.order; };
    std::stable_sort(list->begin(), list->end(), earlier);
    for (Shown& shown : *list) {
      std::stable_sort(shown.items.begin(), shown.items.end(), [&](size_t a, size_t b) { return order[a] < order[b]; });
      lines.push_back(shown.items.size() == 1 ? FormatDiagnostic(report.items[shown.items[0]])
                                              : FormatGroup(report, shown));
    }
  }
  return lines;
}
