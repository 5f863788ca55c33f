// The file loader: bytes fed to the line splitter in arbitrary pieces give
// the lines the whole-file split gives, and the record loop over them keeps
// its books. Invariants:
// - the pieces' lines equal SplitLines of the whole, in order;
// - every line is reported once, numbered from 1 in order, as a wrong
//   length (of another length than the type's), a refusal, a record of the
//   layout's cell count, or the conversion failure that ends the loop;
// - the summary's counts are those reports;
// - every record's line is written back at the type's length.
#include "FuzzCheck.h"

#include "media/MediaFile.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "media/RecordType.h"
#include "text/Exception.h"

#include <string>
#include <vector>

using namespace norvalt;

namespace {

struct TCountingSink : TRecordSink {
    explicit TCountingSink(TRecordType type) : type(type) {}
    void WrongLength(std::size_t lineNumber, std::string_view line) override {
        Next(lineNumber);
        FUZZ_CHECK(line.size() != LineLength(type));
        ++skipped;
    }
    void Refused(std::size_t lineNumber, const std::string& message) override {
        Next(lineNumber);
        FUZZ_CHECK(!message.empty());
        ++refused;
    }
    void Record(std::size_t lineNumber, std::span<const std::string_view> cells) override {
        Next(lineNumber);
        FUZZ_CHECK(cells.size() == LayoutOf(type)->Columns());
        try {
            FUZZ_CHECK(FormatRecord(type, cells).size() == LineLength(type));
        } catch (const EConvertError&) {
            FUZZ_CHECK(!"a record read is written");
        }
        ++taken;
    }
    void Next(std::size_t lineNumber) {
        FUZZ_CHECK(lineNumber == last + 1);
        last = lineNumber;
    }
    TRecordType type;
    std::size_t last = 0;
    std::size_t skipped = 0;
    std::size_t refused = 0;
    std::size_t taken = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte picks the record type, the second the piece sizes.
    const TRecordType types[] = {TRecordType::Tran01, TRecordType::Tran06, TRecordType::Tran06E,
                                 TRecordType::Tran11};
    const TRecordType type = types[data[0] % 4];
    unsigned seed = data[1];
    const std::string_view bytes = fuzz::Bytes(data + 2, size - 2);

    const std::vector<std::string_view> whole = SplitLines(bytes);
    std::vector<std::string> pieced;
    TLineSplitter splitter;
    auto keep = [&](std::string_view line) { pieced.emplace_back(line); };
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Pieces of 0 to 16 bytes, in an order the seed byte decides.
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = std::min<std::size_t>((seed >> 16) % 17, bytes.size() - at);
        // Copied, so that a view kept past its piece is caught.
        const std::string piece(bytes.substr(at, length));
        splitter.Feed(piece, keep);
        at += length;
    }
    splitter.Finish(keep);
    FUZZ_CHECK(pieced.size() == whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        FUZZ_CHECK(pieced[i] == whole[i]);
    }

    TCountingSink sink(type);
    const TLoadSummary summary = LoadRecords(type, bytes, sink);
    FUZZ_CHECK(summary.taken == sink.taken && summary.skipped == sink.skipped &&
               summary.refused == sink.refused);
    if (summary.failure) {
        FUZZ_CHECK(summary.failure->lineNumber == sink.last + 1);
        FUZZ_CHECK(whole[sink.last].size() == LineLength(type));
        FUZZ_CHECK(!summary.failure->message.empty());
    } else {
        FUZZ_CHECK(sink.last == whole.size());
    }
    return 0;
}
