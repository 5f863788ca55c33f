/*
 * Builds the user-facing message texts. ShownLine renders a line byte by byte, marking control
 * bytes and stopping before kShownLineBytes. Quoted and FieldFaultText wrap that rendering with
 * fixed text; the fixed messages are returned as references.
 */
#include "media/Messages.h"

#include "media/RecordLayout.h"
#include "text/Literal.h"

namespace norvalt::messages {

using namespace literals;

const std::string& WrongLineLength() {
    return u8"載入資料有誤！略過\r\n"_b5;
}
std::string ShownLine(std::string_view line) {
    std::string shown;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        std::size_t width = 1;
        // A lead byte from 0x81 to 0xFE counts as two bytes only before a trail byte; at the
        // line's end, or before any other byte, it is shown alone.
        if (c >= 0x81 && c <= 0xFE && i + 1 < line.size()) {
            const auto t = static_cast<unsigned char>(line[i + 1]);
            if ((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE)) {
                width = 2; // a two-byte character stays whole
            }
        }
        // With a limit of 200, a two-byte character starting at byte 199 would end at 201, so the
        // loop stops at 199 rather than split it.
        if (i + width > kShownLineBytes) {
            break;
        }
        if (c < 0x20 || c == 0x7F) {
            shown += '^';
            // For example, 0x01 plus 0x40 gives '^A', and 0x7F gives '^?'.
            shown += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
        } else {
            shown.append(line.substr(i, width));
        }
        i += width;
    }
    if (i < line.size()) {
        // The count is the whole line's size, not the shown part's.
        shown += u8"…（共 "_b5 + std::to_string(line.size()) + u8" 位元組）"_b5;
    }
    return shown;
}

std::string Quoted(std::string_view bytes) {
    return u8"「"_b5 + ShownLine(bytes) + u8"」"_b5;
}

std::string FieldFaultText(std::string_view heading, std::string_view cell, const TFieldFault& fault) {
    std::string text = u8"「"_b5 + std::string(heading) + u8"」：表格中是"_b5 + Quoted(cell);
    // An empty written field takes the not-a-number wording.
    if (fault.written.empty()) {
        return text + u8"，不是數字，無法寫入檔案"_b5;
    }
    return text + u8"，檔案會寫成"_b5 + Quoted(fault.written);
}

const std::string& RateFormat() {
    return u8"資料異動失敗，成交殖利率/百元價輸入格式錯誤，請修正後再執行。"_b5;
}

} // namespace norvalt::messages
