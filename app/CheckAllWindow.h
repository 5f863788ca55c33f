#pragma once

#include <functional>
#include <string>

#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/Panel.h"

namespace norvalt {

// The window that shows what the check of every record found: a summary
// over one line per message. Double-clicking a line (or Enter on it) asks
// for its record to be loaded.
class TCheckAllWindow : public TForm {
public:
    TCheckAllWindow();

    TPanel SummaryBar;
    TLabel Summary;
    TListBox Lines;
    TPanel ButtonBar;
    TButton CloseButton;

    // Shows a summary and the message lines (line i being line(i)).
    void ShowResult(const std::string& summary, int lineCount, std::function<std::string(int)> line);
    // Adds a note under the summary (the records have changed since).
    void SetNote(const std::string& note);

    // Runs with the index of the line the user chose.
    std::function<void(int line)> OnLineChosen;

private:
    void Choose();
    std::string summary_;
    TLabel note_;
};

} // namespace norvalt
