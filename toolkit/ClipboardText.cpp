#include "toolkit/ClipboardText.h"

#include <QString>
#include <algorithm>

namespace norvalt {

struct TClipboardText::State {
    QString text; // its size is the room; the units made end at at_
};

TClipboardText::TClipboardText() : state_(std::make_unique<State>()), asciiIsItself_(Cp950AsciiIsItself()) {}
TClipboardText::~TClipboardText() = default;
TClipboardText::TClipboardText(TClipboardText&&) noexcept = default;
TClipboardText& TClipboardText::operator=(TClipboardText&&) noexcept = default;

void TClipboardText::Reserve(std::size_t bytes) {
    // A CP950 text never takes more UTF-16 units than it has bytes.
    if (static_cast<std::size_t>(end_ - at_) < bytes) {
        Grow(bytes);
    }
}

void TClipboardText::Grow(std::size_t units) {
    QString& text = state_->text;
    const qsizetype made = at_ ? static_cast<qsizetype>(at_ - reinterpret_cast<char16_t*>(text.data())) : 0;
    const qsizetype room = std::max(made + static_cast<qsizetype>(units), text.size() + text.size() / 2);
    text.resize(room);
    at_ = reinterpret_cast<char16_t*>(text.data()) + made;
    end_ = reinterpret_cast<char16_t*>(text.data()) + text.size();
}

QString TClipboardText::Take() {
    QString text = std::move(state_->text);
    if (at_) {
        text.truncate(static_cast<qsizetype>(at_ - reinterpret_cast<const char16_t*>(text.constData())));
    }
    at_ = end_ = nullptr;
    return text;
}

void TClipboardText::AppendUnusual(std::string_view cp950, std::size_t done) {
    at_ += done;
    // A character that takes more units than bytes: through UTF-8, exactly as
    // the whole text would be.
    const QString unusual = QString::fromStdString(Cp950ToUtf8(cp950));
    if (end_ - at_ < unusual.size()) {
        Grow(static_cast<std::size_t>(unusual.size()));
    }
    std::copy(unusual.utf16(), unusual.utf16() + unusual.size(), at_);
    at_ += unusual.size();
}

} // namespace norvalt
