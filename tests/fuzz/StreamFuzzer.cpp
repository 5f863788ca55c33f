// The tagged-value reader of the component stream, the stream a window's
// design is read from. Any bytes walked as a stream (signature, components,
// each its name and its entries, a name and a value) are either read to the
// end or raise EReadError. Invariants:
// - a value that raises leaves the reader where that value started;
// - the reader never moves past the end of its bytes;
// - every integer and byte block read, written again by TWriter, reads back
//   as the same value with the same reader calls.
#include "FuzzCheck.h"

#include "toolkit/Filer.h"

#include <string>

using namespace norvalt;

namespace {

// One read, checked: on EReadError the reader stays where it was.
template <typename Read> auto Checked(TReader& reader, Read read) {
    const std::size_t before = reader.Position();
    try {
        auto value = read();
        FUZZ_CHECK(reader.Position() <= reader.Bytes().size());
        return value;
    } catch (const EReadError&) {
        FUZZ_CHECK(reader.Position() == before);
        throw;
    }
}

void CheckWrittenAgain(TReader& reader) {
    switch (reader.NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: {
        const std::int64_t value = Checked(reader, [&] { return reader.ReadInteger(); });
        TWriter writer;
        writer.WriteInteger(value);
        TReader again(writer.Bytes());
        FUZZ_CHECK(again.ReadInteger() == value && again.AtEnd());
        break;
    }
    case vaBinary: {
        const std::string bytes = Checked(reader, [&] { return reader.ReadBinary(); });
        TWriter writer;
        writer.WriteBinary(bytes);
        TReader again(writer.Bytes());
        FUZZ_CHECK(again.ReadBinary() == bytes && again.AtEnd());
        break;
    }
    default:
        Checked(reader, [&] {
            reader.SkipValue();
            return 0;
        });
        break;
    }
}

void Walk(TReader& reader) {
    Checked(reader, [&] {
        reader.ReadSignature();
        return 0;
    });
    while (!reader.EndOfList()) {
        Checked(reader, [&] { return reader.ReadString(); });
        while (!reader.EndOfList()) {
            Checked(reader, [&] { return reader.ReadString(); });
            CheckWrittenAgain(reader);
        }
        Checked(reader, [&] {
            reader.ReadListEnd();
            return 0;
        });
    }
    Checked(reader, [&] {
        reader.ReadListEnd();
        return 0;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    TReader reader(fuzz::Bytes(data, size));
    try {
        Walk(reader);
    } catch (const EReadError&) {
        FUZZ_CHECK(reader.Position() <= size);
    }
    return 0;
}
