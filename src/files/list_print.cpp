#include "files/list_print.h"

namespace tb {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr char kFormFeed = 12;
// The header block counts as four lines of a page.
constexpr int kHeaderLines = 4;

std::string indented(const std::string& text) {
  return std::string(6, ' ') + text + kLineEnd;
}

}  // namespace

std::string fileTitle(const std::string& fileName) {
  return std::string(29, ' ') + "Filename : " + fileName;
}

std::string presetTitle() {
  return std::string(24, ' ') + "Preselected Scanning Frequencies";
}

std::string exportFileName(const std::string& answer) {
  std::string name = answer.empty() ? "FILEDUMP" : answer;
  return name.substr(0, name.find('.')) + ".ASC";
}

void writePrintout(const PrintLayout& layout, const PrintSource& source,
                   const std::function<void(const std::string&)>& out) {
  auto headerBlock = [&] {
    out(indented(layout.header1));
    out(indented(layout.header2));
    out(indented(std::string(71, '_')));
    out(kLineEnd);
  };
  out(layout.title + kLineEnd);
  out(kLineEnd);
  headerBlock();
  int lines = kHeaderLines;
  std::string row;
  std::string comment;
  for (int k = 1; k <= source.count; ++k) {
    ++lines;
    bool last = source.beforeEntry && !source.beforeEntry(k);
    if (lines > layout.linesPerPage) {
      out(std::string(1, kFormFeed));
      headerBlock();
      lines = kHeaderLines;
    }
    row.clear();
    comment.clear();
    source.entry(k, row, comment);
    out(indented(row));
    if (layout.includeComments &&
        comment.find_first_not_of(' ') != std::string::npos) {
      out("      * " + comment.substr(0, 70) + kLineEnd);
      ++lines;
    }
    if (last) {
      break;
    }
  }
  out(std::string(1, kFormFeed));
}

}  // namespace tb
