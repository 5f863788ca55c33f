#pragma once

#include "toolkit/Button.h"
#include "toolkit/Label.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/ScrollBox.h"

namespace norvalt {

// What every tab page holds, top to bottom, in a scroll box: the bar with the
// title area and the import and export buttons, the entry area, and the bar
// with the record buttons.
class TPageFrame {
public:
    explicit TPageFrame(TTabSheet& sheet);

    // Makes the scroll box's content as large as the fields placed in the
    // entry area and the bottom bar, so that a page narrower than them
    // scrolls to every one.
    void FitContent();

    TScrollBox Box;
    TPanel TopBar;
    TPanel TitleArea;
    TButton LoadButton;
    TButton SaveButton;
    // 匯入試算表 and 匯出試算表: records from and to spreadsheets.
    TButton ImportSheetButton;
    TButton ExportSheetButton;
    TPanel BottomBar;
    TPanel EntryArea;

    static constexpr int kTopBarHeight = 45;
    static constexpr int kTitleWidth = 325;
    static constexpr int kBottomBarHeight = 46;
    static constexpr int kMinContentWidth = 1110;
    static constexpr int kMinEntryHeight = 300;
};

} // namespace norvalt
