#pragma once

#include <string>

#include "validation/CommonChecks.h"

namespace norvalt {

// A Tran06 or Tran06E record as the check reads it from the panel.
struct TTran06CheckInput {
    std::string brokerId;
    std::string dealDate;
    std::string dealSeq;
    std::string bondId;
    std::string highRate;
    std::string lowRate;
    std::string averageRate;
    std::string amount; // the amount controls' plain text
    std::string faceValue;
    std::string dealCount;
    // Whether the lists of 交易商帳號撥轉別, 交易對象帳號撥轉別 and 陸資身分識別碼
    // have an item chosen.
    bool brokerTransferChosen = true;
    bool partnerTransferChosen = true;
    bool mainlandChosen = true;
    TCheckMode mode = TCheckMode::Adding;
};

struct TTran06CheckResult {
    bool ok = true;
    std::string message; // every failed check's line followed by "\r\n"
    TCheckField firstField = TCheckField::None; // the field of the first line
};

// Checks a typed Tran06 record against the records already in the grid. Every
// step runs; the sequence steps only when adding.
TTran06CheckResult CheckTran06Record(const TTran06CheckInput& input, const IRecordRows& rows);

// The first row from 1 whose 成交序號 has the key of the sequence, or -1: the
// duplicate test Tran01 uses too.
inline int FindTran06SeqRow(const IRecordRows& rows, std::string_view sequence) {
    return FindSeqRow(rows, sequence);
}

} // namespace norvalt
