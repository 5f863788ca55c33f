/*
 * Declares the Tran01 entry panel, which joins the record handling of TRecordPanel with the
 * ITran01Fields interface that a grid-row loader fills. The public operations and button handlers
 * are the panel's own entry points. The ITran01Fields overrides forward to them. The private
 * TRecordPanel overrides give the base class its key fields, row texts, checks and controls.
 * Controls are public members listed in tab order, with the four group panels declared ahead of
 * every field.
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
#include "validation/Tran01Fields.h"

namespace norvalt {

// The Tran01 entry panel: four field groups in the page's entry area and the
// record buttons in its bottom bar. Controls and handlers bear the names of
// the window definition.
class TTran01Panel final : public TRecordPanel, public ITran01Fields {
public:
    TTran01Panel(TPanel& entryArea, TPanel& bottomBar, TRoseColoredGrid& grid, IEntryHost& host);

    // ---- operations ----
    void Tran01_DealTypeCBChange();
    void ClearTran01Fields();
    void ShowTran01Row(int row);
    bool WriteTran01Row(int row);
    bool CheckTran01Fields(TCheckMode mode);
    void Tran01_OKBTNClick();
    void Tran01_ModifyBTNClick();
    void Tran01_DeleteBTNClick();
    void Tran01_CleanBTNClick();

    // ---- ITran01Fields, through which a grid row is loaded ----
    void Clear() override { ClearTran01Fields(); }
    void SetText(TTran01Field field, const std::string& text) override;
    void SetAmountText(TTran01Field field, const std::string& text) override;
    bool SelectItem(TTran01List list, const std::string& text) override;
    // A loader that sets the deal type runs the same handler as a change of the deal-type list, so
    // a loaded value and a hand-picked one go through one path.
    void DealTypeChanged() override { Tran01_DealTypeCBChange(); }

    // ---- controls, in tab order ----
    TPanel Group1;
    TPanel Group2;
    TPanel Group3;
    TPanel Group4;
    TEdit Tran01_BrokerIDEdt;
    TEdit Tran01_DealDateEdt;
    TEdit Tran01_DealSeqEdt;
    TComboBox Tran01_CTCB;
    TEdit Tran01_CustomerIDEdt;
    TComboBox Tran01_DealTypeCB;
    TComboBox Tran01_BSCB;
    TEdit Tran01_BondIDEdt;
    TComboBox Tran01_DealDayCB;
    TGroupBox RateFrame;
    TEdit Tran01_HPEdt;
    TEdit Tran01_LPEdt;
    TEdit Tran01_APEdt;
    TGroupBox TotalFrame;
    TCurrencyEdit Tran01_TotalDealGCEdt;
    TCurrencyEdit Tran01_TotalDealCCEdt;
    TEdit Tran01_TotalDealCountEdt;
    TComboBox Tran01_DealPartnerCB;
    TComboBox Tran01_PayDayCB;
    TGroupBox BalanceFrame;
    TEdit Tran01_BuyPriceEdt;
    TEdit Tran01_SellPriceEdt;
    TButton Tran01_OKBTN;
    TButton Tran01_ModifyBTN;
    TButton Tran01_DeleteBTN;
    TButton Tran01_CleanBTN;

private:
    // ---- TRecordPanel ----
    TKeyFields KeyFields() const override;
    // Base-class checks and outside callers share one implementation, CheckTran01Fields;
    // ClearFields and Clear likewise share ClearTran01Fields.
    bool CheckFields(TCheckMode mode) override { return CheckTran01Fields(mode); }
    std::vector<std::string> RowTexts() const override;
    void ClearFields() override { ClearTran01Fields(); }
    TCheckedControls CheckedControls() override;
    TControl* OwnFieldControl(TCheckField field) override;

    void Layout();
    // Map the loader's field and list identifiers onto the controls that show them.
    TEdit& EditOf(TTran01Field field);
    TComboBox& ListOf(TTran01List list);
};

} // namespace norvalt
