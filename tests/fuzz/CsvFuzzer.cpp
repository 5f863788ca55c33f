// The CSV reader, against the writer. Invariants:
// - ParseCsv gives what TCsvReader gives record by record, error included;
//   an error names a row and column from 1;
// - records read from any text, written again (after a byte-order mark, with
//   CR LF) read back as the same records;
// - fields made of arbitrary bytes, written and read, come back as they were.
#include "FuzzCheck.h"

#include "sheets/Csv.h"

#include <string>
#include <vector>

using namespace norvalt;

namespace {

using TRows = std::vector<std::vector<std::string>>;

std::string Write(const TRows& rows) {
    std::string text = "\xEF\xBB\xBF";
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            AppendCsvField(row[i], text);
        }
        text += "\r\n";
    }
    return text;
}

TRows ReadBack(const std::string& text) {
    TCsvError error;
    const std::optional<TRows> rows = ParseCsv(text, error);
    if (!rows) {
        std::fprintf(stderr, "row %zu column %zu: %s\n", error.row, error.column, error.message.c_str());
    }
    FUZZ_CHECK(rows);
    return *rows;
}

// Any text read; what it reads as, written and read again.
void ReadAnyText(std::string_view text) {
    TCsvReader reader(text);
    TRows records;
    std::vector<std::string> fields;
    while (reader.Next(fields)) {
        FUZZ_CHECK(!fields.empty());
        FUZZ_CHECK(reader.Row() == records.size() + 1);
        records.push_back(fields);
    }
    TCsvError error;
    const std::optional<TRows> rows = ParseCsv(text, error);
    FUZZ_CHECK(rows.has_value() == !reader.Error());
    if (!rows) {
        FUZZ_CHECK(error.row == reader.Error()->row && error.column == reader.Error()->column &&
                   error.message == reader.Error()->message);
        FUZZ_CHECK(error.row == records.size() + 1 && error.column >= 1 && !error.message.empty());
        return;
    }
    FUZZ_CHECK(*rows == records);
    FUZZ_CHECK(ReadBack(Write(records)) == records);
}

// The input cut into fields at 0x1F and into records at 0x1E: every byte
// else, quotes and line ends included, is field content.
void WriteAnyFields(std::string_view bytes) {
    TRows rows(1, std::vector<std::string>(1));
    for (const char c : bytes) {
        if (c == '\x1E') {
            rows.emplace_back(1);
        } else if (c == '\x1F') {
            rows.back().emplace_back();
        } else {
            rows.back().back() += c;
        }
    }
    FUZZ_CHECK(ReadBack(Write(rows)) == rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view text = fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        WriteAnyFields(text);
    } else {
        ReadAnyText(text);
    }
    return 0;
}
