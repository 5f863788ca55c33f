#include "media/RoundTrip.h"

#include <cstring>
#include <optional>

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
        case TFieldConversion::Trimmed:
            plan.quick = TQuick::Trimmed;
            break;
        default:
            plan.quick = TQuick::Write;
            break;
        }
        // A field that always comes back is not looked at.
        switch (plan.quick) {
        case TQuick::Same:
            break;
        case TQuick::Code:
            codes_.push_back(plan);
            break;
        case TQuick::Number:
            numbers_.push_back(plan);
            break;
        case TQuick::Trimmed:
            trimmed_.push_back(plan);
            break;
        case TQuick::Write:
            others_.push_back(plan);
            break;
        }
    }
}

bool TRoundTrip::WrittenDiffers(const TFieldPlan& plan, std::string_view line,
                                std::span<const std::string_view> cells) {
    char* const out = written_.data();
    layout_.WriteField(*plan.field, plan.cell < cells.size() ? cells[plan.cell] : std::string_view(), out);
    // Fields are a few bytes wide: a loop beats a call to memcmp.
    const char* const will = out + plan.at;
    const char* const have = line.data() + plan.at;
    for (std::size_t i = 0; i < plan.width; ++i) {
        if (will[i] != have[i]) {
            return true;
        }
    }
    return false;
}

bool TRoundTrip::QuickDiffers(std::string_view line, std::span<const std::string_view> cells) {
    // The fields of each kind in a loop of their own: the codes and the
    // digit fields, which nearly every line passes, cost a look-up each.
    const char* const in = line.data();
    for (const TFieldPlan& plan : codes_) {
        if (!(*plan.codeComesBack)[static_cast<unsigned char>(in[plan.at])]) {
            return true;
        }
    }
    for (const TFieldPlan& plan : numbers_) {
        if (!IsDigitsField(std::string_view(in + plan.at, plan.width), plan.decimals) &&
            WrittenDiffers(plan, line, cells)) {
            return true;
        }
    }
    for (const TFieldPlan& plan : trimmed_) {
        // Nothing trimmed: the right-aligned write of a text as wide as its
        // field is the text.
        if ((plan.cell >= cells.size() || cells[plan.cell].size() != plan.width) &&
            WrittenDiffers(plan, line, cells)) {
            return true;
        }
    }
    for (const TFieldPlan& plan : others_) {
        if (WrittenDiffers(plan, line, cells)) {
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

namespace {

// Marks the field of a column as one the export cannot write, keeping the
// fields in position order.
void MarkUnwritable(const TRecordLayout& layout, std::size_t column, std::string_view line,
                    std::vector<TFieldDifference>& fields) {
    for (const TLayoutField& f : layout.Fields()) {
        if (f.column != static_cast<int>(column)) {
            continue;
        }
        auto at = fields.begin();
        while (at != fields.end() && at->field->start < f.start) {
            ++at;
        }
        if (at != fields.end() && at->field == &f) {
            at->writtenBytes.clear();
        } else {
            fields.insert(at, {&f, std::string(line.substr(f.start - 1, f.width)), std::string()});
        }
    }
}

} // namespace

bool TRoundTrip::Compare(std::size_t lineNumber, std::string_view line,
                         std::span<const std::string_view> cells) {
    ++compared_;
    last_ = line;
    lastDiffers_ = true;
    // A NUL byte stays in its text cell, and the export refuses to write
    // such a cell at all.
    std::optional<std::size_t> unwritable;
    if (std::memchr(line.data(), 0, line.size()) != nullptr) {
        if (const auto cell = layout_.FindUnwritableCell(cells, false)) {
            unwritable = cell->column;
        }
    }
    // Most lines come back as they were, which the quick comparison tells.
    try {
        if (!unwritable && !QuickDiffers(line, cells)) {
            lastDiffers_ = false;
            return false;
        }
    } catch (const ECellConvertError&) {
        // Taken up below.
    }
    ++differing_;
    if (kept_.size() >= keep_ && !OnDifference) {
        return true;
    }
    // The line written whole, as the export writes it, for its differing
    // fields.
    std::vector<TFieldDifference> fields;
    try {
        std::string whole;
        layout_.Append(cells, whole);
        fields = FieldDifferences(layout_, line, whole);
    } catch (const ECellConvertError& e) {
        // The export would refuse the record at this cell (the import's own
        // number texts are always numbers, so this is a safeguard only).
        MarkUnwritable(layout_, e.Column(), line, fields);
    }
    if (unwritable) {
        MarkUnwritable(layout_, *unwritable, line, fields);
    }
    TRecordDifference record{lineNumber, std::move(fields)};
    if (OnDifference) {
        OnDifference(record);
    }
    if (kept_.size() < keep_) {
        kept_.push_back(std::move(record));
    }
    return true;
}

bool TRoundTrip::LastCellsComeBack() const {
    return !lastDiffers_ && layout_.FieldsPlain(last_);
}

} // namespace norvalt
