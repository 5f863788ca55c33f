#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "toolkit/WinControl.h"

namespace norvalt {

// A top-level window.
class TShortcut;

class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The document the window shows, after the caption in the title bar with
    // the modified mark the system's windows use ("Caption - name*"); with no
    // name and no change the title is the caption alone.
    void SetDocument(const std::string& name, bool modified);
    // The title as the title bar shows it.
    std::string Title() const;
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientSize(int width, int height);
    void SetPosition(int left, int top);

    // The part of the screen the window is on that windows may take (without
    // the task bar), in screen pixels.
    TRect WorkArea() const;
    // When the window with its frame does not fit into the area, makes it as
    // much smaller as needed and moves it inside; a window that fits stays
    // as it is.
    void FitInto(const TRect& area);

    void Show();
    void Close();

    // Asked before the window closes; clearing canClose keeps it open.
    std::function<void(bool& canClose)> OnCloseQuery;
    // Runs when the window closes.
    std::function<void()> OnClose;
    // Files and folders dropped onto the window from the desktop or a file
    // manager, as local paths (non-local items are left out). The window
    // accepts drops only while the event is bound.
    std::function<void(const std::vector<std::filesystem::path>& paths)> OnDropFiles;

    // A key combination that runs an action wherever the focus is in the
    // window, unless the focused control uses that combination itself (an
    // edit's own undo, say). key is a TKeyCode or an upper-case letter.
    void AddShortCut(int key, TShiftState shift, std::function<void()> action);

protected:
    bool PaintsBackground() const override { return true; }

private:
    std::vector<std::unique_ptr<TShortcut>> shortCuts_;
    class Window;
    void ShowTitle();
    std::string caption_;
    std::string document_;
    bool modified_ = false;
};

} // namespace norvalt
