#include "media/RoundTrip.h"

#include <cstring>

#include "media/CodeTable.h"
#include "media/FillOps.h"
#include "media/RecordLayout.h"
#include "text/Exception.h"

namespace norvalt {

TRoundTrip::TRoundTrip(const TRecordLayout& layout, std::size_t keep) : layout_(layout), keep_(keep) {
    written_.resize(layout.LineLength());
    for (const TLayoutField& f : layout.Fields()) {
        TFieldPlan plan;
        plan.field = &f;
        plan.at = f.start - 1;
        plan.width = f.width;
        plan.decimals = static_cast<std::size_t>(f.decimals);
        plan.cell = f.column >= 0 ? static_cast<std::size_t>(f.column) : kMaxColumns;
        switch (f.conversion) {
        case TFieldConversion::Verbatim:
        case TFieldConversion::Raw:
            // Read as the field stands, a text of the field's width, which
            // its aligned write puts back unchanged.
            plan.quick = TQuick::Same;
            break;
        case TFieldConversion::Code: {
            plan.quick = TQuick::Code;
            std::array<bool, 256>& comesBack = codeComesBack_.emplace_back();
            plan.codeComesBack = &comesBack;
            for (int c = 0; c < 256; ++c) {
                const char code = static_cast<char>(c);
                comesBack[static_cast<std::size_t>(c)] = f.table->Write(f.table->Read(code)) == code;
            }
            break;
        }
        case TFieldConversion::Rate:
        case TFieldConversion::Decimal:
        case TFieldConversion::Whole:
            plan.quick = TQuick::Number;
            break;
        default:
            plan.quick = TQuick::Write;
            break;
        }
        plans_.push_back(plan);
    }
}

bool TRoundTrip::QuickDiffers(std::string_view line, std::span<const std::string_view> cells) {
    char* const out = written_.data();
    const char* const in = line.data();
    for (const TFieldPlan& plan : plans_) {
        const char* const have = in + plan.at;
        switch (plan.quick) {
        case TQuick::Same:
            continue;
        case TQuick::Code:
            if (!(*plan.codeComesBack)[static_cast<unsigned char>(*have)]) {
                return true;
            }
            continue;
        case TQuick::Number:
            if (IsDigitsField(std::string_view(have, plan.width), plan.decimals)) {
                continue;
            }
            break;
        case TQuick::Write:
            break;
        }
        layout_.WriteField(*plan.field, plan.cell < cells.size() ? cells[plan.cell] : std::string_view(),
                           out);
        if (std::memcmp(out + plan.at, have, plan.width) != 0) {
            return true;
        }
    }
    return false;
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
    std::vector<TFieldDifference> fields;
    try {
        // Most lines come back as they were, which the quick comparison
        // tells. A line that differs is only counted once the records kept
        // are full and nobody asks for each; otherwise it is written whole,
        // as the export writes it, for its differing fields.
        if (!QuickDiffers(line, cells)) {
            return false;
        }
        if (kept_.size() >= keep_ && !OnDifference) {
            ++differing_;
            return true;
        }
        std::string whole;
        layout_.Append(cells, whole);
        fields = FieldDifferences(layout_, line, whole);
        if (fields.empty()) {
            return false;
        }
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
