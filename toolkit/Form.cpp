/*
 * Builds the top-level window. A private Qt widget subclass forwards close, drag and drop events
 * to the TForm's event members, and TForm sets the title, size, position and shortcuts on that
 * widget. The handlers are run through Application().Dispatch. The title is kept as three fields,
 * the caption, the document name and the modified flag, and both ShowTitle and Title compose it
 * from them. FitInto shrinks and moves the window into a screen area, such as the one WorkArea
 * returns.
 */
#include "toolkit/Form.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMimeData>
#include <QUrl>

#include "toolkit/Application.h"
#include "toolkit/Shortcut.h"
#include "toolkit/QtBridge.h"
#include "toolkit/QtWidgets.h"

namespace norvalt {

class TForm::Window : public NvContainer {
public:
    explicit Window(TForm* form) : form_(form) {}

protected:
    // Without an OnCloseQuery the window closes. OnClose runs only after the query has allowed the
    // close, and e->ignore() keeps the window open.
    void closeEvent(QCloseEvent* e) override {
        bool canClose = true;
        if (form_->OnCloseQuery) {
            Application().Dispatch([&] { form_->OnCloseQuery(canClose); });
        }
        if (!canClose) {
            e->ignore();
            return;
        }
        if (form_->OnClose) {
            Application().Dispatch([&] { form_->OnClose(); });
        }
        e->accept();
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        // Accepting only while OnDropFiles is bound and the data carries URLs lets the system show
        // the drop as refused in every other case.
        if (form_->OnDropFiles && e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
        }
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (form_->OnDropFiles && e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
        }
    }
    void dropEvent(QDropEvent* e) override {
        if (!form_->OnDropFiles || !e->mimeData()->hasUrls()) {
            return;
        }
        std::vector<std::filesystem::path> paths;
        // Every dropped item counts: one that is not a local file is handed
        // on by its address, which no file opens, so that it gets the same
        // message as a file that cannot be read instead of being passed over.
        for (const QUrl& url : e->mimeData()->urls()) {
            paths.emplace_back(url.isLocalFile() ? url.toLocalFile().toStdU16String() : url.toString().toStdU16String());
        }
        // The drop is accepted before the handler runs. paths is captured by reference and lives
        // until this function returns.
        e->acceptProposedAction();
        if (!paths.empty()) {
            Application().Dispatch([&] { form_->OnDropFiles(paths); });
        }
    }

private:
    TForm* form_;
};

// Window only stores the form pointer here; it reads the form's members only when events arrive.
TForm::TForm() : TWinControl(nullptr, new Window(this)) {
    auto* w = static_cast<Window*>(Widget());
    w->setAcceptDrops(true);
    w->onResize = [this] { Realign(); };
    ApplyColor();
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    ShowTitle();
}

void TForm::SetDocument(const std::string& name, bool modified) {
    // When both the name and the flag are unchanged, the title is left as it is.
    if (name == document_ && modified == modified_) {
        return;
    }
    document_ = name;
    modified_ = modified;
    ShowTitle();
}

void TForm::ShowTitle() {
    QString title = ToQString(caption_);
    // A name or a pending change adds the document part, so an empty name with modified set still
    // gets " - " and the mark.
    if (!document_.empty() || modified_) {
        // Qt puts the modified mark where "[*]" stands.
        title += QStringLiteral(" - ") + ToQString(document_) + QStringLiteral("[*]");
    }
    Widget()->setWindowTitle(title);
    Widget()->setWindowModified(modified_);
}

std::string TForm::Title() const {
    // Mirrors ShowTitle, with a plain '*' in place of Qt's mark: caption "Edit", document "a.txt"
    // and modified give "Edit - a.txt*".
    if (document_.empty() && !modified_) {
        return caption_;
    }
    return caption_ + " - " + document_ + (modified_ ? "*" : "");
}

void TForm::SetClientSize(int width, int height) {
    Widget()->resize(width, height);
}

void TForm::SetPosition(int left, int top) {
    Widget()->move(left, top);
}

void TForm::AddShortCut(int key, TShiftState shift, std::function<void()> action) {
    shortCuts_.push_back(std::make_unique<TShortcut>(*this, key, shift, std::move(action), TKeyRepeat::Once));
}

TRect TForm::WorkArea() const {
    // Uses the screen under the window's centre, or the widget's own screen when the centre lies
    // on none.
    const QScreen* screen = QGuiApplication::screenAt(Widget()->geometry().center());
    if (!screen) {
        screen = Widget()->screen();
    }
    const QRect a = screen->availableGeometry();
    // Right and bottom are the edges one past the area: left plus width and top plus height.
    return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

void TForm::FitInto(const TRect& area) {
    QWidget* w = Widget();
    const QRect inner = w->geometry();
    QRect outer = w->frameGeometry();
    if (outer == inner) {
        // Not shown yet: the frame is not known, so a usual one is assumed
        // (the borders and the title bar).
        constexpr int kBorder = 8, kTitleBar = 31;
        outer = inner.adjusted(-kBorder, -kTitleBar, kBorder, kBorder);
    }
    const QRect a(area.Left, area.Top, area.Width(), area.Height());
    if (a.contains(outer)) {
        return;
    }
    // Example: for an area of 0,0 1920x1040 and an unshown 2000x900 window at 100,100, outer is
    // 2016x939 at 92,69. The width becomes 1904, the height stays 900, x clamps to 0 and y stays
    // 69.
    const int extraWidth = outer.width() - inner.width();
    const int extraHeight = outer.height() - inner.height();
    const int width = std::min(inner.width(), a.width() - extraWidth);
    const int height = std::min(inner.height(), a.height() - extraHeight);
    w->resize(width, height);
    // The frame's corner, kept where it is as far as the smaller window allows.
    const int x = std::clamp(outer.left(), a.left(), a.left() + a.width() - (width + extraWidth));
    const int y = std::clamp(outer.top(), a.top(), a.top() + a.height() - (height + extraHeight));
    w->move(x, y);
}

void TForm::Show() {
    Widget()->show();
}

void TForm::Close() {
    Widget()->close();
}

} // namespace norvalt
