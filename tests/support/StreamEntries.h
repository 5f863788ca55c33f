#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Filer.h"

namespace norvalt::test {

// The entries of one component in a component stream, each as the bytes of
// its value, and the order they came in.
struct StreamEntries {
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
    bool Has(const std::string& name) const { return values.count(name) != 0; }
    const std::string& operator[](const std::string& name) const { return values.at(name); }
};

inline StreamEntries EntriesOf(std::string_view stream, std::string_view component) {
    TReader reader(stream);
    reader.ReadSignature();
    while (!reader.EndOfList()) {
        const bool wanted = reader.ReadString() == component;
        StreamEntries entries;
        while (!reader.EndOfList()) {
            std::string name = reader.ReadString();
            const std::size_t start = reader.Position();
            reader.SkipValue();
            entries.order.push_back(name);
            entries.values[name] = std::string(stream.substr(start, reader.Position() - start));
        }
        reader.ReadListEnd();
        if (wanted) {
            return entries;
        }
    }
    return {};
}

// A stream of one component with the given entries (name, then the bytes of
// the value).
inline std::string StreamOf(std::string_view component,
                            std::initializer_list<std::pair<std::string_view, std::string>> entries) {
    TWriter writer;
    writer.WriteSignature();
    writer.WriteString(component);
    std::string out = writer.Bytes();
    for (const auto& [name, value] : entries) {
        TWriter w;
        w.WriteString(name);
        out += w.Bytes() + value;
    }
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

// Bytes from a list of numbers: "01 02 00".
inline std::string Hex(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return out;
}

} // namespace norvalt::test
