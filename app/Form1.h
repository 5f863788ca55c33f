#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "app/PageFrame.h"
#include "app/RecordHistory.h"
#include "app/SessionJournal.h"
#include "app/StatusBar.h"
#include "entry/EntryHost.h"
#include "entry/Tran01Panel.h"
#include "entry/Tran06Panel.h"
#include "entry/Tran11Panel.h"
#include "grid/RoseColoredGrid.h"
#include "media/RecordType.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/PageControl.h"
#include "toolkit/RadioButton.h"
#include "toolkit/Splitter.h"
#include "widgets/HyperLinkLabel.h"

namespace norvalt {

class TCanvas;
class TCheckAll;
class TFindBar;

// The main window: the tab control with one page per record type, the
// splitter, and the record grid. Controls and handlers bear the names of the
// window definition.
class TForm1 : public TForm, public IEntryHost {
public:
    TForm1();
    ~TForm1() override;

    // ---- controls ----
    TPageControl PageControl1;
    TTabSheet TabSheetTran01;
    TTabSheet TabSheetTran0606e;
    TTabSheet TabSheetTran11;
    TPageFrame Page01;
    TPageFrame Page06;
    TPageFrame Page11;
    TLabel Tran01Title;
    TRadioButton RadioButton3;
    TRadioButton RadioButton4;
    TLabel Tran11Title;
    THyperLinkLabel HyperLinkLabel1;
    THyperLinkLabel HyperLinkLabel2;
    THyperLinkLabel HyperLinkLabel4;
    THyperLinkLabel HyperLinkLabel3;
    TSplitter Splitter1;
    TRoseColoredGrid DataGrid;
    TTran01Panel Tran01;
    TTran06Panel Tran06;
    TTran11Panel Tran11;

    // The find bar under the grid, and 全部檢查 on every page.
    std::unique_ptr<TFindBar> FindBar;
    std::unique_ptr<TCheckAll> CheckAll;
    // The bar at the window's foot: where the records stand, and the latest news.
    std::unique_ptr<TStatusBar> StatusBar;
    enum TStatusField { sfRecordType, sfFile, sfRecords, sfRow, sfChanges };

    TButton& LoadBtn_Tran01 = Page01.LoadButton;
    TButton& SaveBtn_Tran01 = Page01.SaveButton;
    TButton& LoadBtn_Tran06 = Page06.LoadButton;
    TButton& SaveBtn_Tran06 = Page06.SaveButton;
    TButton& btOpenT11 = Page11.LoadButton;
    TButton& btSaveT11 = Page11.SaveButton;

    // ---- state ----
    int FEditRow = 1;
    int FSelectedRow = 0;
    int FPrevPageIndex = 0;
    TTran11Mode FTran11Mode = TTran11Mode::Idle;

    // ---- operations other parts use ----
    void PageControl1Change();
    void ClearGrid();
    void ClearFirstRow() override;
    // Whether row 1, column 0, without blanks and control characters at its
    // ends, holds text.
    bool GridHoldsRecords() const;
    // Whether any record row holds a cell that is not blank.
    bool GridHoldsAnyText() const;
    // Applies a page's headings and widths, two rows with a blank in every
    // cell of row 1, and rows 28 pixels high.
    void ApplyColumnSet(int pageIndex);

