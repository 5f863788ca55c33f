#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Types.h"

namespace norvalt {

enum class TMsgButtons { Ok, OkCancel };

// Every message box, question and file dialog goes through this interface:
// the program uses the Qt one, tests a scripted one. Texts are CP950.
//
// Every box has a caption. The program names the captions of its own boxes;
// the toolkit's standard boxes carry the toolkit's captions, chosen here once
// so that the Qt dialogs show and the scripted dialogs record the same ones.
class IDialogs {
public:
    virtual ~IDialogs() = default;

    // The caption of the Yes/No confirmation dialog.
    static const std::string& ConfirmCaption();
    // The program's title: the caption of the plain message box and of the
    // application's error box.
    static const std::string& ProgramTitle();

    // A modal message box with the program's caption; returns mrOk or mrCancel
    // (closing the box counts as mrCancel).
    virtual TModalResult MessageBox(const std::string& text, const std::string& caption,
                                    TMsgButtons buttons) = 0;
    // The Yes/No confirmation dialog with a question icon; returns mrYes or mrNo.
    TModalResult Confirm(const std::string& text) { return ShowConfirmation(text, ConfirmCaption()); }
    // The plain message box (OK only).
    void ShowMessage(const std::string& text) { ShowPlainMessage(text, ProgramTitle(), {}); }
    // A plain message box that also offers to stop further boxes of the same
    // kind; returns true when the user asked for no more of them.
    bool ShowMessageOfferingStop(const std::string& text, const std::string& stopCaption) {
        return ShowPlainMessage(text, ProgramTitle(), stopCaption);
    }
    // A plain message box that also offers to copy a longer text to the
    // clipboard with a button of copyCaption (which closes the box too);
    // returns true when the user asked for the copy.
    bool ShowMessageOfferingCopy(const std::string& text, const std::string& copyCaption) {
        return ShowCopyableMessage(text, ProgramTitle(), copyCaption);
    }
    // The same box with a caption of its own.
    bool ShowMessageOfferingCopy(const std::string& text, const std::string& caption,
                                 const std::string& copyCaption) {
        return ShowCopyableMessage(text, caption, copyCaption);
    }
    // A question answered by one of its own buttons, captioned in order;
    // returns the index of the button pressed. The button at safeIndex is
    // the one Enter presses until the user moves the focus, and the answer
    // when the box is closed with Esc or the title bar.
    virtual int Ask(const std::string& text, const std::string& caption, const std::vector<std::string>& buttons,
                    int safeIndex) = 0;
    // One item chosen from a list: the text above the list, the items in
    // order, OK and Cancel. The item at `initial` is selected first; Enter
    // or OK takes the selected item, so does a double-click on an item;
    // Esc, Cancel or the title bar's close choose nothing.
    virtual std::optional<int> ChooseItem(const std::string& text, const std::string& caption,
                                          const std::vector<std::string>& items, int initial) = 0;
    // The application's standard error box.
    void ShowError(const std::string& text) { ShowErrorBox(text, ProgramTitle()); }
    // The open dialog; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> OpenFile() = 0;
    // The save dialog, starting in initialFolder (when not empty) with the
    // proposed file name; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> SaveFile(const std::filesystem::path& initialFolder,
                                                          const std::string& proposedName) = 0;

protected:
    virtual TModalResult ShowConfirmation(const std::string& text, const std::string& caption) = 0;
    // With a non-empty stopCaption the box has a check box of that caption;
    // returns whether it was checked.
    virtual bool ShowPlainMessage(const std::string& text, const std::string& caption,
                                  const std::string& stopCaption) = 0;
    virtual void ShowErrorBox(const std::string& text, const std::string& caption) = 0;
    virtual bool ShowCopyableMessage(const std::string& text, const std::string& caption,
                                     const std::string& copyCaption) = 0;
};

} // namespace norvalt
