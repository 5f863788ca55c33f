/*
 * Declares a record panel that is also the ITran06Fields sink. Grid-row loading fills the controls
 * through the public overrides. The base class gets its key fields, row texts, checks and controls
 * through the private overrides. ClearTran06Fields backs both Clear and ClearFields, and
 * CheckTran06Fields backs CheckFields, so the public path and the base-class path share one
 * implementation.
 */
#pragma once

#include <string>

#include "entry/EntryHost.h"
#include "entry/RecordPanel.h"
#include "grid/RoseColoredGrid.h"
#include "toolkit/Button.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CurrencyEdit.h"
#include "toolkit/Edit.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Panel.h"
#include "validation/CommonChecks.h"
#include "validation/Tran06Fields.h"

namespace norvalt {

// The Tran06/Tran06E entry panel: four field groups in the page's entry area
// and the record buttons in its bottom bar. Controls and handlers bear the
// names of the window definition.
class TTran06Panel final : public TRecordPanel, public ITran06Fields {
public:
    // The entry area becomes the parent of the four groups and the bottom bar the parent of the
    // four buttons.
    TTran06Panel(TPanel& entryArea, TPanel& bottomBar, TRoseColoredGrid& grid, IEntryHost& host);

    // ---- operations ----
    void ClearTran06Fields();
    void ShowTran06Row(int row);
    bool WriteTran06Row(int row);
    bool CheckTran06Fields(TCheckMode mode);
    void Tran06_OKBTNClick();
    void Tran06_ModifyBTNClick();
    void Tran06_DeleteBTNClick();
    void Tran06_CleanBTNClick();

    // ---- ITran06Fields, through which a grid row is loaded ----
    void Clear() override { ClearTran06Fields(); }
    void SetText(TTran06Field field, const std::string& text) override;
    void SetAmountText(TTran06Field field, const std::string& text) override;
    bool SelectItem(TTran06List list, const std::string& text) override;

    // ---- controls, in tab order ----
    TPanel Group1;
    TPanel Group2;
    TPanel Group3;
    TPanel Group4;
    TEdit Tran06_BrokerIDEdt;
    TEdit Tran06_DealDateEdt;
    TEdit Tran06_DealSeqEdt;
    TComboBox Tran06_CTCB;
    TEdit Tran06_CustomerIDEdt;
    TComboBox Tran06_BSCB;
    TComboBox Tran06_DealTypeCB;
    TEdit Tran06_BondIDEdt;
    TComboBox Tran06_DealDayCB;
    TGroupBox RateFrame;
    TEdit Tran06_HPEdt;
    TEdit Tran06_LPEdt;
    TEdit Tran06_APEdt;
    TGroupBox TotalFrame;
    TCurrencyEdit Tran06_TotalDealGCEdt;
    TCurrencyEdit Tran06_TotalDealCCEdt;
    TEdit Tran06_TotalDealCountEdt;
    TComboBox Tran06_DealPartnerCB;
    TEdit Tran06_BrokerAccEdt;
    TEdit Tran06_PartnerIDEdt;
    TEdit Tran06_PartnerAccEdt;
    TComboBox Tran06_DBTyperCB;
    TComboBox Tran06_DATyperCB;
    TComboBox Tran06_ChinaIDTypeCB;
    TButton Tran06_OKBTN;
    TButton Tran06_ModifyBTN;
    TButton Tran06_DeleteBTN;
    TButton Tran06_CleanBTN;

private:
    // ---- TRecordPanel ----
    TKeyFields KeyFields() const override;
    bool CheckFields(TCheckMode mode) override { return CheckTran06Fields(mode); }
    std::vector<std::string> RowTexts() const override;
    void ClearFields() override { ClearTran06Fields(); }
    TCheckedControls CheckedControls() override;
    TControl* OwnFieldControl(TCheckField field) override;

    void Layout();
    // EditOf and ListOf turn loader identifiers into controls; the amount identifiers go through
    // SetAmountText instead.
    TEdit& EditOf(TTran06Field field);
    TComboBox& ListOf(TTran06List list);
};

} // namespace norvalt
