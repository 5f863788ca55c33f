#pragma once

#include <string>

#include "validation/MessageList.h"

namespace norvalt {

// The 交易類別 positions of the Tran11 list (codes 1 to 3).
enum TTran11DealType : int {
    t11None = -1,
    t11BoughtFromIssuer = 0, // 1=向發行人買進債券。
    t11SoldToCustomers = 1,  // 2=將向發行人買進之債券出售予客戶。
    t11KeptForSale = 2,      // 3=留存為銷售之債券。
};

// A Tran11 record as the check reads it from the panel.
struct TTran11CheckInput {
    std::string brokerId; // as typed, not trimmed
    int dealType = t11None;
    std::string date;
    std::string faceAmount; // the amount controls' edit text
    std::string amount;
    std::string rate;
};

struct TTran11CheckResult {
    bool ok = true;
    std::string message; // every failed check's line followed by "\r\n"
    // The three texts as the check tidies them, passed or not: an empty text
    // becomes "0", then blanks and control characters go from both ends.
    std::string faceAmount;
    std::string amount;
    std::string rate;
    TCheckField firstField = TCheckField::None; // the field of the first line
};

// Checks a typed Tran11 record.
TTran11CheckResult CheckTran11Record(const TTran11CheckInput& input);

} // namespace norvalt
