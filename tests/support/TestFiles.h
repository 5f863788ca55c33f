#pragma once

// Files for tests: Tran01 and Tran06 lines built from their fields, a line
// read as the import reads it, a temporary folder that removes itself, and
// permission bits that count for root too.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#ifdef _WIN32
#include <random>
#else
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

#include "media/RecordLayout.h"
#include "text/Exception.h"

namespace norvalt::test {

// The fields a test changes; the rest is the worked line of the layout.
struct TTran01LineParts {
    std::string dealer = "1234";
    std::string date = "1100923";
    std::string seq = "0A0001"; // a fill character, then the 5-character number
    std::string customer = "A123456789";
    std::string high = "0012345";
};

// A line's cells as the import reads them; false when the layout refuses
// the line or one of its numbers is no number.
inline bool ParseRecord(const TRecordLayout& layout, std::string_view line, TParsedRow& row) {
    try {
        return layout.Parse(line, row);
    } catch (const EConvertError&) {
        return false;
    }
}

// A 121-byte Tran01 line: 買賣斷, own account, a buy; rates 1.2345, 1.1, 1.15.
inline std::string Tran01Line(const TTran01LineParts& p = {}) {
    std::string line = p.dealer + p.date + p.seq + "1" + p.customer + "11" + "A91104 " + " " + p.high;
    line += "0011000"
            "0011500"
            "00000123456789"
            "00000100000000"
            "000012"
            "1"
            " ";
    line += std::string(26, '0');
    return line;
}

// The fields of a Tran06 line after the 94 bytes it shares with Tran01.
struct TTran06LineParts {
    TTran01LineParts shared;
    std::string brokerAccount = "  12345";
    std::string partnerId = "9A01";
    std::string partnerAccount = "0054321";
    std::string transfers = "12"; // the dealer's, then the counterparty's
    std::string mainland = "3";
    std::string filler = "      ";
};

// A 121-byte Tran06 line: the Tran01 line's first 94 bytes, then the accounts,
// the transfer kinds, the mainland-investor category and the filler.
inline std::string Tran06Line(const TTran06LineParts& p = {}) {
    return Tran01Line(p.shared).substr(0, 94) + p.brokerAccount + p.partnerId + p.partnerAccount +
           p.transfers + p.mainland + p.filler;
}

class TempFolder {
public:
    TempFolder() {
#ifdef _WIN32
        std::random_device random;
        do {
            dir_ = std::filesystem::temp_directory_path() / ("norvalt-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(dir_));
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "norvalt-test-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
#endif
    }
    ~TempFolder() { std::filesystem::remove_all(dir_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path dir_;
};

#ifdef __linux__
// Takes from this thread, while it lives, the capabilities by which root
// writes where the permission bits say no, so that the bits of a folder and
// of a file count for the tests (which run as root) as they do for any other
// user. Threads started meanwhile inherit the loss; a user without these
// capabilities loses nothing.
class TPermissionBitsCount {
public:
    TPermissionBitsCount() {
        ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        if (!ok_) {
            return;
        }
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ok_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~TPermissionBitsCount() {
        if (ok_) {
            ::syscall(SYS_capset, &header_, saved_);
        }
    }
    TPermissionBitsCount(const TPermissionBitsCount&) = delete;
    TPermissionBitsCount& operator=(const TPermissionBitsCount&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

#endif

} // namespace norvalt::test
