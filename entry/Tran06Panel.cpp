/*
 * Builds and runs the Tran06 entry panel. The constructor parents each control to a group panel or
 * frame, positions them in Layout, fills every list, forwards the four buttons to the base class's
 * record operations and routes Enter to the host. A grid row is shown by copying its 22 cells and
 * passing them to LoadTran06Row, which calls back into Clear, SetText, SetAmountText and
 * SelectItem. Writing goes through the base class, which takes the cells from RowTexts in column
 * order. Checks gather the fields into a TTran06CheckInput, run CheckTran06Record against the
 * grid's rows, and report through ReportCheck.
 */
#include "entry/Tran06Panel.h"

#include "entry/GridRows.h"
#include "entry/PanelSupport.h"
#include "media/FillOps.h"
#include "text/Literal.h"
#include "text/Numbers.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "validation/Tran06Check.h"

namespace norvalt {

using namespace literals;

namespace {
// Cells read per row when loading; RowTexts returns exactly this many, one per column.
constexpr int kColumns = 22;
}

// Each child receives its parent's address while being built, so the header declares every group
// and frame before the controls inside it; members are built in declaration order, not in the
// order of this list.
TTran06Panel::TTran06Panel(TPanel& area, TPanel& bar, TRoseColoredGrid& grid, IEntryHost& host)
    : TRecordPanel(grid, host), Group1(&area), Group2(&area), Group3(&area), Group4(&area),
      Tran06_BrokerIDEdt(&Group1), Tran06_DealDateEdt(&Group1), Tran06_DealSeqEdt(&Group1),
      Tran06_CTCB(&Group1), Tran06_CustomerIDEdt(&Group1), Tran06_BSCB(&Group1), Tran06_DealTypeCB(&Group2),
      Tran06_BondIDEdt(&Group2), Tran06_DealDayCB(&Group2), RateFrame(&Group2), Tran06_HPEdt(&RateFrame),
      Tran06_LPEdt(&RateFrame), Tran06_APEdt(&RateFrame), TotalFrame(&Group3),
      Tran06_TotalDealGCEdt(&TotalFrame), Tran06_TotalDealCCEdt(&TotalFrame),
      Tran06_TotalDealCountEdt(&TotalFrame), Tran06_DealPartnerCB(&Group3), Tran06_BrokerAccEdt(&Group3),
      Tran06_PartnerIDEdt(&Group3), Tran06_PartnerAccEdt(&Group4), Tran06_DBTyperCB(&Group4),
      Tran06_DATyperCB(&Group4), Tran06_ChinaIDTypeCB(&Group4), Tran06_OKBTN(&bar), Tran06_ModifyBTN(&bar),
      Tran06_DeleteBTN(&bar), Tran06_CleanBTN(&bar) {
    Layout();

    // All eight lists, the mainland one included, get their items and start on the first item, so
    // a fresh panel shows a choice in every list; ClearTran06Fields later resets only seven of
    // them.
    for (TTran06List list : {TTran06List::Business, TTran06List::Side, TTran06List::DealType,
                             TTran06List::Term, TTran06List::Counterparty, TTran06List::BrokerTransfer,
                             TTran06List::PartnerTransfer, TTran06List::Mainland}) {
        ListOf(list).SetItems(Tran06Items(list));
        ListOf(list).SetItemIndex(0);
    }

    // Each button runs the matching handler, and each handler only calls the base class's record
    // operation.
    Tran06_OKBTN.OnClick = [this] { Tran06_OKBTNClick(); };
    Tran06_ModifyBTN.OnClick = [this] { Tran06_ModifyBTNClick(); };
    Tran06_DeleteBTN.OnClick = [this] { Tran06_DeleteBTNClick(); };
    Tran06_CleanBTN.OnClick = [this] { Tran06_CleanBTNClick(); };

    // Enter moves to the next field everywhere but in the dealer code and the
    // amount controls.
    const TKeyEvent enter = [this](TControl& sender, int& key, TShiftState shift) {
        host_.EnterKeyDown(sender, key, shift);
    };
    // The dealer code edit and the two currency edits are left out on purpose, as the comment
    // above says; their Enter key keeps its default behaviour.
    for (TEdit* edit : {&Tran06_DealDateEdt, &Tran06_DealSeqEdt, &Tran06_CustomerIDEdt, &Tran06_BondIDEdt,
                        &Tran06_HPEdt, &Tran06_LPEdt, &Tran06_APEdt, &Tran06_TotalDealCountEdt,
                        &Tran06_BrokerAccEdt, &Tran06_PartnerIDEdt, &Tran06_PartnerAccEdt}) {
        edit->OnKeyDown = enter;
    }
    for (TComboBox* list :
         {&Tran06_CTCB, &Tran06_BSCB, &Tran06_DealTypeCB, &Tran06_DealDayCB, &Tran06_DealPartnerCB,
          &Tran06_DBTyperCB, &Tran06_DATyperCB, &Tran06_ChinaIDTypeCB}) {
        list->OnKeyDown = enter;
    }
}

void TTran06Panel::Layout() {
    TFieldFactory& f = factory_;
    auto place = [&](TControl& c, const TRect& r) { f.Place(c, r); };
    // The maximum length matches the picture shown in the hint beside the edit: X(4) allows 4
    // characters, 9(7) allows 7, X(10) allows 10.
    auto edit = [&](TEdit& e, const TRect& r, int maxLength) { f.Place(e, r, maxLength); };
    TFieldFactory::Group(Group1, {9, 7, 267, 297});
    TFieldFactory::Group(Group2, {273, 7, 533, 297});
    TFieldFactory::Group(Group3, {538, 7, 848, 297});
    // The last group is as wide as the page allows: the 陸資身分識別碼 list
    // shows its long labels whole.
    TFieldFactory::Group(Group4, {853, 6, 1515, 296});
    // Both frames take the caption font; their edits are placed by f.RateFrame and f.TotalFrame
    // below.
    for (TGroupBox* frame : {&RateFrame, &TotalFrame}) {
        frame->Font().Assign(f.CaptionFont());
    }

    // Group 1: dealer, date, sequence, business, customer, side.
    f.Caption(Group1, 8, 15, u8"交易商代號"_b5);
    edit(Tran06_BrokerIDEdt, {104, 12, 204, 36}, 4);
    f.Hint(Group1, 210, 16, "X(4)");
    f.Caption(Group1, 8, 61, u8"成交日期"_b5);
    edit(Tran06_DealDateEdt, {104, 58, 204, 82}, 7);
    f.Hint(Group1, 104, 84, u8"民國年 9(7)"_b5);
    f.Caption(Group1, 8, 107, u8"成交序號"_b5);
    edit(Tran06_DealSeqEdt, {104, 104, 204, 128}, 5);
    f.Hint(Group1, 210, 108, "X(5)");
    f.Caption(Group1, 8, 153, u8"業務別"_b5);
    place(Tran06_CTCB, {104, 150, 204, 174});
    f.Caption(Group1, 8, 199, u8"客戶身份碼"_b5);
    edit(Tran06_CustomerIDEdt, {104, 196, 214, 220}, 10);
    f.Hint(Group1, 104, 222, "X(10)");
    f.Caption(Group1, 8, 245, u8"買賣別"_b5);
    place(Tran06_BSCB, {104, 242, 204, 266});

    // Group 2: category, bond, term, rates.
    f.Caption(Group2, 8, 15, u8"成交類別"_b5);
    place(Tran06_DealTypeCB, {96, 12, 246, 36});
    f.Caption(Group2, 8, 61, u8"債券代號"_b5);
    edit(Tran06_BondIDEdt, {96, 58, 196, 82}, 7);
    f.Hint(Group2, 202, 62, "X(7)");
    f.Caption(Group2, 8, 107, u8"約定天數"_b5);
    place(Tran06_DealDayCB, {96, 104, 246, 128});
    // The factory places the three rate edits and the three total controls inside their frames, so
    // this file gives them no rectangles.
    f.RateFrame(RateFrame, Tran06_HPEdt, Tran06_LPEdt, Tran06_APEdt);

    // Group 3: totals, counterparty, the dealer's account and the
    // counterparty's broker.
    f.TotalFrame(TotalFrame, Tran06_TotalDealGCEdt, Tran06_TotalDealCCEdt, Tran06_TotalDealCountEdt);
    f.Caption(Group3, 8, 163, u8"交易對象"_b5);
    place(Tran06_DealPartnerCB, {96, 160, 296, 184});
    f.Caption(Group3, 8, 209, u8"交易商帳號"_b5);
    edit(Tran06_BrokerAccEdt, {164, 206, 264, 230}, 7);
    f.Hint(Group3, 270, 210, "9(7)");
    f.Caption(Group3, 8, 255, u8"交易對象證商代碼"_b5);
    edit(Tran06_PartnerIDEdt, {164, 252, 264, 276}, 4);
    f.Hint(Group3, 270, 256, "X(4)");

    // Group 4: the counterparty's account, the transfer kinds and the
    // mainland-investor category, whose list spans the group. The fields
    // stand far enough right that the longest caption, nine characters,
    // keeps a gap before its list as the others do.
    f.Caption(Group4, 8, 15, u8"交易對象帳號"_b5);
    edit(Tran06_PartnerAccEdt, {184, 12, 284, 36}, 7);
    f.Hint(Group4, 290, 16, "9(7)");
    f.Caption(Group4, 8, 61, u8"交易商帳號撥轉別"_b5);
    place(Tran06_DBTyperCB, {184, 58, 364, 82});
    f.Caption(Group4, 8, 107, u8"交易對象帳號撥轉別"_b5);
    place(Tran06_DATyperCB, {184, 104, 364, 128});
    f.Caption(Group4, 8, 153, u8"陸資身分識別碼"_b5);
    // This list starts at the group's left margin and spans the group instead of standing after
    // its caption, so its long labels show whole.
    place(Tran06_ChinaIDTypeCB, {8, 178, 654, 202});
    // The list font is a copy of the edit font with its height changed, so the shared edit font
    // stays as it is.
    TFont listFont = f.EditFont();
    listFont.SetHeight(-13);
    Tran06_ChinaIDTypeCB.Font().Assign(listFont);

    // The base class places the four record buttons in the bottom bar.
    LayoutButtons(Tran06_OKBTN, Tran06_ModifyBTN, Tran06_DeleteBTN, Tran06_CleanBTN);
}

// ---- the fields -------------------------------------------------------------------

void TTran06Panel::ClearTran06Fields() {
    // Edits become empty, seven lists go back to their first item and both currency edits go to
    // zero by value rather than by text.
    for (TEdit* e :
         {&Tran06_BrokerIDEdt, &Tran06_DealDateEdt, &Tran06_DealSeqEdt, &Tran06_CustomerIDEdt,
          &Tran06_BondIDEdt, &Tran06_HPEdt, &Tran06_LPEdt, &Tran06_APEdt, &Tran06_TotalDealCountEdt,
          &Tran06_BrokerAccEdt, &Tran06_PartnerIDEdt, &Tran06_PartnerAccEdt}) {
        e->SetText({});
    }
    // The 陸資身分識別碼 list keeps its item.
    for (TComboBox* list : {&Tran06_CTCB, &Tran06_BSCB, &Tran06_DealTypeCB, &Tran06_DealDayCB,
                            &Tran06_DealPartnerCB, &Tran06_DBTyperCB, &Tran06_DATyperCB}) {
        list->SetItemIndex(0);
    }
    Tran06_TotalDealGCEdt.SetValue(0);
    Tran06_TotalDealCCEdt.SetValue(0);
}

// Amount and FaceValue are currency edits handled by SetAmountText, so here they fall through to
// the final return, like any value the switch does not list.
TEdit& TTran06Panel::EditOf(TTran06Field field) {
    switch (field) {
    case TTran06Field::BrokerId:
        return Tran06_BrokerIDEdt;
    case TTran06Field::DealDate:
        return Tran06_DealDateEdt;
    case TTran06Field::DealSeq:
        return Tran06_DealSeqEdt;
    case TTran06Field::CustomerId:
        return Tran06_CustomerIDEdt;
    case TTran06Field::BondId:
        return Tran06_BondIDEdt;
    case TTran06Field::HighRate:
        return Tran06_HPEdt;
    case TTran06Field::LowRate:
        return Tran06_LPEdt;
    case TTran06Field::AverageRate:
        return Tran06_APEdt;
    case TTran06Field::DealCount:
        return Tran06_TotalDealCountEdt;
    case TTran06Field::BrokerAccount:
        return Tran06_BrokerAccEdt;
    case TTran06Field::PartnerId:
        return Tran06_PartnerIDEdt;
    case TTran06Field::PartnerAccount:
        return Tran06_PartnerAccEdt;
    case TTran06Field::Amount:
    case TTran06Field::FaceValue:
        break;
    }
    return Tran06_BrokerIDEdt;
}

// Mainland has no case of its own; it reaches the final return together with any unlisted value.
TComboBox& TTran06Panel::ListOf(TTran06List list) {
    switch (list) {
    case TTran06List::Business:
        return Tran06_CTCB;
    case TTran06List::Side:
        return Tran06_BSCB;
    case TTran06List::DealType:
        return Tran06_DealTypeCB;
    case TTran06List::Term:
        return Tran06_DealDayCB;
    case TTran06List::Counterparty:
        return Tran06_DealPartnerCB;
    case TTran06List::BrokerTransfer:
        return Tran06_DBTyperCB;
    case TTran06List::PartnerTransfer:
        return Tran06_DATyperCB;
    case TTran06List::Mainland:
        break;
    }
    return Tran06_ChinaIDTypeCB;
}

void TTran06Panel::SetText(TTran06Field field, const std::string& text) {
    EditOf(field).SetText(text);
}

// Amount selects the GC edit and every other identifier, FaceValue included, selects the CC edit;
// CheckTran06Fields reads them back in the same pairing.
void TTran06Panel::SetAmountText(TTran06Field field, const std::string& text) {
    (field == TTran06Field::Amount ? Tran06_TotalDealGCEdt : Tran06_TotalDealCCEdt).SetText(text);
}

// Returns what SelectItemByText reports for the mapped list, so the loader can tell whether the
// text was found.
bool TTran06Panel::SelectItem(TTran06List list, const std::string& text) {
    return SelectItemByText(ListOf(list), text);
}

void TTran06Panel::ShowTran06Row(int row) {
    // The cells are copied into owned strings first; the views below point into these copies,
    // which live until LoadTran06Row returns, so no view depends on the grid.
    const std::vector<std::string> copies = RowCells(row, kColumns);
    const std::vector<std::string_view> views(copies.begin(), copies.end());
    LoadTran06Row(views, *this);
}

// ---- writing and the buttons -----------------------------------------------------

TRecordPanel::TKeyFields TTran06Panel::KeyFields() const {
    // The six controls given to the base class as a record's key: dealer, sequence, bond and the
    // three rates. The date and the customer are not part of it.
    return {Tran06_BrokerIDEdt, Tran06_DealSeqEdt, Tran06_BondIDEdt, Tran06_HPEdt, Tran06_LPEdt, Tran06_APEdt};
}

std::vector<std::string> TTran06Panel::RowTexts() const {
    // The order must match the grid columns LoadTran06Row reads, and the count must equal
    // kColumns. The term, the account fields, the partner code and the mainland list go through
    // DashForBlank. The totals are written from their numeric Value, not their typed text.
    return {
        Tran06_BrokerIDEdt.Text(),
        Tran06_DealDateEdt.Text(),
        Tran06_DealSeqEdt.Text(),
        Tran06_CTCB.Text(),
        Tran06_CustomerIDEdt.Text(),
        Tran06_BSCB.Text(),
        Tran06_DealTypeCB.Text(),
        Tran06_BondIDEdt.Text(),
        DashForBlank(Tran06_DealDayCB.Text()),
        Tran06_HPEdt.Text(),
        Tran06_LPEdt.Text(),
        Tran06_APEdt.Text(),
        FloatToStr(Tran06_TotalDealGCEdt.Value()),
        FloatToStr(Tran06_TotalDealCCEdt.Value()),
        Tran06_TotalDealCountEdt.Text(),
        Tran06_DealPartnerCB.Text(),
        DashForBlank(Tran06_BrokerAccEdt.Text()),
        DashForBlank(Tran06_PartnerIDEdt.Text()),
        DashForBlank(Tran06_PartnerAccEdt.Text()),
        Tran06_DBTyperCB.Text(),
        Tran06_DATyperCB.Text(),
        DashForBlank(Tran06_ChinaIDTypeCB.Text()),
    };
}

bool TTran06Panel::WriteTran06Row(int row) {
    return WriteRow(row);
}

bool TTran06Panel::CheckTran06Fields(TCheckMode mode) {
    // The texts go to the check as typed, the amounts included. Each of the three lists counts as
    // chosen when its ItemIndex is 0 or more. The grid's rows are passed too, so a record can be
    // checked against the rows already entered.
    TTran06CheckInput in;
    in.brokerId = Tran06_BrokerIDEdt.Text();
    in.dealDate = Tran06_DealDateEdt.Text();
    in.dealSeq = Tran06_DealSeqEdt.Text();
    in.bondId = Tran06_BondIDEdt.Text();
    in.highRate = Tran06_HPEdt.Text();
    in.lowRate = Tran06_LPEdt.Text();
    in.averageRate = Tran06_APEdt.Text();
    in.amount = Tran06_TotalDealGCEdt.Text();
    in.faceValue = Tran06_TotalDealCCEdt.Text();
    in.dealCount = Tran06_TotalDealCountEdt.Text();
    in.brokerTransferChosen = Tran06_DBTyperCB.ItemIndex() >= 0;
    in.partnerTransferChosen = Tran06_DATyperCB.ItemIndex() >= 0;
    in.mainlandChosen = Tran06_ChinaIDTypeCB.ItemIndex() >= 0;
    in.mode = mode;
    const TTran06CheckResult result = CheckTran06Record(in, TGridRows(grid_));
    // ReportCheck receives the first failing field so it can point the user at that field; the
    // return value is the check's result.
    return ReportCheck(result.ok, result.message, result.firstField);
}

void TTran06Panel::Tran06_OKBTNClick() {
    AddRecord();
}

void TTran06Panel::Tran06_ModifyBTNClick() {
    ChangeRecord();
}

void TTran06Panel::Tran06_DeleteBTNClick() {
    DeleteRecord();
}

void TTran06Panel::Tran06_CleanBTNClick() {
    CleanRecord();
}

TRecordPanel::TCheckedControls TTran06Panel::CheckedControls() {
    // Eleven controls are listed here; the two transfer lists and the mainland list are not, and
    // OwnFieldControl resolves them instead.
    return {Tran06_BrokerIDEdt,
            Tran06_DealDateEdt,
            Tran06_DealSeqEdt,
            Tran06_BondIDEdt,
            Tran06_DealTypeCB,
            Tran06_HPEdt,
            Tran06_LPEdt,
            Tran06_APEdt,
            Tran06_TotalDealGCEdt,
            Tran06_TotalDealCCEdt,
            Tran06_TotalDealCountEdt};
}

// Maps the three check fields whose controls exist only on this panel; every other field gets
// nullptr.
TControl* TTran06Panel::OwnFieldControl(TCheckField field) {
    switch (field) {
    case TCheckField::BrokerTransfer:
        return &Tran06_DBTyperCB;
    case TCheckField::PartnerTransfer:
        return &Tran06_DATyperCB;
    case TCheckField::Mainland:
        return &Tran06_ChinaIDTypeCB;
    default:
        return nullptr;
    }
}

} // namespace norvalt
