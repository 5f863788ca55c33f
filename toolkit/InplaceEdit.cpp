// TInplaceEdit: the edit the string grid places over a cell.

#include "toolkit/InplaceEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <optional>

#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/QtBridge.h"
#include "toolkit/QtWidgets.h"
#include "toolkit/StringGrid.h"
#include "toolkit/StringGridView.h"

namespace norvalt {

namespace {

// The character a key types, as the key-press filters see it: the code-page
// bytes of a printable character, or a control character (Backspace, Tab,
// Enter, Escape, Ctrl+letter; Ctrl+Enter types a line feed).
std::string TypedChar(const QKeyEvent* e, TShiftState shift) {
    // Enter gives CR, or LF with Ctrl held. Ctrl with a letter gives the control code 1 to 26, so
    // Ctrl+C gives 3. Ctrl+Alt with a letter types nothing.
    const bool ctrl = (shift & ssCtrl) != 0, alt = (shift & ssAlt) != 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ctrl ? "\n" : "\r";
    case Qt::Key_Escape:
        return "\x1b";
    case Qt::Key_Backspace:
        return "\b";
    case Qt::Key_Tab:
        return "\t";
    default:
        break;
    }
    if (ctrl && !alt && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
        return std::string(1, static_cast<char>(e->key() - Qt::Key_A + 1));
    }
    const QString text = e->text();
    // A printable character the code page cannot hold converts to nothing and yields an empty
    // string, the same as a key that types no character.
    if (!text.isEmpty() && text[0].isPrint() && !ctrl) {
        return FromQString(text).value_or(std::string());
    }
    return {};
}

// Bytes of the code-page text before character position `pos` (a line
// break counts as CR LF).
int BytesBefore(const QString& text, int pos) {
    // ASCII counts 1 byte, and a line break counts 2 to match the CR LF that Text produces. A
    // surrogate pair counts 2, and any other character counts its converted length, or 2 if it
    // cannot be converted. For "ab\nc", pos 3 gives 1 + 1 + 2 = 4.
    int bytes = 0;
    for (int i = 0; i < pos && i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            bytes += 2;
        } else if (c.unicode() < 0x80) {
            bytes += 1;
        } else if (c.isHighSurrogate() && i + 1 < text.size()) {
            bytes += 2;
            ++i;
        } else {
            bytes += static_cast<int>(FromQString(QString(c)).value_or("??").size());
        }
    }
    return bytes;
}

// The character position at byte `bytes` (never inside a character).
int CharsAt(const QString& text, int bytes) {
    int i = 0;
    // Finds the last character boundary at or before the byte offset, so an offset inside a
    // multi-byte character rounds down. In "ab\nc", byte 3 gives 2, before the line break. An
    // offset past the end clamps to the length.
    while (i < text.size() && BytesBefore(text, i + 1) <= bytes) {
        ++i;
    }
    return i;
}

} // namespace

// What both edit widgets share: their keys and focus go through the owner.
template <typename Base> class TInplaceEdit::Field : public Base {
public:
    Field(TInplaceEdit* owner, QWidget* parent) : Base(parent), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Every key goes through the owner. The widget's own handling runs only if HandleKey lets
        // the key through.
        owner_->HandleKey(e, [this](QKeyEvent* ev) { Base::keyPressEvent(ev); });
    }
    // Returning false keeps Tab away from focus navigation, so it reaches keyPressEvent and
    // HandleKey, which hands it to the grid.
    bool focusNextPrevChild(bool) override { return false; }
    void inputMethodEvent(QInputMethodEvent* e) override {
        const QString committed = e->commitString();
        if (committed.isEmpty()) {
            Base::inputMethodEvent(e);
            return;
        }
        // The composition shown so far goes; the text it gave is typed
        // character by character, through the filters as a key's would be.
        QInputMethodEvent rest(e->preeditString(), e->attributes());
        Base::inputMethodEvent(&rest);
        // The committed text is not passed to the widget, which would insert it past the KeyDown
        // and KeyPress filters.
        owner_->TypeText(committed);
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        Application().Dispatch([&] { owner_->Grid().TrackFocus(); });
    }
    void focusOutEvent(QFocusEvent* e) override {
        // The edit drops its selection with the focus: it is kept as it was.
        owner_->SaveSelection();
        Base::focusOutEvent(e);
        // A loss to a popup keeps the editor as it is. A switch to another window only raises
        // FocusLost. Any other loss also lets the grid update its focus tracking.
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
            Application().Dispatch([&] {
                owner_->FocusLost();
                owner_->Grid().TrackFocus();
            });
        } else if (e->reason() == Qt::ActiveWindowFocusReason) {
            // Another program's window came to the front: what floats over
            // the editor (a dropped-down list) must not stay over it.
            Application().Dispatch([&] { owner_->FocusLost(); });
        }
    }
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        // Keeps the button area at the new right edge.
        owner_->PlaceButton();
    }
    TInplaceEdit* owner_;
};

