/*
 * Tests THyperLinkLabel on a shown form, with a RecordingShell and ScriptedDialogs installed into
 * Application before each test and removed after it. Clicks go through the driver's Click, while
 * enter and leave arrive as Qt events sent straight to the label's widget. The tests cover which
 * link font the label shows for its visited and hover state, when a click opens the link, shows an
 * error box or does neither, and how setting the link changes Visited and the caption. The last
 * test checks the format-document labels on every page of TForm1.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>

#include "UiDriver.h"
#include "app/Form1.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/ScriptedDialogs.h"
#include "toolkit/Shell.h"
#include "widgets/HyperLinkLabel.h"

using namespace norvalt;
using namespace norvalt::test;

namespace {

// Stands in for the desktop shell by recording each URL it is asked to open, in order.
class RecordingShell : public IShell {
public:
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return false; // the desktop's answer is not looked at
    }
    std::vector<std::string> opened;
};

class HyperLinkLabelTest : public testing::Test {
protected:
    void SetUp() override {
        // The application keeps pointers to these fixture members, so TearDown resets them before
        // the fixture goes away.
        Application().SetShell(&shell);
        Application().SetDialogs(&dialogs);
        form.SetClientSize(300, 100);
        // The form is shown before each test places its label on it.
        ShowActive(form);
    }
    void TearDown() override {
        Application().SetShell(nullptr);
        Application().SetDialogs(nullptr);
    }
    // (2, 2) lies inside the label's widget, so the press and release land on it.
    void ClickOn(TLabel& label) { Click(label.Widget(), 2, 2); }
    void Enter(TLabel& label) {
        // Local, scene and global positions all at (1, 1); sendEvent delivers it at once, so the
        // font has switched when this returns.
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(label.Widget(), &e);
    }
    void Leave(TLabel& label) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(label.Widget(), &e);
    }
    RecordingShell shell;
    ScriptedDialogs dialogs;
    TForm form;
};

// A new label shows the link font, underlined, with a pointing-hand cursor, and is not visited.
TEST_F(HyperLinkLabelTest, CreationDefaults) {
    THyperLinkLabel label(&form);
    EXPECT_EQ(label.Caption(), "index.html");
    EXPECT_EQ(label.HyperLink(), THyperLinkLabel::DefaultLink());
    EXPECT_EQ(label.HyperLink().rfind("http://", 0), 0u);
    EXPECT_EQ(label.LinkFont().Color(), RGB(0, 0, 255));
    EXPECT_EQ(label.VisitedLinkFont().Color(), RGB(128, 0, 128));
    EXPECT_EQ(label.HoverLinkFont().Color(), RGB(255, 0, 0));
    EXPECT_EQ(label.Font(), label.LinkFont());
    EXPECT_TRUE(label.Font().Style() & fsUnderline);
    EXPECT_FALSE(label.Visited());
    EXPECT_EQ(label.Widget()->cursor().shape(), Qt::PointingHandCursor);
}

// A handler replaces opening the link; an empty link does nothing at all, while a link of only
// blanks shows an error box.
TEST_F(HyperLinkLabelTest, ClickOpensTheLinkUnlessThereIsAHandlerOrNoLink) {
    THyperLinkLabel label(&form);
    label.SetHyperLink("https://x.example.org/a%20b.doc");
    ClickOn(label);
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://x.example.org/a%20b.doc"});
    EXPECT_FALSE(label.Visited()) << "a click does not change Visited";

    int handled = 0;
    // While a handler is set, a click calls it and the shell is not asked again.
    label.OnClick = [&] { ++handled; };
    ClickOn(label);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(shell.opened.size(), 1u);

    label.OnClick = nullptr;
    // Empty: nothing opens and no box shows.
    label.SetHyperLink("");
    ClickOn(label);
    EXPECT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(dialogs.ShownBoxes().empty());

    // Blanks only: an error box shows, but nothing opens.
    label.SetHyperLink("  \t ");
    ClickOn(label);
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Error),
              std::vector<std::string>{"No link for launching web browser."});
    EXPECT_EQ(shell.opened.size(), 1u);
}

// Hover shows the hover font over both the link and the visited font; leaving brings back the one
// that fits Visited.
TEST_F(HyperLinkLabelTest, EnterAndLeaveSwitchTheFonts) {
    THyperLinkLabel label(&form);
    Enter(label);
    EXPECT_TRUE(label.MouseOver());
    EXPECT_EQ(label.Font().Color(), RGB(255, 0, 0));
    Leave(label);
    EXPECT_EQ(label.Font().Color(), RGB(0, 0, 255));
    // Outside hover, setting Visited shows the visited font at once.
    label.SetVisited(true);
    EXPECT_EQ(label.Font().Color(), RGB(128, 0, 128));
    Enter(label);
    EXPECT_EQ(label.Font().Color(), RGB(255, 0, 0));
    Leave(label);
    EXPECT_EQ(label.Font().Color(), RGB(128, 0, 128));
    label.VisitedLinkFont().SetColor(clGray); // a change of an owned font shows at once
    EXPECT_EQ(label.Font().Color(), clGray);
}

// Setting one of the link fonts copies it and then shows the font that fits
// the label's state, also when the copy changed nothing: the label's own font
// goes back to being a copy of a link font.
TEST_F(HyperLinkLabelTest, SettingALinkFontShowsTheFittingLinkFontAgain) {
    // Member pointers let one loop run the same steps for each setter and getter pair.
    struct Case {
        const char* name;
        void (THyperLinkLabel::*set)(const TFont&);
        TFont& (THyperLinkLabel::*get)();
    };
    const Case cases[] = {
        {"LinkFont", &THyperLinkLabel::SetLinkFont, &THyperLinkLabel::LinkFont},
        {"HoverLinkFont", &THyperLinkLabel::SetHoverLinkFont, &THyperLinkLabel::HoverLinkFont},
        {"VisitedLinkFont", &THyperLinkLabel::SetVisitedLinkFont, &THyperLinkLabel::VisitedLinkFont},
    };
    for (const Case& c : cases) {
        THyperLinkLabel label(&form);
        // Visited and no longer hovering, so the visited font is the one that fits.
        label.SetVisited(true);
        Enter(label); // the hover font shows
        Leave(label); // the visited font shows
        const TFont showing = label.Font();
        // Changing the label's own font sets it apart from every link font.
        label.Font().SetColor(RGB(0, 128, 0));
        const TFont same = (label.*c.get)();
        (label.*c.set)(same);
        // Setting an unchanged link font still brings back the visited font that showed before.
        EXPECT_EQ(label.Font().Color(), showing.Color()) << c.name << ": the same font set again";
        EXPECT_EQ(label.Font(), showing) << c.name;

        TFont bigger = (label.*c.get)();
        // A new height makes the set font really differ from the label's current one.
        bigger.SetHeight(-20);
        (label.*c.set)(bigger);
        EXPECT_EQ((label.*c.get)(), bigger) << c.name;
        // Whichever font was set, the label shows the visited font, since the state is still
        // visited.
        EXPECT_EQ(label.Font().Height(), label.VisitedLinkFont().Height()) << c.name << ": a new font";
        EXPECT_EQ(label.Font(), label.VisitedLinkFont()) << c.name;
    }
}

TEST_F(HyperLinkLabelTest, SettingTheLinkClearsVisitedAndFillsAnEmptyCaption) {
    THyperLinkLabel label(&form);
    label.SetVisited(true);
    // The same link again leaves Visited as it was.
    label.SetHyperLink(THyperLinkLabel::DefaultLink()); // the same value changes nothing
    EXPECT_TRUE(label.Visited());
    label.SetHyperLink("https://a.example.org/");
    // A new link clears Visited; a caption that is not empty stays.
    EXPECT_FALSE(label.Visited());
    EXPECT_EQ(label.Caption(), "index.html");
    label.SetCaption("");
    label.SetHyperLink("https://b.example.org/");
    // An empty caption is filled with the new link.
    EXPECT_EQ(label.Caption(), "https://b.example.org/");
}

// Each label shows on a page of TForm1's page control; hidden labels are skipped, and visible ones
// are clicked and checked.
TEST_F(HyperLinkLabelTest, EachPageLinksItsOwnFormatDocument) {
    TForm1 window;
    ShowActive(window);
    const std::pair<THyperLinkLabel*, std::string> labels[] = {
        {&window.HyperLinkLabel1, "%E6%A0%BC%E5%BC%8F-tran01.doc"},
        {&window.HyperLinkLabel2, "%E6%A0%BC%E5%BC%8F-tran06.doc"},
        {&window.HyperLinkLabel4, "%E6%A0%BC%E5%BC%8F-tran06E.doc"},
        {&window.HyperLinkLabel3, "/storage/bond_download/tran11%E6%A0%BC%E5%BC%8F.doc"},
    };
    int clicked = 0;
    for (int page = 0; page < 3; ++page) {
        window.PageControl1.SetActivePageIndex(page);
        for (const auto& [label, ending] : labels) {
            // A label that is hidden on this page is not clicked.
            if (!label->Widget()->isVisible()) {
                continue;
            }
            shell.opened.clear();
            ClickOn(*label);
            ++clicked;
            ASSERT_EQ(shell.opened.size(), 1u);
            // Each format-document link opens over https.
            EXPECT_EQ(shell.opened[0].rfind("https://", 0), 0u);
            // Compares the end of the opened URL with the label's expected ending.
            EXPECT_EQ(shell.opened[0].substr(shell.opened[0].size() - ending.size()), ending);
            EXPECT_EQ(label->Font().Name(), "Verdana");
            EXPECT_EQ(label->Font().Height(), -11);
            EXPECT_EQ(label->HoverLinkFont().Color(), RGB(255, 0, 0));
        }
    }
    // Four clicks in all over the three pages.
    EXPECT_EQ(clicked, 4) << "every label shows on its page";
}

} // namespace
