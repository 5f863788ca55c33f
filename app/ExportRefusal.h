#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvalt {

class TRecordLayout;

// The export refuses to write a file when a field of a record would not come
// back as the grid shows it. Texts are CP950.

// A grid row's fields that would not come back, one line each in position
// order: "第 N 列「HEADING」：表格中是「…」，檔案會寫成「…」". Appended to lines;
// returns how many.
std::size_t AppendFieldFaultLines(const TRecordLayout& layout, int row, std::span<const std::string_view> cells,
                                  std::vector<std::string>& lines);

// The box's text: how many records and fields, the first kExportRefusalLines
// lines, and that nothing was written.
std::string ExportRefusalText(std::size_t records, const std::vector<std::string>& lines);
// Shows the box captioned "無法匯出"; its copy button puts every line on the
// clipboard.
void ShowExportRefusal(std::size_t records, const std::vector<std::string>& lines);

// The most lines the box lists.
constexpr std::size_t kExportRefusalLines = 10;

} // namespace norvalt
