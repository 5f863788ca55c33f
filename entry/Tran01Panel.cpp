/*
 * Builds and runs the Tran01 entry panel: four field groups in the area, a button bar, and the
 * hooks TRecordPanel's steps call. The constructor lays out the fields, fills the lists and binds
 * the handlers. Choosing a category resets the dependent lists, the rates and the balances from
 * Tran01CategoryDefaults. Writing takes nineteen texts a row from RowTexts, checking goes through
 * CheckTran01Record over the grid, and showing a row hands copies of its cells to LoadTran01Row
 * with the panel itself as the target.
 */
#include "entry/Tran01Panel.h"

#include "entry/GridRows.h"
#include "entry/PanelSupport.h"
#include "media/FillOps.h"
#include "text/Literal.h"
#include "text/Numbers.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "validation/Tran01Check.h"

namespace norvalt {

using namespace literals;

namespace {
// The number of cells ShowTran01Row copies from a row; it matches the nineteen texts RowTexts
// returns.
constexpr int kColumns = 19;
}

TTran01Panel::TTran01Panel(TPanel& area, TPanel& bar, TRoseColoredGrid& grid, IEntryHost& host)
    : TRecordPanel(grid, host), Group1(&area), Group2(&area), Group3(&area), Group4(&area),
      Tran01_BrokerIDEdt(&Group1), Tran01_DealDateEdt(&Group1), Tran01_DealSeqEdt(&Group1),
      Tran01_CTCB(&Group1), Tran01_CustomerIDEdt(&Group1), Tran01_DealTypeCB(&Group1), Tran01_BSCB(&Group2),
      Tran01_BondIDEdt(&Group2), Tran01_DealDayCB(&Group2), RateFrame(&Group2), Tran01_HPEdt(&RateFrame),
      Tran01_LPEdt(&RateFrame), Tran01_APEdt(&RateFrame), TotalFrame(&Group3),
      Tran01_TotalDealGCEdt(&TotalFrame), Tran01_TotalDealCCEdt(&TotalFrame),
      Tran01_TotalDealCountEdt(&TotalFrame), Tran01_DealPartnerCB(&Group3), Tran01_PayDayCB(&Group3),
      BalanceFrame(&Group4), Tran01_BuyPriceEdt(&BalanceFrame), Tran01_SellPriceEdt(&BalanceFrame),
      Tran01_OKBTN(&bar), Tran01_ModifyBTN(&bar), Tran01_DeleteBTN(&bar), Tran01_CleanBTN(&bar) {
    // Layout runs before the lists get their items and before the handlers are bound.
    Layout();

    Tran01_CTCB.SetItems(Tran01Businesses());
    // Only the business list is given a chosen item here.
    Tran01_CTCB.SetItemIndex(0);
    Tran01_DealTypeCB.SetItems(Tran01DealTypes());
    Tran01_DealDayCB.SetItems(Tran01StartTerms());
    // The settlement list starts with a single empty item until a category fills it.
    Tran01_PayDayCB.SetItems({""});

    // The controls are members, so these handlers capturing this go away with the panel.
    Tran01_DealTypeCB.OnChange = [this] { Tran01_DealTypeCBChange(); };
    Tran01_OKBTN.OnClick = [this] { Tran01_OKBTNClick(); };
    Tran01_ModifyBTN.OnClick = [this] { Tran01_ModifyBTNClick(); };
    Tran01_DeleteBTN.OnClick = [this] { Tran01_DeleteBTNClick(); };
    Tran01_CleanBTN.OnClick = [this] { Tran01_CleanBTNClick(); };

    // Enter moves to the next field everywhere but in the dealer code, the
    // amount controls and the sell balance.
    const TKeyEvent enter = [this](TControl& sender, int& key, TShiftState shift) {
        // Every edit and list named below shares this one handler, which forwards to the host.
        host_.EnterKeyDown(sender, key, shift);
    };
    for (TEdit* edit :
         {&Tran01_DealDateEdt, &Tran01_DealSeqEdt, &Tran01_CustomerIDEdt, &Tran01_BondIDEdt, &Tran01_HPEdt,
          &Tran01_LPEdt, &Tran01_APEdt, &Tran01_TotalDealCountEdt, &Tran01_BuyPriceEdt}) {
        edit->OnKeyDown = enter;
    }
    for (TComboBox* list : {&Tran01_CTCB, &Tran01_DealTypeCB, &Tran01_BSCB, &Tran01_DealDayCB,
                            &Tran01_DealPartnerCB, &Tran01_PayDayCB}) {
        list->OnKeyDown = enter;
    }
}

void TTran01Panel::Layout() {
    TFieldFactory& f = factory_;
    auto place = [&](TControl& c, const TRect& r) { f.Place(c, r); };
    auto edit = [&](TEdit& e, const TRect& r, int maxLength) { f.Place(e, r, maxLength); };
    TFieldFactory::Group(Group1, {9, 7, 267, 297});
    TFieldFactory::Group(Group2, {273, 7, 533, 297});
    TFieldFactory::Group(Group3, {538, 7, 848, 297});
    TFieldFactory::Group(Group4, {853, 6, 1101, 296});

    // The three frames get the caption font here. RateFrame and TotalFrame are then captioned and
    // filled by the factory, and BalanceFrame by hand below.
    for (TGroupBox* frame : {&RateFrame, &TotalFrame, &BalanceFrame}) {
        frame->Font().Assign(f.CaptionFont());
    }

    // Group 1: dealer, date, sequence, business, customer, category.
    f.Caption(Group1, 8, 15, u8"交易商代號"_b5);
    // Each edit's limit matches the width in its hint, such as 4 for X(4) and 7 for 9(7).
    edit(Tran01_BrokerIDEdt, {104, 12, 204, 36}, 4);
    f.Hint(Group1, 210, 16, "X(4)");
    f.Caption(Group1, 8, 61, u8"成交日期"_b5);
    edit(Tran01_DealDateEdt, {104, 58, 204, 82}, 7);
    f.Hint(Group1, 104, 84, u8"民國年 9(7)"_b5);
    f.Caption(Group1, 8, 107, u8"成交序號"_b5);
    edit(Tran01_DealSeqEdt, {104, 104, 204, 128}, 5);
    f.Hint(Group1, 210, 108, "X(5)");
    f.Caption(Group1, 8, 153, u8"業務別"_b5);
    place(Tran01_CTCB, {104, 150, 204, 174});
    f.Caption(Group1, 8, 199, u8"客戶身份碼"_b5);
    edit(Tran01_CustomerIDEdt, {104, 196, 214, 220}, 10);
    f.Hint(Group1, 104, 222, "X(10)");
    f.Caption(Group1, 8, 245, u8"成交類別"_b5);
    place(Tran01_DealTypeCB, {104, 242, 248, 266});

    // Group 2: side, bond, term, rates.
    f.Caption(Group2, 8, 15, u8"買賣別"_b5);
    place(Tran01_BSCB, {96, 12, 246, 36});
    f.Caption(Group2, 8, 61, u8"債券代號"_b5);
    edit(Tran01_BondIDEdt, {96, 58, 196, 82}, 7);
    f.Hint(Group2, 202, 62, "X(7)");
    f.Caption(Group2, 8, 107, u8"約定天數"_b5);
    place(Tran01_DealDayCB, {96, 104, 246, 128});
    f.RateFrame(RateFrame, Tran01_HPEdt, Tran01_LPEdt, Tran01_APEdt);

    // Group 3: totals, counterparty, settlement.
    f.TotalFrame(TotalFrame, Tran01_TotalDealGCEdt, Tran01_TotalDealCCEdt, Tran01_TotalDealCountEdt);
    f.Caption(Group3, 8, 163, u8"交易對象"_b5);
    place(Tran01_DealPartnerCB, {96, 160, 296, 184});
    f.Caption(Group3, 8, 209, u8"交割期限"_b5);
    place(Tran01_PayDayCB, {96, 206, 296, 230});

    // Group 4: forward balances.
    BalanceFrame.SetCaption(u8"遠期交易餘額"_b5);
    BalanceFrame.SetBounds(6, 6, 236, 150);
    BalanceFrame.SetColor(RGB(244, 247, 225));
    f.Hint(BalanceFrame, 60, 26, "9(13)");
    f.Caption(BalanceFrame, 10, 53, u8"買進"_b5);
    edit(Tran01_BuyPriceEdt, {56, 50, 200, 74}, 13);
    f.Unit(BalanceFrame, 206, 53, u8"元"_b5);
    f.Caption(BalanceFrame, 10, 93, u8"賣出"_b5);
    edit(Tran01_SellPriceEdt, {56, 90, 200, 114}, 13);
    f.Unit(BalanceFrame, 206, 93, u8"元"_b5);

    LayoutButtons(Tran01_OKBTN, Tran01_ModifyBTN, Tran01_DeleteBTN, Tran01_CleanBTN);
}

// ---- the category and the fields ------------------------------------------------

void TTran01Panel::Tran01_DealTypeCBChange() {
    // The defaults are looked up by the category's text, not its index.
    const TTran01CategoryDefaults d = Tran01CategoryDefaults(Tran01_DealTypeCB.Text());
    const std::pair<TComboBox*, const std::vector<std::string>*> lists[] = {
        {&Tran01_BSCB, &d.sides},
        {&Tran01_DealDayCB, &d.terms},
        {&Tran01_DealPartnerCB, &d.counterparties},
        {&Tran01_PayDayCB, &d.settlements},
    };
    // Each dependent list is refilled and set to its first item, so no choice from the former
    // category remains.
    for (const auto& [list, items] : lists) {
        list->SetItems(*items);
        list->SetItemIndex(0);
    }
    // All three rates and both balances are overwritten, even when the user had typed into them.
    for (TEdit* rate : {&Tran01_HPEdt, &Tran01_LPEdt, &Tran01_APEdt}) {
        rate->SetText(d.rateText);
    }
    Tran01_BuyPriceEdt.SetText(d.balanceText);
    Tran01_SellPriceEdt.SetText(d.balanceText);
}

void TTran01Panel::ClearTran01Fields() {
    for (TEdit* e : {&Tran01_BrokerIDEdt, &Tran01_DealDateEdt, &Tran01_DealSeqEdt, &Tran01_CustomerIDEdt,
                     &Tran01_BondIDEdt, &Tran01_HPEdt, &Tran01_LPEdt, &Tran01_APEdt,
                     &Tran01_TotalDealCountEdt, &Tran01_BuyPriceEdt, &Tran01_SellPriceEdt}) {
        e->SetText({});
    }
    // The two lists are reset by text, not by index.
    Tran01_CTCB.SetText(u8"自營"_b5);
    Tran01_DealTypeCB.SetText(u8"買賣斷"_b5);
    // The amount controls are reset through their value, to 0, not through a text.
    Tran01_TotalDealGCEdt.SetValue(0);
    Tran01_TotalDealCCEdt.SetValue(0);
}

TEdit& TTran01Panel::EditOf(TTran01Field field) {
    // Amount and FaceValue are not edits. They, like any value outside the enumeration, fall to
    // the dealer code edit; SetAmountText is how their text is set.
    switch (field) {
    case TTran01Field::BrokerId:
        return Tran01_BrokerIDEdt;
    case TTran01Field::DealDate:
        return Tran01_DealDateEdt;
    case TTran01Field::DealSeq:
        return Tran01_DealSeqEdt;
    case TTran01Field::CustomerId:
        return Tran01_CustomerIDEdt;
    case TTran01Field::BondId:
        return Tran01_BondIDEdt;
    case TTran01Field::HighRate:
        return Tran01_HPEdt;
    case TTran01Field::LowRate:
        return Tran01_LPEdt;
    case TTran01Field::AverageRate:
        return Tran01_APEdt;
    case TTran01Field::DealCount:
        return Tran01_TotalDealCountEdt;
    case TTran01Field::BuyBalance:
        return Tran01_BuyPriceEdt;
    case TTran01Field::SellBalance:
        return Tran01_SellPriceEdt;
    case TTran01Field::Amount:
    case TTran01Field::FaceValue:
        break;
    }
    return Tran01_BrokerIDEdt;
}

TComboBox& TTran01Panel::ListOf(TTran01List list) {
    switch (list) {
    case TTran01List::Business:
        return Tran01_CTCB;
    case TTran01List::DealType:
        return Tran01_DealTypeCB;
    case TTran01List::Side:
        return Tran01_BSCB;
    case TTran01List::Term:
        return Tran01_DealDayCB;
    case TTran01List::Counterparty:
        return Tran01_DealPartnerCB;
    case TTran01List::Settlement:
        return Tran01_PayDayCB;
    }
    // Any value outside the enumeration gets the business list.
    return Tran01_CTCB;
}

void TTran01Panel::SetText(TTran01Field field, const std::string& text) {
    EditOf(field).SetText(text);
}

void TTran01Panel::SetAmountText(TTran01Field field, const std::string& text) {
    (field == TTran01Field::Amount ? Tran01_TotalDealGCEdt : Tran01_TotalDealCCEdt).SetText(text);
}

bool TTran01Panel::SelectItem(TTran01List list, const std::string& text) {
    return SelectItemByText(ListOf(list), text);
}

void TTran01Panel::ShowTran01Row(int row) {
    // The copies stay alive here for as long as LoadTran01Row uses the views over them.
    const std::vector<std::string> copies = RowCells(row, kColumns);
    const std::vector<std::string_view> views(copies.begin(), copies.end());
    LoadTran01Row(views, *this);
}

// ---- writing and the buttons -----------------------------------------------------

TRecordPanel::TKeyFields TTran01Panel::KeyFields() const {
    // The order is positional and must follow TKeyFields' members: dealer, sequence, bond, then
    // the high, low and average rates.
    return {Tran01_BrokerIDEdt, Tran01_DealSeqEdt, Tran01_BondIDEdt, Tran01_HPEdt, Tran01_LPEdt, Tran01_APEdt};
}

std::vector<std::string> TTran01Panel::RowTexts() const {
    // This is the grid row's column order. The three lists that may be blank go in through
    // DashForBlank, and the two amounts as FloatToStr of their values, not their texts.
    return {
        Tran01_BrokerIDEdt.Text(),
        Tran01_DealDateEdt.Text(),
        Tran01_DealSeqEdt.Text(),
        Tran01_CTCB.Text(),
        Tran01_CustomerIDEdt.Text(),
        Tran01_BSCB.Text(),
        Tran01_DealTypeCB.Text(),
        Tran01_BondIDEdt.Text(),
        DashForBlank(Tran01_DealDayCB.Text()),
        Tran01_HPEdt.Text(),
        Tran01_LPEdt.Text(),
        Tran01_APEdt.Text(),
        FloatToStr(Tran01_TotalDealGCEdt.Value()),
        FloatToStr(Tran01_TotalDealCCEdt.Value()),
        Tran01_TotalDealCountEdt.Text(),
        DashForBlank(Tran01_DealPartnerCB.Text()),
        DashForBlank(Tran01_PayDayCB.Text()),
        Tran01_BuyPriceEdt.Text(),
        Tran01_SellPriceEdt.Text(),
    };
}

bool TTran01Panel::WriteTran01Row(int row) {
    // The same as WriteRow: the rates are tested, then the cells are written.
    return WriteRow(row);
}

bool TTran01Panel::CheckTran01Fields(TCheckMode mode) {
    // The check reads only texts, except the category, which it takes by index; the grid is read
    // through TGridRows.
    TTran01CheckInput in;
    in.brokerId = Tran01_BrokerIDEdt.Text();
    in.dealDate = Tran01_DealDateEdt.Text();
    in.dealSeq = Tran01_DealSeqEdt.Text();
    in.bondId = Tran01_BondIDEdt.Text();
    in.highRate = Tran01_HPEdt.Text();
    in.lowRate = Tran01_LPEdt.Text();
    in.averageRate = Tran01_APEdt.Text();
    in.amount = Tran01_TotalDealGCEdt.Text();
    in.faceValue = Tran01_TotalDealCCEdt.Text();
    in.dealCount = Tran01_TotalDealCountEdt.Text();
    in.buyBalance = Tran01_BuyPriceEdt.Text();
    in.sellBalance = Tran01_SellPriceEdt.Text();
    in.dealType = Tran01_DealTypeCB.ItemIndex();
    in.mode = mode;
    const TTran01CheckResult result = CheckTran01Record(in, TGridRows(grid_));
    // The check may return rewritten balances; an edit is set only when its text differs.
    if (result.buyBalance != in.buyBalance) {
        Tran01_BuyPriceEdt.SetText(result.buyBalance);
    }
    if (result.sellBalance != in.sellBalance) {
        Tran01_SellPriceEdt.SetText(result.sellBalance);
    }
    // On failure the message is shown and the focus goes to result.firstField through
    // FieldControl.
    return ReportCheck(result.ok, result.message, result.firstField);
}

// Each button maps to one shared step of TRecordPanel.
void TTran01Panel::Tran01_OKBTNClick() {
    AddRecord();
}

void TTran01Panel::Tran01_ModifyBTNClick() {
    ChangeRecord();
}

void TTran01Panel::Tran01_DeleteBTNClick() {
    DeleteRecord();
}

void TTran01Panel::Tran01_CleanBTNClick() {
    CleanRecord();
}

TRecordPanel::TCheckedControls TTran01Panel::CheckedControls() {
    // The order is positional, in TCheckedControls' member order: dealType is the category list,
    // and amount and faceValue are the two amount controls.
    return {Tran01_BrokerIDEdt,
            Tran01_DealDateEdt,
            Tran01_DealSeqEdt,
            Tran01_BondIDEdt,
            Tran01_DealTypeCB,
            Tran01_HPEdt,
            Tran01_LPEdt,
            Tran01_APEdt,
            Tran01_TotalDealGCEdt,
            Tran01_TotalDealCCEdt,
            Tran01_TotalDealCountEdt};
}

TControl* TTran01Panel::OwnFieldControl(TCheckField field) {
    // Only the two balances are fields of Tran01 alone; every other field goes to the shared
    // controls.
    switch (field) {
    case TCheckField::BuyBalance:
        return &Tran01_BuyPriceEdt;
    case TCheckField::SellBalance:
        return &Tran01_SellPriceEdt;
    default:
        return nullptr;
    }
}

} // namespace norvalt
