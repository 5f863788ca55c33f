#include "toolkit/Form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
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
        e->acceptProposedAction();
        if (!paths.empty()) {
            Application().Dispatch([&] { form_->OnDropFiles(paths); });
        }
    }

private:
    TForm* form_;
};

TForm::TForm() : TWinControl(nullptr, new Window(this)) {
    auto* w = static_cast<Window*>(Widget());
    w->setAcceptDrops(true);
    w->onResize = [this] { Realign(); };
    ApplyColor();
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    Widget()->setWindowTitle(ToQString(caption));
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

void TForm::Show() {
    Widget()->show();
}

void TForm::Close() {
    Widget()->close();
}

} // namespace norvalt
