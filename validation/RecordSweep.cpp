#include "validation/RecordSweep.h"

#include "text/Exception.h"
#include "validation/CommonChecks.h"
#include "validation/Tran01Check.h"
#include "validation/Tran06Check.h"
#include "validation/Tran11Check.h"

namespace norvalt {

TRecordSweep::TRecordSweep(TRecordType type, const IRecordRows& records) : type_(type), records_(records) {}

std::string_view TRecordSweep::Cell(int col, int row) const {
    return row >= 1 && row <= checked_ ? records_.Cell(col, row) : std::string_view();
}

int TRecordSweep::FindSeqKeyRow(std::int64_t key) const {
    const auto it = firstRowOfKey_.find(key);
    return it == firstRowOfKey_.end() ? -1 : it->second;
}

std::string TRecordSweep::CheckMessage(std::span<const std::string_view> cells) {
    if (type_ == TRecordType::Tran11) {
        LoadTran11Row(cells, tran11_);
        return CheckTran11Record(tran11_.CheckInput()).message;
    }
    if (PageOf(type_) == PageOf(TRecordType::Tran06)) {
        LoadTran06Row(cells, tran06_);
        return CheckTran06Record(tran06_.CheckInput(TCheckMode::Adding), *this).message;
    }
    LoadTran01Row(cells, tran01_);
    return CheckTran01Record(tran01_.CheckInput(TCheckMode::Adding), *this).message;
}

std::vector<std::string> TRecordSweep::CheckNext(std::span<const std::string_view> cells) {
    std::vector<std::string> lines;
    try {
        lines = MessageLines(CheckMessage(cells));
    } catch (const EConvertError& e) {
        lines.push_back(e.Message());
    }
    ++checked_;
    // The record is one of the records before the next, whatever its check
    // found: the duplicate search of the next sees it as the grid would.
    if (cells.size() > 2 && !cells[2].empty()) {
        firstRowOfKey_.emplace(SeqKey(cells[2]), checked_);
    }
    return lines;
}

std::vector<std::string> MessageLines(std::string_view message) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = message.size();
        }
        if (end > start) {
            lines.emplace_back(message.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

} // namespace norvalt
