#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/Exception.h"

// The tagged values of the component stream, the stream that holds a window's
// design: every value starts with a one-byte type tag, numbers little-endian.
// Plain C++, so that the build step that turns a window's text form into its
// stream can use it without Qt.
namespace norvalt {

enum TValueType : std::uint8_t {
    vaNull = 0,        // end of a list
    vaList = 1,        // values follow until a vaNull
    vaInt8 = 2,        // 1 byte, signed
    vaInt16 = 3,       // 2 bytes, signed
    vaInt32 = 4,       // 4 bytes, signed
    vaString = 6,      // 1-byte length, then text in the system code page (CP950)
    vaBinary = 10,     // 4-byte length, then the bytes
    vaLString = 12,    // 4-byte length, then text in the system code page
    vaWString = 18,    // 4-byte count of UTF-16 code units, then the code units
    vaInt64 = 19,      // 8 bytes, signed
    vaUTF8String = 20, // 4-byte length, then UTF-8
};

// The first bytes of a window's component stream. After them come the
// components, each its name (a string) and its properties (a name, then a
// value) up to a vaNull, and a vaNull after the last component.
inline constexpr std::string_view kComponentStreamSignature = "NVF0";

// A stream that cannot be read: a value of the wrong type, a value cut short,
// an entry the reader does not know.
class EReadError : public Exception {
public:
    using Exception::Exception;
    static EReadError Truncated();
    static EReadError InvalidValue();
    static EReadError UnknownProperty(std::string_view name);
};

// Reads tagged values from bytes. Any integer tag answers ReadInteger and any
// string tag ReadString; everything else raises EReadError and leaves the
// reader where the failing value started.
class TReader {
public:
    explicit TReader(std::string_view bytes) : bytes_(bytes) {}

    // The type of the next value, without reading it.
    TValueType NextValue() const;
    TValueType ReadValue();
    bool EndOfList() const { return NextValue() == vaNull; }
    void ReadListBegin() { Expect(vaList); }
    void ReadListEnd() { Expect(vaNull); }

    std::int64_t ReadInteger();
    // An integer that must fit 32 bits signed.
    std::int32_t ReadInt32();
    // A string in CP950: tags 6 and 12 as they stand, tags 18 and 20 converted;
    // a character CP950 cannot hold becomes '?'.
    std::string ReadString();
    std::string ReadBinary();
    // Steps over one value, lists included.
    void SkipValue();

    // The stream's signature, which every window's stream starts with.
    void ReadSignature();

    std::size_t Position() const { return pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::string_view Bytes() const { return bytes_; }

private:
    void Expect(TValueType type);
    std::string_view Take(std::size_t count);
    std::uint64_t ReadUnsigned(std::size_t bytes);
    std::size_t ReadLength();
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Writes tagged values: integers in the smallest of tags 2, 3 and 4 (tag 19
// only beyond 32 bits); CP950 strings as tag 6 or 12 when plain ASCII, else
// as UTF-8 (tag 20).
class TWriter {
public:
    void WriteSignature();
    void WriteValue(TValueType type) { out_.push_back(static_cast<char>(type)); }
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteInteger(std::int64_t value);
    void WriteString(std::string_view cp950);
    // A UTF-8 string: tag 6 or 12 when plain ASCII, else tag 20.
    void WriteUtf8String(std::string_view utf8);
    // A UTF-8 string as UTF-16 code units (tag 18).
    void WriteWideString(std::string_view utf8);
    void WriteBinary(std::string_view bytes);

    const std::string& Bytes() const { return out_; }

private:
    void WriteAsciiString(std::string_view ascii);
    void WriteUnsigned(std::uint64_t value, std::size_t bytes);
    std::string out_;
};

// The entries a control keeps in the component stream: its published
// properties, then the entries of its DefineProperties, in writing order.
class TFiler {
public:
    using ReadProc = std::function<void(TReader&)>;
    using WriteProc = std::function<void(TWriter&)>;
    struct Entry {
        std::string name;
        ReadProc read;
        WriteProc write;
        bool hasData;
    };

    // An entry: `read` takes its value when the stream holds it; `write`
    // writes the value when hasData says there is one to write.
    void DefineProperty(std::string name, ReadProc read, WriteProc write, bool hasData) {
        entries_.push_back({std::move(name), std::move(read), std::move(write), hasData});
    }
    // A published integer property, always written.
    template <typename Get, typename Set> void Integer(std::string name, Get get, Set set) {
        DefineProperty(
            std::move(name), [set](TReader& r) { set(r.ReadInt32()); },
            [get](TWriter& w) { w.WriteInteger(static_cast<std::int64_t>(get())); }, true);
    }

    const std::vector<Entry>& Entries() const { return entries_; }
    // The entry of that name, or nullptr.
    const Entry* Find(std::string_view name) const;

private:
    std::vector<Entry> entries_;
};

// UTF-8 and UTF-16 of each other; an invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace norvalt
