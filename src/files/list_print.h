#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tb {

/// Default length of a printed page in lines.
constexpr int kDefaultLinesPerPage = 55;

/// What a printout is made of: the title line, the two header lines of the
/// list as last drawn, and one row (with its comment) per entry.
struct PrintLayout {
  std::string title;
  std::string header1;
  std::string header2;
  int linesPerPage = kDefaultLinesPerPage;
  bool includeComments = false;
};

/// The title of a frequency-file printout and of the preset list.
std::string fileTitle(const std::string& fileName);
std::string presetTitle();

/// Writes a printout a piece at a time through `out`: title, header block,
/// then entry k = 1..count from `row(k)` (its row and its comment), with a
/// form feed and the header block again whenever the page is full, and a
/// final form feed. Every line ends with CR LF. `beforeEntry(k)` is asked
/// before each entry; false makes that entry the last one printed.
struct PrintSource {
  int count = 0;
  std::function<void(int k, std::string& row, std::string& comment)> entry;
  std::function<bool(int k)> beforeEntry;
};
void writePrintout(const PrintLayout& layout, const PrintSource& source,
                   const std::function<void(const std::string&)>& out);

/// The target of a "D" answer: the name up to its first point with ".ASC"
/// ("report.txt" gives "report.ASC"); "FILEDUMP.ASC" for an empty answer.
std::string exportFileName(const std::string& answer);

}  // namespace tb
