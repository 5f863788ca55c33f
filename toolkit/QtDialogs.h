/*
 * Declares the Qt-backed IDialogs that the running program uses; ScriptedDialogs implements the
 * same interface for tests. The public methods are the questions and file dialogs callers ask for
 * directly. The protected overrides cannot be called on a QtDialogs from outside and are reached
 * through the interface's own members. The class holds no state, so each call builds, shows and
 * destroys its box.
 */
#pragma once

#include "toolkit/Dialogs.h"

namespace norvalt {

// The dialogs of the running program, on Qt's message boxes and file dialogs.
class QtDialogs final : public IDialogs {
public:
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
};

} // namespace norvalt