    // ---- IEntryHost ----
    int EditRow() const override { return FEditRow; }
    void SetEditRow(int row) override { FEditRow = row; }
    int SelectedRow() const override { return FSelectedRow; }
    TTran11Mode Tran11Mode() const override { return FTran11Mode; }
    void SetTran11Mode(TTran11Mode mode) override { FTran11Mode = mode; }
    void RecordsChanged() override;
    void RecordWritten(int row) override;
    void BeforeRowsChange(int first, int count) override { history_.BeginRows(first, count); }
    void EnterKeyDown(TControl& sender, int& key, TShiftState shift) override {
        edtAccountKeyDown(sender, key, shift);
    }
    // Whether records were added, changed or deleted since the last import or export.
    bool HasUnexportedChanges() { return !history_.AtSavedState(); }
    // The file the records came from or were last exported to; empty when
    // they came from neither.
    const std::filesystem::path& RecordFile() const { return recordFile_; }
    // The record type the active page edits (Tran06 or Tran06E by the page's
    // radio buttons).
    TRecordType ActiveRecordType() const;
    // The status bar's fields and the window's title, from the records; the
    // current row is the grid's unless given.
    void ShowRecordState(int currentRow = -1);

    // ---- undo, redo, the heading sort and files from outside ----
    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z: one change of the records back or
    // forward. The panels' fields and FEditRow stay as they are.
    void UndoRecords();
    void RedoRecords();
    TRecordHistory& History() { return history_; }
    // The journal that keeps the records through a crash.
    TSessionJournal& Journal() { return *journal_; }
    // At start: when a window before this one did not end normally, asks
    // whether to put its records back ("上次的作業沒有正常結束…") and does so.
    void OfferRecovery();
    // A file the journal names, read again: false when it is gone or changed.
    bool ReadJournalledFile(const journal::TFileReference& file, std::vector<std::string>& rows);
    // A click on a column heading: the records sorted by that column,
    // ascending, or descending when they are sorted ascending by it already.
    void DataGridHeadingClick(int col);
    void SortRecords(int col, bool ascending);
    // The column the records were last sorted by (-1: none) and the direction.
    int SortColumn() const { return sortKey_ < 0 ? -1 : sortKey_ / 2; }
    bool SortAscending() const { return sortKey_ >= 0 && sortKey_ % 2 == 0; }
    // Files given on the command line or dropped onto the window: exactly one
    // file is imported as the active page's 匯入檔案 would, with the file in
    // place of the open dialog; anything else is refused with a message.
    void OpenFiles(const std::vector<std::filesystem::path>& paths);
    // Ctrl+Tab and Ctrl+PgDn (+1), Ctrl+Shift+Tab and Ctrl+PgUp (-1): the next
    // or previous page, through the page-switch question.
    void SwitchPage(int step);

    // ---- spreadsheets ----
    // 匯入試算表 (Ctrl+Shift+O): the rows of a workbook (.xlsx), CSV (.csv) or
    // tab-separated (.txt) file as records of the active page, shown checked
    // before anything changes, then added after the records as one step.
    // With a file given, it stands in for the open dialog.
    void ImportSheet(const std::optional<std::filesystem::path>& given = std::nullopt);
    // 匯出試算表: the grid's records to a workbook, or to CSV when the name
    // chosen ends in .csv.
    void ExportSheet();
    // While the Tran11 page's record is being added or changed, nothing
    // opens a file into the grid: says so and returns true.
    bool RefusedWhileTran11RecordTyped();

    // ---- event handlers ----
    void FormCreate();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void PageControl1DrawTab(TPageControl& control, int tabIndex, const TRect& rect, bool active,
                             TCanvas& canvas);
    void DataGridDblClick();
    void DataGridClipboardEdit();
    void DataGridDrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    void DataGridSelectCell(int col, int row, bool& canSelect);
    // The frames drawn over a record cell: around a selected range of more
    // than one cell, and around the find bar's match.
    void DrawCellMarks(TCanvas& canvas, int col, int row, const TRect& rect);
    static constexpr int kRangeFrameWidth = 2;
    static constexpr int kMatchFrameWidth = 3;
    void edtAccountKeyDown(TControl& sender, int& key, TShiftState shift);
    void Panel3Click() {}
    void LoadBtn_Tran01Click();
    void LoadBtn_Tran06Click();
    void btOpenT11Click();
    void SaveBtn_Tran01Click();
    void SaveBtn_Tran06Click();
    void btSaveT11Click();

