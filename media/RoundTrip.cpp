#include "media/RoundTrip.h"

#include <cstring>

#include "media/RecordLayout.h"
#include "text/Exception.h"

namespace norvalt {

TRoundTrip::TRoundTrip(const TRecordLayout& layout, std::size_t keep) : layout_(layout), keep_(keep) {
    written_.reserve(layout.LineLength());
}

std::vector<TFieldDifference> TRoundTrip::FieldDifferences(const TRecordLayout& layout, std::string_view line,
                                                           std::string_view written) {
    std::vector<TFieldDifference> fields;
    for (const TLayoutField& f : layout.Fields()) {
        const std::string_view have = line.substr(f.start - 1, f.width);
        const std::string_view will = written.substr(f.start - 1, f.width);
        if (have != will) {
            fields.push_back({&f, std::string(have), std::string(will)});
        }
    }
    return fields;
}

bool TRoundTrip::Compare(std::size_t lineNumber, std::string_view line,
                         std::span<const std::string_view> cells) {
    ++compared_;
    written_.clear();
    std::vector<TFieldDifference> fields;
    try {
        layout_.Append(cells, written_);
        // Most lines come back as they were: one compare of the whole line.
        if (written_.size() == line.size() && std::memcmp(written_.data(), line.data(), line.size()) == 0) {
            return false;
        }
        fields = FieldDifferences(layout_, line, written_);
    } catch (const ECellConvertError& e) {
        // The export would refuse the record at this cell (the import's own
        // number texts are always numbers, so this is a safeguard only).
        for (const TLayoutField& f : layout_.Fields()) {
            if (f.column == static_cast<int>(e.Column())) {
                fields.push_back({&f, std::string(line.substr(f.start - 1, f.width)), std::string()});
            }
        }
    }
    ++differing_;
    TRecordDifference record{lineNumber, std::move(fields)};
    if (OnDifference) {
        OnDifference(record);
    }
    if (kept_.size() < keep_) {
        kept_.push_back(std::move(record));
    }
    return true;
}

} // namespace norvalt
