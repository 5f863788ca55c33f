/*
 * Shows a list whose lines are not stored but asked for through a callback, row by row, when Qt
 * needs them. Model answers Qt's row count and display text from the owner's count_ and text_, and
 * List gives each key press to OnKeyDown before the view's own handling. SetLines swaps the count
 * and the callback inside a model reset. The constructor joins model and view and sends
 * double-clicks to OnDblClick through Application().Dispatch. The selection calls translate
 * between row numbers and model indexes.
 */
#include "toolkit/ListBox.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListView>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"
#include "toolkit/QtWidgets.h"

namespace norvalt {

class TListBox::Model : public QAbstractListModel {
public:
    explicit Model(TListBox* owner) : owner_(owner) {}
    // A flat list: a valid parent would be a row, and rows have no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : owner_->count_; }
    QVariant data(const QModelIndex& index, int role) const override {
        // Rows at or past count_ get an empty QVariant, so text_ is only called for rows below
        // count_.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= owner_->count_) {
            return {};
        }
        return ToQString(owner_->text_(index.row()));
    }
    void Reset(const std::function<void()>& change) {
        // The views drop their rows and current index before the change and query again only after
        // it. This is why SetLines leaves no line selected.
        beginResetModel();
        change();
        endResetModel();
    }

private:
    TListBox* owner_;
};

class TListBox::List : public QListView {
public:
    explicit List(TListBox* owner) : owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!ForwardKeyDown(owner_->OnKeyDown, *owner_, e)) {
            QListView::keyPressEvent(e);
        }
    }

private:
    TListBox* owner_;
};

TListBox::TListBox(TWinControl* parent) : TControl(parent, new List(this)) {
    auto* list = static_cast<QListView*>(Widget());
    model_ = new Model(this);
    // With the list as its parent, Qt deletes the model along with the widget.
    model_->setParent(list);
    list->setModel(model_);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true); // a long list lays out at once
    list->setSpacing(2);
    QObject::connect(list, &QListView::doubleClicked, [this](const QModelIndex&) {
        if (OnDblClick) {
            Application().Dispatch(OnDblClick);
        }
    });
    SetColor(clWindow);
}

TListBox::~TListBox() = default;

void TListBox::SetLines(int count, std::function<std::string(int)> text) {
    // Capturing by reference is enough because Reset runs the change at once, before returning.
    model_->Reset([&] {
        count_ = count;
        text_ = std::move(text);
    });
}

std::string TListBox::Line(int index) const {
    // An out-of-range index, such as -1 or Count(), gives an empty string without calling text_.
    return index >= 0 && index < count_ ? text_(index) : std::string();
}

int TListBox::ItemIndex() const {
    const QModelIndex current = static_cast<QListView*>(Widget())->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TListBox::SetItemIndex(int index) {
    auto* list = static_cast<QListView*>(Widget());
    // For a row outside the list, index() gives an invalid index, so SetItemIndex(-1) clears the
    // current line and skips the scrolling.
    const QModelIndex item = model_->index(index, 0);
    // Blocks the view's own signals while the current index changes.
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(item);
    if (item.isValid()) {
        list->scrollTo(item);
    }
}

TRect TListBox::ItemRect(int index) const {
    auto* list = static_cast<QListView*>(Widget());
    const QModelIndex item = model_->index(index, 0);
    if (!item.isValid()) {
        return {};
    }
    // Clipped to the viewport, so a line scrolled out of view comes out empty.
    const QRect r = list->visualRect(item).intersected(list->viewport()->rect());
    // QRect's right() and bottom() are inclusive, so adding 1 gives exclusive edges: a row
    // spanning x 0 to 99 gives a right edge of 100.
    return r.isEmpty() ? TRect{} : TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// The viewport, not the scroll area around it, is the widget that receives the list's mouse
// events.
QWidget* TListBox::InputWidget() const {
    return static_cast<QListView*>(Widget())->viewport();
}

void TListBox::ApplyColor() {
    QPalette p = Widget()->palette();
    p.setColor(QPalette::Base, ToQColor(Color()));
    Widget()->setPalette(p);
}

void TListBox::ApplyFont() {
    TControl::ApplyFont();
    QPalette p = Widget()->palette();
    p.setColor(QPalette::Text, ToQColor(Font().Color()));
    Widget()->setPalette(p);
}

} // namespace norvalt