    // ---- import and export ----
    // The record type's loops, reading the file chosen in the open dialog;
    // they start at firstRow (always 1).
    void LoadTran01File(int firstRow);
    bool ParseTran01Line(std::string_view line, int row);
    std::string FormatTran01Line(int row);
    // Also sets the radio buttons from the opened file's name.
    void LoadTran06File(int firstRow);
    bool ParseTran06Line(std::string_view line, int row);
    std::string FormatTran06Line(int row);
    void LoadTran11File(int firstRow);
    bool ParseTran11Line(std::string_view line, int row);
    std::string FormatTran11Line(int row);

    // Whether an import tells which records the export would not write back
    // as the file holds them (on unless turned off, as a benchmark's
    // baseline does).
    void SetRoundTripCheck(bool on) { roundTripCheck_ = on; }

    static constexpr int kRowHeight = 28;
    // The folder the save dialog starts in, where it exists.
    static constexpr const char* kUploadFolder = "C:\\OTC\\BOND\\UPLOAD";

private:
    class GridSink;
    // With a file given, it stands in for the open dialog.
    void ImportFrame(int buttonPage, const std::optional<std::filesystem::path>& given = std::nullopt);
    // Whether the loop read the file to its end.
    bool LoadRecordFile(TRecordType type, int firstRow);
    // A line of the record type into a grid row; false, with a message, when a
    // rate out of range refuses it.
    bool ParseRecordLine(TRecordType type, std::string_view line, int row);
    // The path written, or nothing when the export wrote no file.
    std::optional<std::filesystem::path> ExportFrame(TRecordType type);
    // The export of a page's button.
    std::optional<std::filesystem::path> ExportPage(int page);

    // Appends the record type's line for a grid row.
    void AppendRecordLine(TRecordType type, int row, std::string& out);
    // Writes a record's cells into a grid row, growing the grid when needed.
    void WriteRecordRow(int row, std::span<const std::string_view> cells);
    void SetUpGrid();
    // Asks before an export that would leave out rows holding text after the
    // row where it stops; true when the export goes on.
    bool ConfirmRowsLeftOut(int stopRow);
    // Whether the export may write the records of the type under the chosen
    // name: another record type's name is refused, a name that is no record
    // type's is asked about.
    bool ConfirmFileName(TRecordType type, const std::filesystem::path& path);
    // The folder the save dialog starts in.
    std::filesystem::path SaveFolder() const;
    void SetUpPages();
    void SetUpFindAndCheck();
    // The records were imported, added, changed, deleted, pasted or emptied.
    void RecordsAltered();
    std::filesystem::path openedFile_;
    std::filesystem::path recordFile_;
    std::filesystem::path lastFolder_; // of the last file imported or exported
    void SetUpShortCuts();
    void SetSortKey(int key);
    // The first of the rows without text at the grid's end.
    int TrailingEmptyFrom() const;
    TGridFrame Frame() const;
    void SetFrame(const TGridFrame& frame);
    TRecordHistory history_;
    std::unique_ptr<TSessionJournal> journal_;
    // The file the last import read, for the journal.
    std::optional<journal::TFileReference> lastRead_;
    bool importReplaced_ = false; // the import emptied the grid
    journal::TFrame JournalFrame() const;
    // The journal's side of an import, once it has ended in any way.
    void JournalImport();
    // Puts a journal's records into the window.
    void Restore(const journal::TImage& image);
    // Tells the user, once, that the work is not being kept.
    void TellWorkNotKept(const std::filesystem::path& where, std::error_code error);
    // Shows a page's column set, without the page-switch question.
    void ShowPage(int page);
    int sortKey_ = -1; // column * 2, plus 1 for descending; -1 when unsorted
    bool importing_ = false;
    bool closeAfterImport_ = false; // a close was asked for during the import
    bool roundTripCheck_ = true;
};

} // namespace norvalt
