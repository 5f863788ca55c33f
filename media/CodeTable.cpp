/*
 * Maps one-character codes to text labels in both directions for fixed tables. The constructor
 * builds a per-code entry index, zero-padded copies of every label plus the read default as one
 * extra row, and, for labels of at most 16 bytes, compact keys. Write turns a label back into its
 * code through those keys or by string comparison. Each table below is a function-local static
 * built on its first call.
 */
#include "media/CodeTable.h"

#include "text/Literal.h"

#include <algorithm>
#include <cstring>

namespace norvalt {

using namespace literals;

TCodeTable::TCodeTable(std::vector<std::pair<char, std::string>> entries, std::string readDefault,
                       char writeDefault)
    : entries_(std::move(entries)), readDefault_(std::move(readDefault)), writeDefault_(writeDefault) {
    // Every code starts at index entries_.size(), the readDefault_ row of padded_, so a code
    // absent from the table reads as the default label.
    entryOf_.fill(static_cast<std::uint8_t>(entries_.size()));
    for (const auto& entry : entries_) {
        keys_.emplace_back();
        // KeyOf runs for every entry before allKeyed_ is tested; one label over 16 bytes leaves
        // allKeyed_ false, and Write then compares strings.
        allKeyed_ = KeyOf(entry.second, keys_.back()) && allKeyed_;
    }
    for (const auto& entry : entries_) {
        // Rows are the longest label rounded up to 16 bytes: labels of 10 and 17 bytes give
        // 32-byte rows.
        paddedBytes_ = std::max(paddedBytes_, (entry.second.size() + 15) / 16 * 16);
    }
    paddedBytes_ = std::max(paddedBytes_, (readDefault_.size() + 15) / 16 * 16);
    // Bytes past a label's end stay zero; labelSizes_ keeps each true length.
    padded_.assign((entries_.size() + 1) * paddedBytes_, '\0');
    for (std::size_t i = 0; i <= entries_.size(); ++i) {
        const std::string& label = i < entries_.size() ? entries_[i].second : readDefault_;
        std::memcpy(padded_.data() + i * paddedBytes_, label.data(), label.size());
        labelSizes_.push_back(label.size());
    }
    // The first entry of a code wins, as a search in table order would find.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        // Walking backward, an earlier entry overwrites a later one with the same code.
        entryOf_[static_cast<unsigned char>(entries_[i].first)] = static_cast<std::uint8_t>(i);
    }
}

// A text of up to 16 bytes is known by its size and two words that together
// cover every byte: the first and the last eight (overlapping when shorter
// than 16), or four for a text of four to seven bytes, or the bytes one by
// one below that. Only the text's own bytes are read.
bool TCodeTable::KeyOf(std::string_view text, Key& key) {
    const std::size_t n = text.size();
    if (n > 16) {
        return false;
    }
    const char* p = text.data();
    key = Key{};
    key.size = n;
    if (n >= 8) {
        std::memcpy(&key.a, p, 8);
        // For 10 bytes, a holds bytes 0 to 7 and b bytes 2 to 9; for 5 bytes (next branch), bytes
        // 0 to 3 and 1 to 4.
        std::memcpy(&key.b, p + n - 8, 8);
    } else if (n >= 4) {
        std::uint32_t a = 0, b = 0;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        key.a = a;
        key.b = b;
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // Two bytes x, y give a = x << 8 | y with b zero; the size tells a single zero byte
            // from an empty text.
            key.a = key.a << 8 | static_cast<unsigned char>(p[i]);
        }
    }
    return true;
}

char TCodeTable::Write(std::string_view label) const {
    if (allKeyed_) {
        Key key;
        // A label over 16 bytes has no key, so it cannot equal any entry's label.
        if (!KeyOf(label, key)) {
            return writeDefault_;
        }
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == key) {
                return entries_[i].first;
            }
        }
        return writeDefault_;
    }
    // The first entry in table order with the label gives the code, as in the keyed search.
    for (const auto& [c, l] : entries_) {
        if (l == label) {
            return c;
        }
    }
    return writeDefault_;
}

std::vector<std::string> TCodeTable::Labels() const {
    std::vector<std::string> labels;
    for (const auto& entry : entries_) {
        labels.push_back(entry.second);
    }
    return labels;
}

