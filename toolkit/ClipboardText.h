#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "text/Cp950.h"

class QString;

namespace norvalt {

// A text for the clipboard, made of CP950 pieces that are converted to UTF-16
// as they are appended, straight into the text the clipboard will hold: a
// large copy is converted once, with no CP950 copy of the whole in between.
// The pieces are converted one by one, so a piece must not end in the first
// byte of a character whose second byte starts the next piece (texts cut at
// ASCII separators below 0x40, such as tab, CR and LF, never do).
class TClipboardText {
public:
    TClipboardText();
    ~TClipboardText();
    TClipboardText(TClipboardText&&) noexcept;
    TClipboardText& operator=(TClipboardText&&) noexcept;

    // Room for about this many more CP950 bytes, made at once.
    void Reserve(std::size_t bytes);
    void Append(std::string_view cp950) {
        if (static_cast<std::size_t>(end_ - at_) < cp950.size()) {
            Grow(cp950.size());
        }
        // Most cells are short and ASCII: widened here, byte by byte, until
        // the first byte that is not.
        std::size_t i = 0;
        if (asciiIsItself_) {
            while (i < cp950.size() && static_cast<unsigned char>(cp950[i]) < 0x80) {
                at_[i] = static_cast<unsigned char>(cp950[i]);
                ++i;
            }
            if (i == cp950.size()) {
                at_ += i;
                return;
            }
        }
        if (const auto units = Cp950ToUtf16(cp950.substr(i), at_ + i)) {
            at_ += i + *units;
        } else {
            AppendUnusual(cp950.substr(i), i);
        }
    }
    // One ASCII character (a separator, CR or LF).
    void Append(char ascii) {
        if (!asciiIsItself_ || static_cast<unsigned char>(ascii) >= 0x80) {
            Append(std::string_view(&ascii, 1));
            return;
        }
        if (at_ == end_) {
            Grow(1);
        }
        *at_++ = static_cast<unsigned char>(ascii);
    }

private:
    friend class TApplication;
    // The text made, handed over; the builder is empty after it.
    QString Take();
    void Grow(std::size_t units);
    // The rest of a piece whose first `done` bytes are already converted.
    void AppendUnusual(std::string_view cp950, std::size_t done);

    struct State;
    std::unique_ptr<State> state_;
    char16_t* at_ = nullptr;  // where the next unit goes
    char16_t* end_ = nullptr; // the end of the room
    bool asciiIsItself_ = false;
};

} // namespace norvalt
