#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "toolkit/Dialogs.h"

namespace norvalt {

// Dialogs for tests: answers are queued beforehand, every shown box is
// recorded. A box asked with no queued answer gets the refusing answer
// (Cancel, No, no file, do not stop) and is recorded all the same.
class ScriptedDialogs final : public IDialogs {
public:
    enum class Kind { MessageBox, Confirm, Message, Error, Open, Save, Copyable, Ask, Choose };
    struct Shown {
        Kind kind;
        std::string text;        // CP950; for Save: the proposed name
        std::string caption;     // CP950; the caption the box carries
        std::string folder;      // for Save: the folder the dialog starts in
        std::string stopCaption; // for a message offering to stop further ones, or to copy (Copyable)
        std::vector<std::string> buttons; // for Ask: the buttons' captions; for Choose: the items
        int safeIndex = -1;               // for Ask: the button Enter and Esc choose; for Choose:
                                          // the item selected first
    };

    void QueueAnswer(TModalResult answer) { answers_.push_back(answer); }
    void QueueFile(std::optional<std::filesystem::path> file) { files_.push_back(std::move(file)); }
    void QueueStop(bool stop) { stops_.push_back(stop); }
    // The button index the next Ask answers (by default its safe button).
    void QueueChoice(int index) { choices_.push_back(index); }
    // The item the next ChooseItem answers; nothing: cancelled (as when no
    // answer is queued).
    void QueueItem(std::optional<int> item) { items_.push_back(item); }
    // Whether the next message offering a copy is answered by its copy button.
    void QueueCopy(bool copy) { copies_.push_back(copy); }

    // Runs while each box is up, as a user or the system acting meanwhile
    // would (a close request, a click elsewhere); it may show further boxes.
    std::function<void(const Shown&)> WhileShown;

    const std::vector<Shown>& ShownBoxes() const { return shown_; }
    // The shown boxes of one kind, texts only.
    std::vector<std::string> Texts(Kind kind) const;
    void ClearShown() { shown_.clear(); }
    bool AllAnswersUsed() const {
        return answers_.empty() && files_.empty() && stops_.empty() && copies_.empty() && choices_.empty() &&
               items_.empty();
    }

    TModalResult MessageBox(const std::string& text, const std::string& caption,
                            TMsgButtons buttons) override;
    int Ask(const std::string& text, const std::string& caption, const std::vector<std::string>& buttons,
            int safeIndex) override;
    std::optional<int> ChooseItem(const std::string& text, const std::string& caption,
                                  const std::vector<std::string>& items, int initial) override;
    std::optional<std::filesystem::path> OpenFile() override;
    std::optional<std::filesystem::path> SaveFile(const std::filesystem::path& initialFolder,
                                                  const std::string& proposedName) override;

protected:
    TModalResult ShowConfirmation(const std::string& text, const std::string& caption) override;
    bool ShowPlainMessage(const std::string& text, const std::string& caption,
                          const std::string& stopCaption) override;
    void ShowErrorBox(const std::string& text, const std::string& caption) override;
    bool ShowCopyableMessage(const std::string& text, const std::string& caption,
                             const std::string& copyCaption) override;

private:
    void Record(Shown shown) {
        shown_.push_back(shown);
        if (WhileShown) {
            WhileShown(shown);
        }
    }

    std::deque<TModalResult> answers_;
    std::deque<std::optional<std::filesystem::path>> files_;
    std::deque<bool> stops_;
    std::deque<bool> copies_;
    std::deque<int> choices_;
    std::deque<std::optional<int>> items_;
    std::vector<Shown> shown_;
};

} // namespace norvalt
