#pragma once

#include "toolkit/Control.h"
#include "toolkit/Types.h"

namespace norvalt {

// The state of the Tran11 panel.
enum class TTran11Mode { Idle, Adding, Changing };

// What the entry panels need of the main window.
class IEntryHost {
public:
    virtual ~IEntryHost() = default;
    // The grid row that 修改 and 刪除 act on.
    virtual int EditRow() const = 0;
    virtual void SetEditRow(int row) = 0;
    // The last grid row selected below the headings.
    virtual int SelectedRow() const = 0;
    virtual TTran11Mode Tran11Mode() const = 0;
    virtual void SetTran11Mode(TTran11Mode mode) = 0;
    virtual void ClearFirstRow() = 0;
    // Rows first .. first + count - 1 are about to change: rewritten, or the
    // row at first deleted, or rows appended after the last (first is then
    // the row count and count 0). Called right before the grid is changed,
    // so that the change can be undone.
    virtual void BeforeRowsChange(int first, int count) = 0;
    // A record was added, changed or deleted on a panel since the last import
    // or export.
    virtual void RecordsChanged() = 0;
    // A panel wrote a record into a grid row: a change, and the row is
    // scrolled into view.
    virtual void RecordWritten(int row) = 0;
    // The shared key handler: Enter moves to the next field.
    virtual void EnterKeyDown(TControl& sender, int& key, TShiftState shift) = 0;
};

} // namespace norvalt
