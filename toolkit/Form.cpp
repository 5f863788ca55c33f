#include "toolkit/Form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include "toolkit/Application.h"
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
        for (const QUrl& url : e->mimeData()->urls()) {
            if (url.isLocalFile()) {
                paths.emplace_back(url.toLocalFile().toStdU16String());
            }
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

namespace {

int QtKeyOf(int key) {
    if (key >= 'A' && key <= 'Z') {
        return Qt::Key_A + (key - 'A');
    }
    switch (key) {
    case VK_TAB: return Qt::Key_Tab;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_F2: return Qt::Key_F2;
    default: return key;
    }
}

} // namespace

void TForm::AddShortCut(int key, TShiftState shift, std::function<void()> action) {
    int modifiers = 0;
    if (shift & ssCtrl) {
        modifiers |= Qt::ControlModifier;
    }
    if (shift & ssShift) {
        modifiers |= Qt::ShiftModifier;
    }
    if (shift & ssAlt) {
        modifiers |= Qt::AltModifier;
    }
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    auto add = [&](int qtKey) {
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers),
                                                                    static_cast<Qt::Key>(qtKey))),
                                       Widget(), nullptr, nullptr, Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, shortcut,
                         [shared] { Application().Dispatch(*shared); });
    };
    add(QtKeyOf(key));
    // Shift+Tab arrives as Backtab.
    if (key == VK_TAB && (shift & ssShift)) {
        add(Qt::Key_Backtab);
    }
}

void TForm::Show() {
    Widget()->show();
}

void TForm::Close() {
    Widget()->close();
}

} // namespace norvalt
