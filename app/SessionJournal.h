#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/RecordHistory.h"
#include "journal/JournalEntry.h"
#include "journal/JournalWriter.h"

namespace norvalt {

class TRoseColoredGrid;

// The window's journal: every change of the records that the history
// records, undoes or redoes is written to the journal and put on disk
// before the change is reported done, so that the records survive a crash,
// a kill or a power cut. A file read into the grid is journalled by
// reference; a grid replaced in any other way is written whole.
//
// When the journal cannot be written (a full disk, a folder that takes no
// file), the window is told once and the work goes on unkept.
class TSessionJournal {
public:
    TSessionJournal(TRoseColoredGrid& grid, std::function<journal::TFrame()> frameOf, std::filesystem::path folder);

    // From the history.
    void Changed(const TRecordChange& change);
    // A file's records were read into the grid.
    void FileRead(const journal::TFileReference& file);
    // The grid's records were replaced and are complete now: a replacement
    // announced before is written (with `again`, also when it was written
    // before it was complete).
    void Settle(bool again = false);
    // The records were exported: the journal starts fresh with them.
    void Exported();
    // The window's records were put back from another journal: this one
    // starts with them; false when they could not be written.
    bool Adopted();
    // The window closed normally: the journal goes.
    void EndNormally();
    // Tests: the files stay as a crash leaves them.
    void Abandon() { writer_.Abandon(); }

    journal::TJournalWriter& Writer() { return writer_; }
    // Off, nothing is written (a benchmark's baseline); on by default.
    void SetKeeping(bool on) { keeping_ = on; }
    // Told once per session, with the reason, when the work is no longer kept.
    std::function<void(const std::filesystem::path& where, std::error_code error)> OnNotKept;

private:
    void WriteSnapshot();
    void Commit();
    void Compact();

    TRoseColoredGrid& grid_;
    std::function<journal::TFrame()> frameOf_;
    journal::TJournalWriter writer_;
    bool wholePending_ = false;
    bool based_ = false; // the journal holds a whole grid to apply changes to
    bool told_ = false;
    bool keeping_ = true;
    // Lets a posted call know that the journal is still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace norvalt
