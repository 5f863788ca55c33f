#pragma once

#include <string>

#include "entry/EntryHost.h"
#include "entry/FieldFactory.h"
#include "grid/RoseColoredGrid.h"
#include "toolkit/Button.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CurrencyEdit.h"
#include "toolkit/Edit.h"
#include "toolkit/Panel.h"
#include "validation/Tran11Fields.h"

namespace norvalt {

// The Tran11 entry panel: two field boxes in the page's entry area and the
// record buttons in its bottom bar. Unlike the other panels it works in
// states: the fields stay read-only until 新增 or 修改 opens them, 確認
// checks and writes, 取消 discards. Controls and handlers bear the names of
// the window definition.
class TTran11Panel final : public ITran11Fields {
public:
    // The buttons of SetTran11Buttons' set.
    enum TButtons : unsigned {
        bAdd = 1,
        bModify = 2,
        bDelete = 4,
        bConfirm = 8,
        bCancel = 16,
        bExport = 32,
        bImport = 64,
    };
    static constexpr unsigned kIdleButtons = bAdd | bModify | bDelete | bExport | bImport; // 103
    static constexpr unsigned kEditingButtons = bConfirm | bCancel;                        // 24

    TTran11Panel(TPanel& entryArea, TPanel& bottomBar, TButton& importButton, TButton& exportButton,
                 TRoseColoredGrid& grid, IEntryHost& host);

    // ---- operations ----
    void ClearTran11Fields();
    void SetTran11FieldsEditable(bool editable);
    void SetTran11Buttons(unsigned buttons);
    // Fields read-only, the idle buttons, the state Idle.
    void SetIdle();
    // Whether a record is being typed: 新增 or 修改 made the fields editable
    // and 確認 waits for it.
    bool Editing() const;
    void ShowTran11Row(int row);
    bool WriteTran11Row(int row);
    void AppendTran11Row();
    void UpdateTran11Row();
    bool CheckTran11Fields();
    // The control of a field the check names; 證券商代號 for None.
    TControl& FieldControl(TCheckField field);
    void btAdd11Click();
    void btModify11Click();
    void btDel11Click();
    void btConfirm11Click();
    void btCancel11Click();

    // ---- ITran11Fields, through which a grid row is loaded ----
    void Clear() override { ClearTran11Fields(); }
    void SetText(TTran11Field field, const std::string& text) override;
    void SetDealType(int position) override;

private:
    TFieldFactory factory_;
    TRoseColoredGrid& grid_;
    IEntryHost& host_;
    TButton& importButton_;
    TButton& exportButton_;

public:
    // ---- controls, in tab order ----
    TPanel Box1;
    TPanel Box2;
    TEdit edtBrokerIDT11;
    TEdit edtBondIDT11;
    TComboBox ComboBox1;
    TEdit edtDateT11;
    TCurrencyEdit edtTotalPAmountT11;
    TCurrencyEdit edtTotalAmountT11;
    TEdit edtRateT11;
    TButton btAdd11;
    TButton btModify11;
    TButton btDel11;
    TButton btConfirm11;
    TButton btCancel11;

private:
    void Layout();
    // Whether a grid row holds a Tran11 record: a row of the grid, below the
    // headings, any cell of which holds more than blanks.
    bool HoldsRecord(int row) const;
};

} // namespace norvalt
