/*
 * Builds the texts that refuse an export. AppendFieldFaultLines asks the layout for one row's
 * field faults and turns each into a line headed by the row number. ExportRefusalText puts the
 * record and field totals over at most kExportRefusalLines of those lines. ShowExportRefusal shows
 * that text and, if its copy button is chosen, puts every line on the clipboard.
 */
#include "app/ExportRefusal.h"

#include "media/Messages.h"
#include "media/RecordLayout.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"

namespace norvalt {

using namespace literals;

std::size_t AppendFieldFaultLines(const TRecordLayout& layout, int row, std::span<const std::string_view> cells,
                                  std::vector<std::string>& lines) {
    std::vector<TFieldFault> faults;
    layout.FindFieldFaults(cells, faults);
    const std::vector<std::string> headings = layout.Headings();
    for (const TFieldFault& f : faults) {
        // A fault whose column lies past the cells given is reported against an empty cell text.
        const std::string_view cell = f.column < cells.size() ? cells[f.column] : std::string_view();
        lines.push_back(u8"第 "_b5 + std::to_string(row) + u8" 列"_b5 +
                        messages::FieldFaultText(headings[f.column], cell, f));
    }
    // The count covers only this call's faults, not all the lines collected so far.
    return faults.size();
}

std::string ExportRefusalText(std::size_t records, const std::vector<std::string>& lines) {
    // The field total is lines.size(), so every line is taken to name one field.
    std::string text = u8"有 "_b5 + std::to_string(records) + u8" 筆資料共 "_b5 + std::to_string(lines.size()) +
                       u8" 個欄位寫入檔案後會與表格中的不同，檔案沒有寫入：\r\n"_b5;
    for (std::size_t i = 0; i < lines.size() && i < kExportRefusalLines; ++i) {
        text += lines[i] + "\r\n";
    }
    // For example, 12 lines list the first 10 and then this note; exactly 10 lines get no note.
    if (lines.size() > kExportRefusalLines) {
        text += u8"……其餘未列出；按「複製完整清單」可將全部複製到剪貼簿。\r\n"_b5;
    }
    return text + u8"請修正後再匯出。"_b5;
}

void ShowExportRefusal(std::size_t records, const std::vector<std::string>& lines) {
    // The clipboard is filled only when the box returns true for its copy button.
    if (!Application().Dialogs().ShowMessageOfferingCopy(ExportRefusalText(records, lines), u8"無法匯出"_b5,
                                                         u8"複製完整清單"_b5)) {
        return;
    }
    std::string list;
    for (const std::string& line : lines) {
        list += line + "\r\n";
    }
    Application().SetClipboardText(list);
}

} // namespace norvalt
