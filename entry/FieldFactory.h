#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Edit.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/Panel.h"

namespace norvalt {

// The look shared by the entry panels' field groups: bold field labels, grey
// picture hints, units. It owns the labels and frames it makes.
class TFieldFactory {
public:
    TFieldFactory();
    TLabel& Caption(TWinControl& parent, int left, int top, const std::string& text);
    TLabel& Hint(TWinControl& parent, int left, int top, const std::string& text);
    TLabel& Unit(TWinControl& parent, int left, int top, const std::string& text);
    TGroupBox& Frame(TWinControl& parent, const TRect& bounds, const std::string& caption);
    // A field group: raised, in the groups' colour.
    static void Group(TPanel& group, const TRect& bounds);
    // A field at its place in the fields' font; an edit with its byte limit.
    void Place(TControl& field, const TRect& bounds) const;
    void Place(TEdit& field, const TRect& bounds, int maxLength) const;
    // The frames the Tran01 and Tran06 panels share: the three rates, and the
    // totals' amount, face value and count, each at its place in its frame.
    void RateFrame(TGroupBox& frame, TEdit& high, TEdit& low, TEdit& average);
    void TotalFrame(TGroupBox& frame, TControl& amount, TControl& faceValue, TEdit& count);
    const TFont& EditFont() const { return editFont_; }
    const TFont& CaptionFont() const { return captionFont_; }
    const TFont& ButtonFont() const { return buttonFont_; }

private:
    TLabel& Make(TWinControl& parent, int left, int top, const std::string& text, const TFont& font);
    TFont captionFont_;
    TFont hintFont_;
    TFont editFont_;
    TFont buttonFont_;
    std::vector<std::unique_ptr<TControl>> owned_;
};

} // namespace norvalt
