// TStringGrid: showing, moving and hiding the in-place editor.

#include "toolkit/StringGrid.h"
#include "toolkit/StringGridView.h"

namespace norvalt {

// ---- in-place editor -----------------------------------------------------------

std::unique_ptr<TInplaceEdit> TStringGrid::CreateEditor() {
    return std::make_unique<TInplaceEdit>(*this);
}

bool TStringGrid::CanEditShow() {
    return (options_ & goEditing) && !(options_ & goRowSelect) && col_ >= fixedCols_ && row_ >= fixedRows_ &&
           (editorMode_ || (options_ & goAlwaysShowEditor));
}

bool TStringGrid::EditorVisible() const {
    return editor_ && editor_->Visible();
}

void TStringGrid::SetEditorMode(bool on) {
    if (on) {
        ShowEditor();
    } else {
        HideEditor();
    }
}

void TStringGrid::ShowEditor() {
    if (col_ < fixedCols_ || row_ < fixedRows_) {
        return;
    }
    editorMode_ = true;
    if (!editor_) {
        editor_ = CreateEditor();
    }
    // The text typed into the editor goes into its cell before the editor
    // leaves the cell, whether it moves on or hides because the new cell
    // cannot be edited (the answer may forget the cell it edited).
    if (EditorVisible() && (editCol_ != col_ || editRow_ != row_)) {
        StoreEditorText();
    }
    if (!CanEditShow()) {
        if (EditorVisible()) {
            const bool mode = editorMode_;
            HideEditor();
            editorMode_ = mode;
        }
        return;
    }
    if (EditorVisible() && editCol_ == col_ && editRow_ == row_) {
        return;
    }
    ScrollIntoView(col_, row_);
    editCol_ = col_;
    editRow_ = row_;
    editor_->Show(CellRect(col_, row_), GetEditText(col_, row_));
}

void TStringGrid::HideEditor() {
    editorMode_ = false;
    if (!EditorVisible()) {
        return;
    }
    // The focus goes back to the grid before the editor hides, so that it
    // never passes to another control on the way (which would leave the grid).
    if (editor_->Widget()->hasFocus()) {
        ViewWidget().setFocus(Qt::OtherFocusReason);
    }
    StoreEditorText();
    editor_->Hide();
    Invalidate();
}

void TStringGrid::StoreEditorText() {
    if (!EditorVisible()) {
        return;
    }
    const std::string text = editor_->Text();
    if (text != editor_->OriginalText() && CanEditModify() && editCol_ >= 0 && editRow_ >= 0 &&
        editCol_ < ColCount() && editRow_ < RowCount()) {
        SetEditText(editCol_, editRow_, text);
    }
}

void TStringGrid::PlaceEditor() {
    if (EditorVisible()) {
        editor_->Move(CellRect(editCol_, editRow_));
    }
}

} // namespace norvalt
