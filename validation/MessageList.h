#pragma once

#include <string>
#include <string_view>

namespace norvalt {

// The field a check's line is about, so that the panel can take the user to
// it.
enum class TCheckField {
    None,
    DealerCode,
    DealDate,
    DealSeq,
    BondId,
    DealType,
    HighRate,
    LowRate,
    AverageRate,
    Amount,
    FaceValue,
    DealCount,
    BuyBalance,
    SellBalance,
    BrokerTransfer,
    PartnerTransfer,
    Mainland,
    Rate, // Tran11's one rate
};

// The gathered message of a check: every failure's line followed by "\r\n",
// in the order the steps ran.
class TMessageList {
public:
    void Add(std::string_view line, TCheckField field) {
        text_ += line;
        text_ += "\r\n";
        if (ok_) {
            firstField_ = field;
        }
        ok_ = false;
    }
    bool Ok() const { return ok_; }
    // The field of the first line.
    TCheckField FirstField() const { return firstField_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    bool ok_ = true;
    TCheckField firstField_ = TCheckField::None;
};

} // namespace norvalt
