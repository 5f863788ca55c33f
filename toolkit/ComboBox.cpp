/*
 * A drop-down list of fixed CP950 items on a non-editable Qt combo box. The control keeps its own
 * copy of the items, so Text returns the stored string rather than converting the widget's text
 * back. Only a user's choice, Qt's activated signal, runs OnChange; SetItems, SetItemIndex and
 * SetText change the choice silently. Keys go first to OnKeyDown, and the popup's view is filtered
 * so that Down on a list with nothing chosen starts at the first item.
 */
#include "toolkit/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <algorithm>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"
#include "toolkit/QtWidgets.h"

namespace norvalt {

class TComboBox::Box : public QComboBox {
public:
    explicit Box(TComboBox* owner) : owner_(owner) { view()->installEventFilter(this); }

    void showPopup() override {
        // Recorded at each opening; the filter below reads it for the first key only.
        noChoiceYet_ = currentIndex() < 0;
        QComboBox::showPopup();
    }

protected:
    // A list opened with nothing chosen: its first Down chooses the first
    // item, as Down on the closed list does (the open list's view holds the
    // first item as its current one, so Down would go on to the second).
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == view() && e->type() == QEvent::KeyPress && noChoiceYet_) {
            // Cleared on whatever the first key is, so later Down keys move through the list
            // normally.
            noChoiceYet_ = false;
            const auto* key = static_cast<QKeyEvent*>(e);
            // Alt+Down is left to Qt, and an empty list has no first item to choose.
            if (key->key() == Qt::Key_Down && !(key->modifiers() & Qt::AltModifier) && count() > 0) {
                view()->setCurrentIndex(model()->index(0, modelColumn(), rootModelIndex()));
                return true;
            }
        }
        return QComboBox::eventFilter(watched, e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (ForwardKeyDown(owner_->OnKeyDown, *owner_, e)) {
            return;
        }
        // Enter is the program's key for the next field, not the list's.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Ignored, the event goes on to the parent widget.
            e->ignore();
            return;
        }
        QComboBox::keyPressEvent(e);
    }

private:
    TComboBox* owner_;
    bool noChoiceYet_ = false;
};

TComboBox::TComboBox(TWinControl* parent) : TControl(parent, new Box(this)) {
    auto* box = static_cast<QComboBox*>(Widget());
    box->setEditable(false);
    box->setMaxVisibleItems(16);
    QObject::connect(box, &QComboBox::activated, [this](int) {
        if (OnChange) {
            Application().Dispatch(OnChange);
        }
    });
    SetColor(clWindow);
}

void TComboBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    auto* box = static_cast<QComboBox*>(Widget());
    // The box's signals stay blocked while it is refilled, and the refill ends with nothing
    // chosen.
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& item : items_) {
        box->addItem(ToQString(item));
    }
    box->setCurrentIndex(-1);
}

int TComboBox::ItemIndex() const {
    return static_cast<QComboBox*>(Widget())->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
    // Any index outside the items means no choice: with three items, 5 and -2 both become -1.
    if (index < -1 || index >= static_cast<int>(items_.size())) {
        index = -1;
    }
    static_cast<QComboBox*>(Widget())->setCurrentIndex(index);
}

std::string TComboBox::Text() const {
    const int index = ItemIndex();
    return index >= 0 ? items_[static_cast<std::size_t>(index)] : std::string();
}

void TComboBox::SetText(const std::string& text) {
    // The first equal item is chosen; a text not among the items clears the choice.
    const auto it = std::find(items_.begin(), items_.end(), text);
    SetItemIndex(it == items_.end() ? -1 : static_cast<int>(it - items_.begin()));
}

void TComboBox::ApplyColor() {
    QPalette p = Widget()->palette();
    p.setColor(QPalette::Base, ToQColor(Color()));
    p.setColor(QPalette::Button, ToQColor(Color()));
    Widget()->setPalette(p);
}

} // namespace norvalt
