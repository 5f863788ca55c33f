/*
 * Makes the entry panels' labels and group frames in four fonts set up once in the constructor,
 * and lays out the rate and total frames at fixed coordinates. Caption, Hint and Unit all go
 * through Make, which, like Frame, keeps the new control in owned_ so that it lives as long as the
 * factory. Place only sizes controls that others own and gives them the edit font.
 */
#include "entry/FieldFactory.h"

#include "text/Literal.h"

namespace norvalt {

using namespace literals;

TFieldFactory::TFieldFactory() {
    captionFont_.SetName(u8"細明體"_b5);
    captionFont_.SetHeight(-17);
    captionFont_.SetStyle(fsBold);
    captionFont_.SetColor(clBlack);
    hintFont_.SetName("MS Sans Serif");
    hintFont_.SetHeight(-13);
    hintFont_.SetColor(RGB(63, 63, 63));
    editFont_.SetName(u8"細明體"_b5);
    editFont_.SetHeight(-16);
    editFont_.SetColor(clBlack);
    buttonFont_.SetName(u8"細明體"_b5);
    buttonFont_.SetHeight(-16);
}

TLabel& TFieldFactory::Make(TWinControl& parent, int left, int top, const std::string& text,
                            const TFont& font) {
    // The reference is taken before the move; the unique_ptr keeps the label at the same address,
    // so the reference stays valid as owned_ grows.
    auto label = std::make_unique<TLabel>(&parent);
    label->Font().Assign(font);
    label->SetCaption(text);
    label->SetLeft(left);
    label->SetTop(top);
    TLabel& ref = *label;
    owned_.push_back(std::move(label));
    return ref;
}

TLabel& TFieldFactory::Caption(TWinControl& parent, int left, int top, const std::string& text) {
    return Make(parent, left, top, text, captionFont_);
}

TLabel& TFieldFactory::Hint(TWinControl& parent, int left, int top, const std::string& text) {
    return Make(parent, left, top, text, hintFont_);
}

// Units use the caption font, the same as Caption; only their position sets them apart.
TLabel& TFieldFactory::Unit(TWinControl& parent, int left, int top, const std::string& text) {
    return Make(parent, left, top, text, captionFont_);
}

TGroupBox& TFieldFactory::Frame(TWinControl& parent, const TRect& b, const std::string& caption) {
    auto frame = std::make_unique<TGroupBox>(&parent);
    frame->Font().Assign(captionFont_);
    frame->SetCaption(caption);
    frame->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    // A frame takes its parent's colour as it is when the frame is made.
    frame->SetColor(parent.Color());
    TGroupBox& ref = *frame;
    owned_.push_back(std::move(frame));
    return ref;
}

void TFieldFactory::Group(TPanel& group, const TRect& b) {
    group.SetBounds(b.Left, b.Top, b.Width(), b.Height());
    group.SetColor(RGB(244, 247, 225));
    group.SetBevel(TBevel::Raised);
}

void TFieldFactory::Place(TControl& field, const TRect& b) const {
    // Bounds arrive as a rectangle and are passed on as left, top, width and height.
    field.SetBounds(b.Left, b.Top, b.Width(), b.Height());
    field.Font().Assign(editFont_);
}

void TFieldFactory::Place(TEdit& field, const TRect& b, int maxLength) const {
    // The shared placement runs first, then the byte limit is applied to the edit.
    Place(field, b);
    field.SetMaxLength(maxLength);
}

// Captions and sizes the given frame and places three labelled edits in it, each limited to 8,
// with two hints above them.
void TFieldFactory::RateFrame(TGroupBox& frame, TEdit& high, TEdit& low, TEdit& average) {
    frame.SetCaption(u8"成交殖利率/百元價"_b5);
    frame.SetBounds(6, 140, 248, 142);
    frame.SetColor(RGB(244, 247, 225));
    Hint(frame, 10, 24, u8"(約定利率)"_b5);
    Hint(frame, 130, 24, "9(3)V9(4)");
    Caption(frame, 10, 49, u8"最高"_b5);
    Place(high, {96, 46, 206, 70}, 8);
    Caption(frame, 10, 81, u8"最低"_b5);
    Place(low, {96, 78, 206, 102}, 8);
    Caption(frame, 10, 113, u8"加權平均"_b5);
    Place(average, {96, 110, 206, 134}, 8);
}

// The amount and face value accept any control and get no length limit; only the count, an edit,
// is limited to 6.
void TFieldFactory::TotalFrame(TGroupBox& frame, TControl& amount, TControl& faceValue, TEdit& count) {
    frame.SetCaption(u8"總成交"_b5);
    frame.SetBounds(6, 6, 298, 140);
    frame.SetColor(RGB(244, 247, 225));
    Caption(frame, 10, 33, u8"金額"_b5);
    Place(amount, {64, 30, 264, 54});
    Unit(frame, 270, 33, u8"元"_b5);
    Caption(frame, 10, 67, u8"面額"_b5);
    Place(faceValue, {64, 64, 264, 88});
    Unit(frame, 270, 67, u8"元"_b5);
    Caption(frame, 10, 101, u8"筆數"_b5);
    Place(count, {64, 98, 164, 122}, 6);
}

} // namespace norvalt
