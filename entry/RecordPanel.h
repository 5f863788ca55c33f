#pragma once

#include <string>
#include <vector>

#include "entry/EntryHost.h"
#include "entry/FieldFactory.h"
#include "grid/RoseColoredGrid.h"
#include "toolkit/Button.h"
#include "toolkit/Edit.h"
#include "validation/CommonChecks.h"

namespace norvalt {

// What the Tran01 and Tran06 panels share: the 新增, 修改 and 刪除 steps with
// their row guards, the bottom bar's buttons, and the copying of a row's cells
// in and out of the grid. A panel supplies its fields: their check, the texts
// of the row it writes, and their clearing.
class TRecordPanel {
public:
    virtual ~TRecordPanel() = default;
    TRecordPanel(const TRecordPanel&) = delete;
    TRecordPanel& operator=(const TRecordPanel&) = delete;

protected:
    // The fields every record panel has: the dealer code and the bond, which
    // 刪除 reads to tell an empty panel, the sequence its question names, and
    // the three rates tested before a row is written.
    struct TKeyFields {
        const TEdit& brokerId;
        const TEdit& dealSeq;
        const TEdit& bondId;
        const TEdit& highRate;
        const TEdit& lowRate;
        const TEdit& averageRate;
    };

    TRecordPanel(TRoseColoredGrid& grid, IEntryHost& host) : grid_(grid), host_(host) {}

    // ---- what a panel supplies ----
    virtual TKeyFields KeyFields() const = 0;
    // Checks the fields; on a fault the message has been shown.
    virtual bool CheckFields(TCheckMode mode) = 0;
    // The texts of the row the fields make, one a column.
    virtual std::vector<std::string> RowTexts() const = 0;
    virtual void ClearFields() = 0;
    // The controls of the fields both panels check, and of a field only this
    // panel has (nullptr for none).
    struct TCheckedControls {
        TControl& brokerId;
        TControl& dealDate;
        TControl& dealSeq;
        TControl& bondId;
        TControl& dealType;
        TControl& highRate;
        TControl& lowRate;
        TControl& averageRate;
        TControl& amount;
        TControl& faceValue;
        TControl& dealCount;
    };
    virtual TCheckedControls CheckedControls() = 0;
    virtual TControl* OwnFieldControl(TCheckField field) = 0;

    // ---- the steps ----
    // 新增: checks the fields and writes them into the empty row after the
    // records, which gets a new empty row after it; the focus goes to the
    // first field, for the next record.
    void AddRecord();
    // 修改: rewrites the row last loaded, after the user confirms.
    void ChangeRecord();
    // 刪除: deletes the row last loaded (or empties a grid of one row).
    void DeleteRecord();
    // 清空: empties the fields; the focus goes to the first.
    void CleanRecord();
    // The control of a field a check names; the first field for None.
    TControl& FieldControl(TCheckField field);
    // Writes the fields into a row once the rates are in range; false, with
    // the message shown and the row unchanged, when one is not.
    bool WriteRow(int row);
    // Copies of a row's first count cells, for loading the fields.
    std::vector<std::string> RowCells(int row, int count) const;
    // Shows a check's message when it failed and takes the focus to the
    // field of its first line; returns ok.
    bool ReportCheck(bool ok, const std::string& message, TCheckField field);
    // Places and captions the bottom bar's 新增, 修改, 刪除 and 清空 with the hint
    // beside them.
    void LayoutButtons(TButton& add, TButton& change, TButton& remove, TButton& clean);

    TFieldFactory factory_;
    TRoseColoredGrid& grid_;
    IEntryHost& host_;
};

} // namespace norvalt
