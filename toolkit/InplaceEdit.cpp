// TInplaceEdit: the one-line edit the string grid places over a cell.

#include "toolkit/InplaceEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <optional>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"
#include "toolkit/QtWidgets.h"
#include "toolkit/StringGrid.h"
#include "toolkit/StringGridView.h"

namespace norvalt {

// ---- the editor ----------------------------------------------------------------

class TInplaceEdit::Line : public QLineEdit {
public:
    Line(TInplaceEdit* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {
        setFrame(false);
        setValidator(new Cp950Limit([owner] { return owner->maxLength_; }, this));
        hide();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Tab is no character here: its key goes back to the grid.
        const QString typed = e->text();
        if (typed.size() == 1 &&
            (typed[0].isPrint() || typed[0] == u'\b' || typed[0] == u'\r' || typed[0] == u'\x1b')) {
            std::optional<std::string> ch = FromQString(typed);
            if (ch && !ch->empty()) {
                Application().Dispatch([&] { owner_->KeyPress(*ch); });
                if (ch->empty()) {
                    return;
                }
            }
        }
        int key = ToVirtualKey(e->key());
        const TShiftState shift = ToShiftState(e->modifiers());
        if (key != 0 && owner_->HandsBack(key, shift, cursorPosition(), static_cast<int>(text().size()))) {
            Application().Dispatch([&] {
                TStringGrid& grid = owner_->Grid();
                if (key == VK_ESCAPE) {
                    owner_->SetText(owner_->OriginalText());
                    grid.HideEditor();
                } else {
                    grid.KeyDown(key, shift);
                }
            });
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    bool focusNextPrevChild(bool) override { return false; }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        Application().Dispatch([&] { owner_->Grid().TrackFocus(); });
    }
    void focusOutEvent(QFocusEvent* e) override {
        // The edit drops its selection with the focus: it is kept as it was.
        owner_->savedSelStart_ = hasSelectedText() ? selectionStart() : cursorPosition();
        owner_->savedSelLength_ = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
        QLineEdit::focusOutEvent(e);
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
            Application().Dispatch([&] { owner_->Grid().TrackFocus(); });
        }
    }

private:
    TInplaceEdit* owner_;
};

TInplaceEdit::TInplaceEdit(TStringGrid& grid)
    : grid_(grid), line_(new Line(this, grid.ViewWidget().viewport())) {
    line_->setFont(grid.Widget()->font());
}

TInplaceEdit::~TInplaceEdit() {
    delete line_;
}

QWidget* TInplaceEdit::Widget() const {
    return line_;
}

std::string TInplaceEdit::Text() const {
    return FromQString(line_->text()).value_or(original_);
}

void TInplaceEdit::SetText(const std::string& text) {
    line_->setText(ToQString(text));
}

bool TInplaceEdit::Visible() const {
    return !line_->isHidden();
}

void TInplaceEdit::Show(const TRect& rect, const std::string& text) {
    original_ = text;
    const TFont& font = lookSet_ ? font_ : grid_.Font();
    line_->setFont(ToQFont(font));
    QPalette palette = line_->palette();
    palette.setColor(QPalette::Text, ToQColor(font.Color()));
    palette.setColor(QPalette::Base, ToQColor(lookSet_ ? background_ : grid_.Color()));
    line_->setPalette(palette);
    line_->setAlignment(alignment_ == 1   ? Qt::AlignRight | Qt::AlignVCenter
                        : alignment_ == 2 ? Qt::AlignHCenter | Qt::AlignVCenter
                                          : Qt::AlignLeft | Qt::AlignVCenter);
    SetText(text);
    Move(rect);
    line_->show();
    line_->setFocus(Qt::OtherFocusReason);
    line_->selectAll();
}

void TInplaceEdit::SendChar(const std::string& ch) {
    const QString text = ToQString(ch);
    const int key = ch == "\b"     ? Qt::Key_Backspace
                    : ch == "\r"   ? Qt::Key_Return
                    : ch == "\x1b" ? Qt::Key_Escape
                                   : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(line_, &press);
}

int TInplaceEdit::SelStart() const {
    if (!line_->hasFocus()) {
        return savedSelStart_;
    }
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int TInplaceEdit::SelLength() const {
    if (!line_->hasFocus()) {
        return savedSelLength_;
    }
    return line_->hasSelectedText() ? static_cast<int>(line_->selectedText().size()) : 0;
}

void TInplaceEdit::SetSelection(int start, int length) {
    if (length < 0) {
        line_->selectAll();
    } else if (length == 0) {
        line_->setCursorPosition(start);
    } else {
        line_->setSelection(start, length);
    }
}

void TInplaceEdit::SetLook(const TFont& font, TColor background, int alignment) {
    lookSet_ = true;
    font_.Assign(font);
    background_ = background;
    alignment_ = alignment;
}

void TInplaceEdit::SetFocus() {
    line_->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::Hide() {
    line_->hide();
}

void TInplaceEdit::Move(const TRect& rect) {
    line_->setGeometry(ToQRect(rect));
}

bool TInplaceEdit::HandsBack(int key, TShiftState shift, int cursor, int length) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_TAB:
        return true;
    case VK_LEFT:
        return cursor == 0 && !line_->hasSelectedText();
    case VK_RIGHT:
        return cursor == length && !line_->hasSelectedText();
    case VK_HOME:
    case VK_END:
        return (shift & ssCtrl) != 0;
    default:
        return false;
    }
}

} // namespace norvalt
