/*
 * Lays out one page inside a tab sheet: a box holding a coloured top bar (a title area and four
 * buttons at fixed places), a bottom bar, and an entry area filling the rest. FitContent later
 * widens and heightens the box's content to reach every child control, so it belongs after
 * controls are placed in the areas.
 */
#include "app/PageFrame.h"

#include <algorithm>

#include "text/Literal.h"

namespace norvalt {

using namespace literals;

TPageFrame::TPageFrame(TTabSheet& sheet)
    : Box(&sheet), TopBar(&Box), TitleArea(&TopBar), LoadButton(&TopBar), SaveButton(&TopBar),
      ImportSheetButton(&TopBar), ExportSheetButton(&TopBar),
      BottomBar(&Box), EntryArea(&Box) {
    Box.Font().Assign(TFont());
    Box.SetAlign(alClient);
    // The minimum size; FitContent only ever enlarges it.
    Box.SetContentSize(kMinContentWidth, kTopBarHeight + kMinEntryHeight + kBottomBarHeight);

    TopBar.SetHeight(kTopBarHeight);
    TopBar.SetAlign(alTop);
    TopBar.SetColor(RGB(104, 159, 181));
    TitleArea.SetWidth(kTitleWidth);
    TitleArea.SetAlign(alLeft);
    TitleArea.SetColor(RGB(146, 186, 201));

    TFont buttonFont;
    buttonFont.SetName(u8"細明體"_b5);
    buttonFont.SetHeight(-16);
    LoadButton.SetCaption(u8"匯入檔案"_b5);
    SaveButton.SetCaption(u8"匯出檔案"_b5);
    // Buttons are 32 high, centred in the top bar, 8 apart: Load at kTitleWidth+10, Save at
    // kTitleWidth+109.
    LoadButton.SetBounds(kTitleWidth + 10, (kTopBarHeight - 32) / 2, 91, 32);
    SaveButton.SetBounds(kTitleWidth + 10 + 91 + 8, (kTopBarHeight - 32) / 2, 91, 32);
    LoadButton.Font().Assign(buttonFont);
    SaveButton.Font().Assign(buttonFont);
    ImportSheetButton.SetCaption(u8"匯入試算表"_b5);
    ExportSheetButton.SetCaption(u8"匯出試算表"_b5);
    // The 107-wide sheet buttons follow the two 91-wide ones: at kTitleWidth+208 and
    // kTitleWidth+323.
    ImportSheetButton.SetBounds(kTitleWidth + 10 + 2 * (91 + 8), (kTopBarHeight - 32) / 2, 107, 32);
    ExportSheetButton.SetBounds(kTitleWidth + 10 + 2 * (91 + 8) + 107 + 8, (kTopBarHeight - 32) / 2, 107, 32);
    ImportSheetButton.Font().Assign(buttonFont);
    ExportSheetButton.Font().Assign(buttonFont);

    BottomBar.SetHeight(kBottomBarHeight);
    BottomBar.SetAlign(alBottom);
    BottomBar.SetColor(RGB(198, 219, 227));

    EntryArea.SetAlign(alClient);
    EntryArea.SetColor(RGB(236, 240, 200));
}

void TPageFrame::FitContent() {
    int right = kMinContentWidth, bottom = kMinEntryHeight;
    // Width comes from all three areas, height only from the entry area, since both bars keep
    // fixed heights.
    for (const TPanel* area : {&EntryArea, &BottomBar, &TopBar}) {
        for (const TControl* c : area->Controls()) {
            right = std::max(right, c->Left() + c->Width());
            if (area == &EntryArea) {
                bottom = std::max(bottom, c->Top() + c->Height());
            }
        }
    }
    Box.SetContentSize(right, kTopBarHeight + bottom + kBottomBarHeight);
}

} // namespace norvalt
