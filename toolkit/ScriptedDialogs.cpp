/*
 * Answers each IDialogs call from queues filled beforehand and records every box. Each method
 * first calls Record, which stores the box and runs WhileShown, and only then pops its answer, so
 * a box that WhileShown opens takes the answer at the front of a shared queue before the box that
 * opened it. MessageBox and ShowConfirmation both draw from answers_, and OpenFile and SaveFile
 * both draw from files_, so answers must be queued in the order the boxes appear.
 */
#include "toolkit/ScriptedDialogs.h"

#include "text/PathUtf8.h"

namespace norvalt {

// Keeps the order in which the boxes were shown.
std::vector<std::string> ScriptedDialogs::Texts(Kind kind) const {
    std::vector<std::string> texts;
    for (const auto& s : shown_) {
        if (s.kind == kind) {
            texts.push_back(s.text);
        }
    }
    return texts;
}

TModalResult ScriptedDialogs::MessageBox(const std::string& text, const std::string& caption,
                                         TMsgButtons buttons) {
    Record({Kind::MessageBox, text, caption, {}, {}, {}, -1});
    if (answers_.empty()) {
        // With no queued answer an Ok-only box gives mrOk, and an OkCancel box gives mrCancel.
        return buttons == TMsgButtons::Ok ? mrOk : mrCancel;
    }
    const TModalResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

int ScriptedDialogs::Ask(const std::string& text, const std::string& caption,
                         const std::vector<std::string>& buttons, int safeIndex) {
    Record({Kind::Ask, text, caption, {}, {}, buttons, safeIndex});
    if (choices_.empty()) {
        return safeIndex;
    }
    // The queued index is returned as it is, without a check against the number of buttons.
    const int choice = choices_.front();
    choices_.pop_front();
    return choice;
}

std::optional<int> ScriptedDialogs::ChooseItem(const std::string& text, const std::string& caption,
                                               const std::vector<std::string>& items, int initial) {
    Record({Kind::Choose, text, caption, {}, {}, items, initial});
    if (items_.empty()) {
        return std::nullopt;
    }
    const std::optional<int> item = items_.front();
    items_.pop_front();
    return item;
}

TModalResult ScriptedDialogs::ShowConfirmation(const std::string& text, const std::string& caption) {
    Record({Kind::Confirm, text, caption, {}, {}, {}, -1});
    if (answers_.empty()) {
        return mrNo;
    }
    const TModalResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool ScriptedDialogs::ShowPlainMessage(const std::string& text, const std::string& caption,
                                       const std::string& stopCaption) {
    Record({Kind::Message, text, caption, {}, stopCaption, {}, -1});
    // A message with no stop offer consumes nothing from stops_, so queued stops are kept for
    // messages that offer one.
    if (stopCaption.empty() || stops_.empty()) {
        return false;
    }
    const bool stop = stops_.front();
    stops_.pop_front();
    return stop;
}

void ScriptedDialogs::ShowErrorBox(const std::string& text, const std::string& caption) {
    // Nothing is queued for an error box; it is only recorded.
    Record({Kind::Error, text, caption, {}, {}, {}, -1});
}

bool ScriptedDialogs::ShowCopyableMessage(const std::string& text, const std::string& caption,
                                          const std::string& copyCaption) {
    Record({Kind::Copyable, text, caption, {}, copyCaption, {}, -1});
    if (copies_.empty()) {
        return false;
    }
    const bool copy = copies_.front();
    copies_.pop_front();
    return copy;
}

std::optional<std::filesystem::path> ScriptedDialogs::OpenFile() {
    Record({Kind::Open, {}, {}, {}, {}, {}, -1});
    if (files_.empty()) {
        return std::nullopt;
    }
    auto file = files_.front();
    files_.pop_front();
    return file;
}

std::optional<std::filesystem::path> ScriptedDialogs::SaveFile(const std::filesystem::path& initialFolder,
                                                               const std::string& proposedName) {
    // The proposed name is recorded as the text, and the start folder as UTF-8 in folder.
    Record({Kind::Save, proposedName, {}, PathToUtf8(initialFolder), {}, {}, -1});
    if (files_.empty()) {
        return std::nullopt;
    }
    auto file = files_.front();
    files_.pop_front();
    return file;
}

} // namespace norvalt