const TCodeTable& BusinessTable() {
    // '2' has no entry, so it reads as the default label, and every label but the entry's writes
    // as '2'.
    static const TCodeTable table({{'1', u8"自營"_b5}}, u8"經紀"_b5, '2');
    return table;
}

const TCodeTable& SideTable() {
    static const TCodeTable table({{'1', u8"買"_b5}}, u8"賣"_b5, '2');
    return table;
}

const TCodeTable& DealTypeTable() {
    // The read default equals entry '5''s label and the write default is '5', so unknown codes and
    // labels both land on that entry.
    static const TCodeTable table({{'1', u8"買賣斷"_b5},
                                   {'2', u8"附條件-承作"_b5},
                                   {'3', u8"附條件-到期"_b5},
                                   {'4', u8"遠期買賣斷"_b5},
                                   {'5', u8"RS融券-承作"_b5}},
                                  u8"RS融券-承作"_b5, '5');
    return table;
}

const TCodeTable& TermTable() {
    // Unknown codes read as "--"; "--" and unlisted labels write as a space.
    static const TCodeTable table({{'1', u8"隔夜"_b5},
                                   {'2', u8"2-10 天"_b5},
                                   {'3', u8"11-20 天"_b5},
                                   {'4', u8"21-30 天"_b5},
                                   {'5', u8"31-60 天"_b5},
                                   {'6', u8"61-90 天"_b5},
                                   {'7', u8"91-180 天"_b5},
                                   {'8', u8"180 以上"_b5}},
                                  "--", ' ');
    return table;
}

const TCodeTable& CounterpartyTable() {
    static const TCodeTable table({{'1', u8"債券自營商(銀行)"_b5},
                                   {'2', u8"債券自營商(票券)"_b5},
                                   {'3', u8"債券自營商(證券)"_b5},
                                   {'4', u8"保險公司"_b5},
                                   {'5', u8"外資(非陸資)"_b5},
                                   {'6', u8"投信基金"_b5},
                                   {'7', u8"非債券自營商的銀行"_b5},
                                   {'8', u8"其他法人"_b5},
                                   {'9', u8"個人"_b5},
                                   {'0', u8"其他"_b5},
                                   {'A', u8"陸資"_b5}},
                                  "--", ' ');
    return table;
}

const TCodeTable& SettlementTable() {
    static const TCodeTable table({{'1', u8"一個月內"_b5},
                                   {'2', u8"一至二個月"_b5},
                                   {'3', u8"二至三個月"_b5},
                                   {'4', u8"三個月以上"_b5}},
                                  "--", ' ');
    return table;
}

const TCodeTable& Tran06DealTypeTable() {
    // Code '3' has no entry: it reads as the default label, which writes back as '3'.
    static const TCodeTable table({{'1', u8"買賣斷"_b5}, {'2', u8"附條件-承作"_b5}}, u8"附條件-到期"_b5, '3');
    return table;
}

const TCodeTable& TransferTable() {
    static const TCodeTable table({{'1', u8"使用集保帳號撥轉"_b5}}, u8"未使用集保帳號撥轉"_b5, '2');
    return table;
}

const TCodeTable& MainlandInvestorTable() {
    static const TCodeTable table(
        {{'1', u8"經大陸地區證券、銀行及保險主管機關核准之合格機構投資者"_b5},
         {'2', u8"實收資本額達新台幣三千萬元以上之在台陸資投資事業從事證券投資"_b5},
         {'3',
          u8"除1、2以外匯入資金未辦理新台幣結匯之大陸地區法人、團體、其他機構或其餘第三地區投資之公司"_b5},
         {'4', u8"取得我國居留證之大陸地區自然人"_b5},
         {'5', u8"依大陸地區人民進入台灣地區許可辦法進入台灣之大陸地區自然人"_b5},
         {'6', u8"依大陸地區人民來台從事觀光活動許可辦法進入台灣之大陸地區自然人"_b5},
         {'7', u8"依大陸地區人民來台就讀專科以上學校辦法進入台灣之大陸地區自然人"_b5},
         {'8', u8"除4、5、6、7以外，匯入資金未辦理新台幣結匯之大陸地區自然人"_b5}},
        "--", ' ');
    return table;
}

} // namespace norvalt
