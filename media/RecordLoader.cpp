/*
 * Runs a record type's layout over the lines of a byte buffer or a file, counting each line as
 * skipped, refused or taken and reporting it to a sink. An optional round-trip comparison sees
 * each taken line before the sink does. TRecordLoop holds the state of one load: the line counter,
 * one parsed row reused for every line, and the summary. The format and check functions reach the
 * layout through RequireLayout, which throws for a type without one.
 */
#include "media/RecordLoader.h"

#include "media/MediaFile.h"
#include "media/Messages.h"
#include "media/RecordLayout.h"
#include "media/RoundTrip.h"
#include "text/Exception.h"

#include <stdexcept>

namespace norvalt {

bool HasLayout(TRecordType type) {
    return LayoutOf(type) != nullptr;
}

void TRecordSink::RecordRow(std::size_t lineNumber, const TParsedRow& row) {
    Record(lineNumber, row.Cells());
}

namespace {

// One line after another through the type's layout; stops at a conversion error.
class TRecordLoop {
public:
    TRecordLoop(TRecordType type, TRecordSink& sink, TRoundTrip* roundTrip)
        : layout_(LayoutOf(type)), length_(LineLength(type)), sink_(sink), roundTrip_(roundTrip) {
        // The round trip must hold the very same layout object, compared by address; a type
        // without a layout therefore never matches.
        if (roundTrip_ && &roundTrip_->Layout() != layout_) {
            throw std::invalid_argument("a round-trip comparison must use the record type's layout");
        }
    }

    // False once a line ended the loop.
    bool Line(std::string_view line) {
        // Every line gets a number, including skipped and refused ones, so numbers follow the file
        // from 1.
        const std::size_t number = ++lineNumber_;
        // The length is checked before Parse, which expects exactly LineLength() bytes.
        if (line.size() != length_) {
            ++summary.skipped;
            sink_.WrongLength(number, line);
            return true;
        }
        try {
            if (!layout_->Parse(line, row_)) {
                ++summary.refused;
                sink_.Refused(number, messages::RateFormat());
                return true;
            }
        } catch (const EConvertError& e) {
            // A conversion error stops the loop; the line is neither counted as taken nor handed
            // to the sink.
            summary.failure = TConversionFailure{number, e.Message()};
            return false;
        }
        ++summary.taken;
        if (roundTrip_) {
            roundTrip_->Compare(number, line, row_.Cells());
        }
        // row_ is overwritten by the next parse, so the sink's views last only for this call.
        sink_.RecordRow(number, row_);
        return true;
    }

    TLoadSummary summary;

private:
    const TRecordLayout* layout_; // set for every type the loop is run for
    std::size_t length_;
    TRecordSink& sink_;
    TRoundTrip* roundTrip_;
    std::size_t lineNumber_ = 0;
    TParsedRow row_;
};

} // namespace

TLoadSummary LoadRecords(TRecordType type, std::string_view bytes, TRecordSink& sink, TRoundTrip* roundTrip) {
    TRecordLoop loop(type, sink, roundTrip);
    // Without a layout no line is read, and the summary stays all zero.
    if (HasLayout(type)) {
        for (std::string_view line : SplitLines(bytes)) {
            if (!loop.Line(line)) {
                break;
            }
        }
    }
    return loop.summary;
}

TLoadSummary LoadRecordFile(TRecordType type, const std::filesystem::path& path, TRecordSink& sink,
                            std::optional<TFileFailure>& readFailure, TRoundTrip* roundTrip) {
    TRecordLoop loop(type, sink, roundTrip);
    // Reset first, so a failure left in the caller's optional from an earlier call does not
    // remain.
    readFailure.reset();
    if (!HasLayout(type)) {
        return loop.summary;
    }
    TLineSplitter splitter;
    bool going = true;
    readFailure = ReadFileInPieces(path, [&](std::string_view piece) {
        splitter.Feed(piece, [&](std::string_view line) {
            if (going) {
                going = loop.Line(line);
            }
        });
        // Returning false stops the file read after a conversion error.
        return going;
    });
    if (going && !readFailure) {
        // What the splitter still holds after the last piece is parsed only when nothing stopped
        // the read.
        splitter.Finish([&](std::string_view line) { loop.Line(line); });
    }
    return loop.summary;
}

std::string FormatRecord(TRecordType type, std::span<const std::string_view> cells) {
    std::string line;
    AppendRecord(type, cells, line);
    return line;
}

namespace {

const TRecordLayout& RequireLayout(TRecordType type) {
    const TRecordLayout* layout = LayoutOf(type);
    if (layout == nullptr) {
        // Raised where LoadRecords would quietly report nothing: making or checking a line needs a
        // layout.
        throw std::invalid_argument("the record type " + FileNameOf(type) + " has no layout in this build");
    }
    return *layout;
}

} // namespace

void AppendRecord(TRecordType type, std::span<const std::string_view> cells, std::string& out) {
    RequireLayout(type).Append(cells, out);
}

void CheckRecord(TRecordType type, std::span<const std::string_view> cells) {
    RequireLayout(type).Check(cells);
}

} // namespace norvalt
