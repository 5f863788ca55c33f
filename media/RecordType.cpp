/*
 * Maps between the four record types and their names, tab pages, line lengths and export file
 * names. Names match with ASCII letters upper-cased. Tran06 and Tran06E share page 1, so that page
 * maps back to Tran06 only.
 */
#include "media/RecordType.h"

#include "text/PathUtf8.h"
#include "text/Strings.h"

namespace norvalt {

std::optional<TRecordType> RecordTypeFromName(std::string_view name) {
    // Upper-casing first lets "tran06e" and "Tran06E" both match; every other byte must match
    // exactly.
    const std::string upper = UpperAscii(name);
    if (upper == "TRAN01") {
        return TRecordType::Tran01;
    }
    if (upper == "TRAN06") {
        return TRecordType::Tran06;
    }
    if (upper == "TRAN06E") {
        return TRecordType::Tran06E;
    }
    if (upper == "TRAN11") {
        return TRecordType::Tran11;
    }
    return std::nullopt;
}

std::optional<TRecordType> RecordTypeFromFileName(const std::filesystem::path& path) {
    return RecordTypeFromName(PathToUtf8(path.filename()));
}

int PageOf(TRecordType type) {
    switch (type) {
    case TRecordType::Tran01:
        return 0;
    case TRecordType::Tran06:
    case TRecordType::Tran06E:
        return 1;
    case TRecordType::Tran11:
        return 2;
    }
    // Reached only for a value that no case names, which then gets page 0.
    return 0;
}

std::optional<TRecordType> RecordTypeOfPage(int page) {
    switch (page) {
    case 0:
        return TRecordType::Tran01;
    case 1:
        return TRecordType::Tran06;
    case 2:
        return TRecordType::Tran11;
    default:
        return std::nullopt;
    }
}

std::size_t LineLength(TRecordType type) {
    return type == TRecordType::Tran11 ? 54 : 121;
}

std::string FileNameOf(TRecordType type) {
    switch (type) {
    case TRecordType::Tran01:
        return "tran01";
    case TRecordType::Tran06:
        return "tran06";
    case TRecordType::Tran06E:
        return "tran06e";
    case TRecordType::Tran11:
        return "tran11";
    }
    return "tran01";
}

} // namespace norvalt