class TInplaceEdit::Line : public Field<QLineEdit> {
public:
    Line(TInplaceEdit* owner, QWidget* parent) : Field(owner, parent) {
        setFrame(false);
        // The limit reads maxLength_ on each check, so a later SetMaxLength takes effect without a
        // new validator.
        setValidator(new Cp950Limit([owner] { return owner->maxLength_; }, this));
        hide();
    }
};

class TInplaceEdit::Memo : public Field<QPlainTextEdit> {
public:
    Memo(TInplaceEdit* owner, QWidget* parent) : Field(owner, parent) {
        setFrameShape(QFrame::NoFrame);
        // Tab must reach HandleKey, as in the one-line edit, so that it can be handed to the grid.
        setTabChangesFocus(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        hide();
    }
    // A right viewport margin keeps text out of the button area, as the text margins do for the
    // one-line edit.
    void SetRightMargin(int width) { setViewportMargins(0, 0, width, 0); }

protected:
    // A paste or drop of text that code page 950 cannot hold is refused
    // whole, as the one-line edit's check refuses it: the edit stays.
    void insertFromMimeData(const QMimeData* source) override {
        // Text that cannot be converted yields no value. The paste is then refused with a beep and
        // nothing is inserted.
        if (source->hasText() && !FromQString(source->text())) {
            Application().Beep();
            return;
        }
        Field::insertFromMimeData(source);
    }
};

// The button area at the editor's right edge: painted and handled by the
// owner, in the editor's coordinates; the cursor over it is the arrow.
class TInplaceEdit::Button : public QWidget {
public:
    explicit Button(TInplaceEdit* owner) : owner_(owner) {
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The button widget sits at the editor's right edge. Shifting by its own position lets the
        // painting use editor coordinates: with an editor 100 wide and a button 16 wide, the
        // widget is at x 84, and ButtonRect's left edge 84 lands on pixel 0.
        painter.translate(-x(), -y());
        TCanvas canvas(painter);
        Application().Dispatch([&] { owner_->PaintButton(canvas, owner_->ButtonRect()); });
    }
    static TShiftState Shift(const QMouseEvent* e) { return MouseShiftState(*e); }
    static std::optional<TMouseButton> ButtonOf(const QMouseEvent* e) { return MouseButtonOf(*e); }
    // Adding the widget's offset turns positions in the button into the editor's coordinates that
    // the Mouse handlers expect.
    int X(const QMouseEvent* e) const { return static_cast<int>(e->position().x()) + x(); }
    int Y(const QMouseEvent* e) const { return static_cast<int>(e->position().y()) + y(); }
    void mousePressEvent(QMouseEvent* e) override {
        // A press with no TMouseButton equivalent is not delivered.
        if (const auto button = ButtonOf(e)) {
            Application().Dispatch([&] { owner_->MouseDown(*button, Shift(e), X(e), Y(e)); });
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (const auto button = ButtonOf(e)) {
            // A double-click arrives as a second MouseDown, marked with ssDouble in the shift
            // state.
            Application().Dispatch([&] { owner_->MouseDown(*button, Shift(e) | ssDouble, X(e), Y(e)); });
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Application().Dispatch([&] { owner_->MouseMove(Shift(e), X(e), Y(e)); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (const auto button = ButtonOf(e)) {
            Application().Dispatch([&] { owner_->MouseUp(*button, Shift(e), X(e), Y(e)); });
        }
    }

private:
    TInplaceEdit* owner_;
};

// Sees the mouse presses of the whole program while the editor's popup shows.
class TInplaceEdit::PressWatch : public QObject {
public:
    PressWatch(TInplaceEdit* owner, QWidget* popup, QObject* parent)
        : QObject(parent), owner_(owner), popup_(popup) {
        // Installed application-wide for as long as this object lives, and removed in the
        // destructor.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PressWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        // Presses on the editor, on the popup or on any of their descendants pass by, as do events
        // on objects that are not widgets.
        if (!widget || Within(widget, owner_->Active()) ||
            (popup_ && Within(widget, popup_))) {
            return false;
        }
        Application().Dispatch([&] { owner_->CancelRequest(); });
        // Always false, so the press still reaches the control it was aimed at after CancelRequest
        // has run.
        return false;
    }

private:
    static bool Within(const QWidget* widget, const QWidget* area) {
        return widget == area || area->isAncestorOf(widget);
    }
    TInplaceEdit* owner_;
    QWidget* popup_;
};

TInplaceEdit::TInplaceEdit(TStringGrid& grid)
    : grid_(grid), line_(new Line(this, grid.ViewWidget().viewport())), button_(new Button(this)) {
    line_->setFont(grid.Widget()->font());
    button_->setParent(line_);
}

TInplaceEdit::~TInplaceEdit() {
    // The button and the press watch are Qt children of an edit widget and are deleted along with
    // it.
    delete line_;
    delete memo_;
}

QWidget* TInplaceEdit::Active() const {
    // The memo is used only after a Show in multi-line mode; a SetMultiline call alone does not
    // switch widgets.
    if (shownMultiline_ && memo_) {
        return memo_;
    }
    return line_;
}

QWidget* TInplaceEdit::Widget() const {
    return Active();
}

QWidget* TInplaceEdit::ButtonWidget() const {
    return button_;
}

std::string TInplaceEdit::Text() const {
    if (Active() == memo_) {
        QString text = memo_->toPlainText();
        // Line breaks become CR LF, which matches the byte counts in BytesBefore. If the text
        // cannot be converted, the original text is returned.
        text.replace(u'\n', QStringLiteral("\r\n"));
        return FromQString(text).value_or(original_);
    }
    return FromQString(line_->text()).value_or(original_);
}

void TInplaceEdit::SetText(const std::string& text) {
    if (Active() == memo_) {
        QString q = ToQString(text);
        // CR LF is replaced before any lone CR. The other order would turn each CR LF into two
        // line breaks. For example, "a\r\nb\rc" becomes "a\nb\nc".
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        q.replace(u'\r', u'\n');
        memo_->setPlainText(q);
    } else {
        line_->setText(ToQString(text));
    }
}

bool TInplaceEdit::Visible() const {
    return !Active()->isHidden();
}

bool TInplaceEdit::Focused() const {
    return Active()->hasFocus();
}

void TInplaceEdit::UpdateContents(const std::string& text) {
    SetText(text);
}

void TInplaceEdit::ApplyLook() {
    // SetLook's font and background apply only once SetLook has been called. The text colour
    // always comes from the chosen font.
    const TFont& font = lookSet_ ? font_ : grid_.Font();
    QWidget* w = Active();
    w->setFont(ToQFont(font));
    QPalette palette = w->palette();
    palette.setColor(QPalette::Text, ToQColor(font.Color()));
    palette.setColor(QPalette::Base, ToQColor(lookSet_ ? background_ : grid_.Color()));
    w->setPalette(palette);
    SetAlignment(alignment_);
}

void TInplaceEdit::SetAlignment(int alignment) {
    alignment_ = alignment;
    // 1 is right and 2 is centred; 0 and any other value align left.
    const Qt::Alignment horizontal = alignment == 1   ? Qt::AlignRight
                                     : alignment == 2 ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    if (Active() == memo_) {
        // Every paragraph of the multi-line text takes the alignment.
        QTextCursor cursor = memo_->textCursor();
        // The document is selected so the alignment merges into every paragraph. The anchor is
        // restored first and the position second, which keeps the direction of the user's
        // selection.
        const int position = cursor.position(), anchor = cursor.anchor();
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(horizontal);
        cursor.mergeBlockFormat(format);
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
    } else {
        line_->setAlignment(horizontal | Qt::AlignVCenter);
    }
}

void TInplaceEdit::Show(const TRect& rect, const std::string& text) {
    // Kept for Escape and as the fallback when Text cannot convert.
    original_ = text;
    // A mode change takes effect here. The old widget hides, the memo is created once, and the
    // button moves into the new widget. SetButtonWidth then resets the margins of both widgets.
    if (multiline_ != shownMultiline_) {
        Active()->hide();
        if (multiline_ && !memo_) {
            memo_ = new Memo(this, grid_.ViewWidget().viewport());
        }
        shownMultiline_ = multiline_;
        button_->setParent(Active());
        SetButtonWidth(buttonWidth_);
    }
    UpdateContents(text);
    // The look comes after the text because setPlainText replaces the memo's paragraphs, and the
    // alignment merges only into the paragraphs present.
    ApplyLook();
    Move(rect);
    Active()->show();
    Active()->setFocus(Qt::OtherFocusReason);
    // The whole text starts selected.
    SetSelection(0, -1);
}

void TInplaceEdit::SendChar(const std::string& ch) {
    const QString text = ToQString(ch);
    // BS, CR and ESC get key codes so HandleKey maps them to virtual keys and runs KeyDown. Other
    // characters go in as text with key 0. sendEvent delivers at once to keyPressEvent.
    const int key = ch == "\b"     ? Qt::Key_Backspace
                    : ch == "\r"   ? Qt::Key_Return
                    : ch == "\x1b" ? Qt::Key_Escape
                                   : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(Active(), &press);
}

void TInplaceEdit::ReadSelection(int& start, int& length) const {
    const QString text = Active() == memo_ ? memo_->toPlainText() : line_->text();
    int from = 0, count = 0;
    if (Active() == memo_) {
        const QTextCursor cursor = memo_->textCursor();
        from = cursor.selectionStart();
        count = cursor.selectionEnd() - from;
    } else if (line_->hasSelectedText()) {
        from = line_->selectionStart();
        count = static_cast<int>(line_->selectedText().size());
    } else {
        from = line_->cursorPosition();
    }
    start = BytesBefore(text, from);
    // For "ab\ncd", selecting "\nc" (from 2, count 2) gives start 2 and end 1 + 1 + 2 + 1 = 5, so
    // the length is 3.
    length = BytesBefore(text, from + count) - start;
}

void TInplaceEdit::SaveSelection() {
    // Read while the edit still has its selection.
    ReadSelection(savedSelStart_, savedSelLength_);
}

int TInplaceEdit::SelStart() const {
    // Without the focus the widget has dropped its selection, so the copy saved in focusOutEvent
    // is returned.
    if (!Active()->hasFocus()) {
        return savedSelStart_;
    }
    int start = 0, length = 0;
    ReadSelection(start, length);
    return start;
}

int TInplaceEdit::SelLength() const {
    if (!Active()->hasFocus()) {
        return savedSelLength_;
    }
    int start = 0, length = 0;
    ReadSelection(start, length);
    return length;
}

void TInplaceEdit::SetSelection(int start, int length) {
    if (Active() == memo_) {
        if (length < 0) {
            memo_->selectAll();
            return;
        }
        const QString text = memo_->toPlainText();
        QTextCursor cursor = memo_->textCursor();
        // Byte offsets are rounded to character boundaries by CharsAt.
        cursor.setPosition(CharsAt(text, start));
        cursor.setPosition(CharsAt(text, start + length), QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
        return;
    }
    const QString text = line_->text();
    if (length < 0) {
        line_->selectAll();
    } else if (length == 0) {
        line_->setCursorPosition(CharsAt(text, start));
    } else {
        const int from = CharsAt(text, start);
        line_->setSelection(from, CharsAt(text, start + length) - from);
    }
}

void TInplaceEdit::SetLook(const TFont& font, TColor background, int alignment) {
    lookSet_ = true;
    // Only stored here; ApplyLook uses these values on the next Show. Assign copies the font's
    // fields but not its OnChange.
    font_.Assign(font);
    background_ = background;
    alignment_ = alignment;
}

void TInplaceEdit::WatchPresses(QWidget* popup) {
    if (pressWatch_) {
        // Stopped at once, deleted later: this may run inside its filter.
        QCoreApplication::instance()->removeEventFilter(pressWatch_);
        pressWatch_->deleteLater();
        pressWatch_ = nullptr;
    }
    if (popup) {
        // The one-line edit is the parent, so the watch goes with the editor.
        pressWatch_ = new PressWatch(this, popup, line_);
    }
}

void TInplaceEdit::SetFocus() {
    Active()->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::Hide() {
    Active()->hide();
}

void TInplaceEdit::Move(const TRect& rect) {
    Active()->setGeometry(ToQRect(rect));
    PlaceButton();
    // The hook runs after the button has been placed, so ButtonRect already matches the new size.
    BoundsChanged();
}

// ---- the button area -------------------------------------------------------------

void TInplaceEdit::SetButtonWidth(int width) {
    // A negative width counts as 0. Only the active widget reserves the margin; the other gets 0,
    // ready for a mode change.
    buttonWidth_ = std::max(width, 0);
    line_->setTextMargins(0, 0, Active() == line_ ? buttonWidth_ : 0, 0);
    if (memo_) {
        memo_->SetRightMargin(Active() == memo_ ? buttonWidth_ : 0);
    }
    PlaceButton();
}

void TInplaceEdit::PlaceButton() {
    const QWidget* w = Active();
    if (buttonWidth_ <= 0) {
        button_->hide();
        return;
    }
    // The button is a child of the active widget, so these are that widget's coordinates: its
    // right buttonWidth_ pixels over the full height.
    button_->setGeometry(w->width() - buttonWidth_, 0, buttonWidth_, w->height());
    button_->show();
    button_->update();
}

TRect TInplaceEdit::ButtonRect() const {
    if (buttonWidth_ <= 0) {
        return {};
    }
    // With an editor 100 wide and a button width of 16, this spans x 84 to 100 over the full
    // height.
    return {Width() - buttonWidth_, 0, Width(), Height()};
}

int TInplaceEdit::Width() const {
    return Active()->width();
}

int TInplaceEdit::Height() const {
    return Active()->height();
}

TPoint TInplaceEdit::ClientToScreen(TPoint p) const {
    const QPoint screen = Active()->mapToGlobal(QPoint(p.X, p.Y));
    return {screen.x(), screen.y()};
}

void TInplaceEdit::InvalidateButton() {
    button_->update();
}

int TInplaceEdit::SystemScrollBarWidth() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TInplaceEdit::SendMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // These forward to the virtual handlers, so a derived editor's behaviour runs whether the
    // input comes from the widget or from a caller.
    MouseDown(button, shift, x, y);
}
void TInplaceEdit::SendMouseMove(TShiftState shift, int x, int y) {
    MouseMove(shift, x, y);
}
void TInplaceEdit::SendMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    MouseUp(button, shift, x, y);
}

// ---- keys --------------------------------------------------------------------------

template <typename Handler> void TInplaceEdit::HandleKey(QKeyEvent* e, Handler&& base) {
    const TShiftState shift = ToShiftState(e->modifiers());
    const int eventKey = ToVirtualKey(e->key());
    int key = eventKey;
    const std::string typed = TypedChar(e, shift);
    if (key != 0) {
        // The character is set only for the duration of KeyDown, so PendingChar reports it there
        // and is empty at any other time.
        pendingChar_ = typed;
        Application().Dispatch([&] { KeyDown(key, shift); });
        pendingChar_.clear();
        // KeyDown set the key to 0: the key is consumed and types nothing.
        if (key == 0) {
            return;
        }
    }
    // Enter and Escape act through their characters.
    const bool characterKey = key == VK_RETURN || key == VK_ESCAPE;
    // Keys HandsBack accepts go to the grid's KeyDown and never reach the edit widget.
    if (key != 0 && !characterKey && HandsBack(key, shift)) {
        Application().Dispatch([&] { grid_.KeyDown(key, shift); });
        return;
    }
    if (key != eventKey) {
        // Another key put in place of the pressed one, without a character.
        QKeyEvent replaced(QEvent::KeyPress, ToQtKey(key), e->modifiers());
        // The replacement event carries no text, so the substituted key types nothing.
        base(&replaced);
        return;
    }
    if (!typed.empty()) {
        // TypeChar has already acted on a dropped, replaced, Enter or Escape character, so the
        // widget must not type it as well.
        if (!TypeChar(typed)) {
            return;
        }
    } else if (!e->text().isEmpty() && e->text()[0].isPrint() && !(shift & ssCtrl)) {
        // A character code page 950 cannot hold is not taken.
        Application().Beep();
        return;
    }
    // This covers an unchanged character and any key that types nothing, such as Delete. In the
    // one-line edit the validator still checks the result.
    base(e);
}

bool TInplaceEdit::TypeChar(const std::string& typed) {
    // This is a copy, so a change made by KeyPress can be detected by comparing it with `typed`.
    std::string ch = typed;
    Application().Dispatch([&] { KeyPress(ch); });
    if (ch.empty()) {
        return false;
    }
    // A "\r" acts as Enter even when KeyPress put it in place of another character.
    if (ch == "\r") {
        Enter();
        return false;
    }
    if (ch == "\x1b") {
        Escape();
        return false;
    }
    if (ch == "\n" && Active() == line_) {
        return false; // a line feed types nothing into one line
    }
    // A replacement is inserted here; the key event would type the original character.
    if (ch != typed) {
        Insert(ch);
        return false;
    }
    return true;
}

void TInplaceEdit::TypeText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is kept together, and i skips its second half.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        i += length - 1;
        // Non-printable characters of the commit are skipped without a beep.
        if (!one[0].isPrint()) {
            continue;
        }
        const std::optional<std::string> ch = FromQString(one);
        if (!ch || ch->empty()) {
            Application().Beep(); // a character code page 950 cannot hold is not taken
            continue;
        }
        // Only an unchanged character is inserted here; TypeChar has already inserted any
        // replacement.
        if (TypeChar(*ch)) {
            Insert(*ch);
        }
    }
}

void TInplaceEdit::Enter() {
    if (Active() == memo_) {
        // In the memo, Enter types a line break, which Text gives back as CR LF.
        memo_->insertPlainText(QStringLiteral("\n"));
        return;
    }
    Application().Dispatch([&] {
        int key = VK_RETURN;
        // The grid gets Enter with no shift, and it closes the editor.
        grid_.KeyDown(key, 0);
    });
}

void TInplaceEdit::Escape() {
    if (Active() == memo_) {
        return; // a multi-line edit keeps Escape to itself
    }
    Application().Dispatch([&] {
        // The original text is restored before the grid hides the editor, so the text it stores
        // back is the one the editor started with.
        SetText(original_);
        grid_.HideEditor();
    });
}

void TInplaceEdit::Insert(const std::string& ch) {
    if (Active() == memo_) {
        memo_->insertPlainText(ToQString(ch));
    } else {
        // Through the validator, as typing would go.
        const QString before = line_->text();
        // The text and caret are saved first, so a result the validator rejects can be undone in
        // full, as happens when typing.
        const int cursor = line_->cursorPosition();
        line_->insert(ToQString(ch));
        QString after = line_->text();
        int pos = line_->cursorPosition();
        if (line_->validator() && line_->validator()->validate(after, pos) == QValidator::Invalid) {
            line_->setText(before);
            line_->setCursorPosition(cursor);
        }
    }
}

bool TInplaceEdit::HandsBack(int key, TShiftState shift) {
    // In the memo, the navigation keys stay in the editor and only Tab goes to the grid.
    if (Active() == memo_) {
        switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            return false;
        default:
            return key == VK_TAB;
        }
    }
    // Left goes to the grid only from the start of the text with nothing selected, and Right only
    // from the end. Home and End go to the grid only with Ctrl held. With the caret at 0, Left
    // moves the grid to the previous cell.
    const bool selected = line_->hasSelectedText();
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_TAB:
        return true;
    case VK_LEFT:
        return line_->cursorPosition() == 0 && !selected;
    case VK_RIGHT:
        return line_->cursorPosition() == line_->text().size() && !selected;
    case VK_HOME:
    case VK_END:
        return (shift & ssCtrl) != 0;
    default:
        return false;
    }
}

} // namespace norvalt
