#pragma once

// The string grid's Qt widget: a scroll area whose viewport is the grid's
// drawing surface; its events are handed to the grid through the dispatcher.
// Private to the string grid's own source files.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"
#include "toolkit/StringGrid.h"

namespace norvalt {

// The scrolling widget: its viewport is the grid's drawing surface; events
// are handed to the grid through the dispatcher.
class TStringGrid::View : public QAbstractScrollArea {
public:
    explicit View(TStringGrid* grid) : grid_(grid) {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
        viewport()->setMouseTracking(false);
        setFrameShape(QFrame::StyledPanel);
        verticalScrollBar()->setSingleStep(1);
        horizontalScrollBar()->setSingleStep(1);
        Follow(verticalScrollBar(), sbVertical);
        Follow(horizontalScrollBar(), sbHorizontal);
    }
    bool updating = false;
    // False until the grid is constructed: a view shown at once in a visible
    // parent gets its first resize and paint inside the grid's constructor.
    bool ready = false;

protected:
    bool tracking() const { return (grid_->Options() & goThumbTracking) != 0; }

    // A scroll bar scrolls the grid when its value changes, but while its
    // thumb is dragged only with thumb tracking (the grid may scroll itself
    // meanwhile, ThumbDragged); letting the thumb go scrolls to it.
    void Follow(QScrollBar* bar, TScrollBarKind kind) {
        connect(bar, &QScrollBar::valueChanged, [this, bar, kind](int v) {
            if (!updating && (tracking() || !bar->isSliderDown())) {
                Application().Dispatch([&] { grid_->ScrollTo(kind, v); });
            }
        });
        connect(bar, &QScrollBar::sliderReleased,
                [this, bar, kind] { Application().Dispatch([&] { grid_->ScrollTo(kind, bar->value()); }); });
        connect(bar, &QScrollBar::sliderMoved,
                [this, kind](int v) { Application().Dispatch([&] { grid_->ThumbDragged(kind, v); }); });
    }

    void paintEvent(QPaintEvent* e) override {
        if (!ready) {
            return;
        }
        QPainter painter(viewport());
        const QRect r = e->rect();
        Application().Dispatch([&] {
            grid_->PaintTo(painter, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        });
    }
    bool event(QEvent* e) override {
        const bool handled = QAbstractScrollArea::event(e);
        if (e->type() == QEvent::Paint && hasFocus()) {
            // Whatever the cells paint, a grid with the keyboard focus shows it:
            // its frame, outside the cells, turns to the selection colour.
            QPainter painter(this);
            const int width = std::max(1, frameWidth());
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette().color(QPalette::Highlight));
            const QRect r = rect();
            painter.drawRect(QRect(r.left(), r.top(), r.width(), width));
            painter.drawRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width));
            painter.drawRect(QRect(r.left(), r.top(), width, r.height()));
            painter.drawRect(QRect(r.right() - width + 1, r.top(), width, r.height()));
        }
        return handled;
    }
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        if (ready) {
            Application().Dispatch([&] {
                grid_->UpdateScrollBars();
                grid_->Resize();
            });
        }
    }
    bool viewportEvent(QEvent* e) override {
        if (e->type() == QEvent::ToolTip && grid_->ShowHint) {
            const QPoint pos = static_cast<QHelpEvent*>(e)->pos();
            Application().Dispatch([&] {
                THintInfo info;
                if (!grid_->ActivateHint({pos.x(), pos.y()}, info)) {
                    QToolTip::hideText();
                }
            });
            return true;
        }
        return QAbstractScrollArea::viewportEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractScrollArea::focusOutEvent(e);
        Application().Dispatch([&] {
            grid_->CancelMode();
            if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
                grid_->TrackFocus();
            }
        });
    }
    void keyPressEvent(QKeyEvent* e) override {
        int key = ToVirtualKey(e->key());
        const TShiftState shift = ToShiftState(e->modifiers());
        if (key != 0) {
            Application().Dispatch([&] { grid_->KeyDown(key, shift); });
            if (key == 0) {
                return;
            }
        }
        const auto request = e->matches(QKeySequence::Copy)    ? std::optional(crCopy)
                             : e->matches(QKeySequence::Paste) ? std::optional(crPaste)
                             : e->matches(QKeySequence::Cut)   ? std::optional(crCut)
                                                               : std::nullopt;
        if (request) {
            Application().Dispatch([&] { grid_->SendClipboardRequest(*request); });
            return;
        }
        Type(e->text());
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        // Text composed by an input method (Chinese, say) arrives as typed characters.
        Type(e->commitString());
        e->accept();
    }
    // Hands typed text to the grid character by character.
    void Type(const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString one = text.mid(i, length);
            i += length - 1;
            if (!c.isPrint() && c != u'\b' && c != u'\r' && c != u'\x1b') {
                continue;
            }
            std::optional<std::string> ch = FromQString(one);
            if (!ch || ch->empty()) {
                continue; // a character code page 950 cannot hold is refused
            }
            Application().Dispatch([&] { grid_->KeyPress(*ch); });
        }
    }
    void focusInEvent(QFocusEvent* e) override {
        QAbstractScrollArea::focusInEvent(e);
        Application().Dispatch([&] { grid_->TrackFocus(); });
    }
    static TShiftState Shift(const QMouseEvent* e) { return MouseShiftState(*e); }
    static bool Button(const QMouseEvent* e, TMouseButton& button) {
        const auto known = MouseButtonOf(*e);
        if (known) {
            button = *known;
        }
        return known.has_value();
    }
    static int X(const QMouseEvent* e) { return static_cast<int>(e->position().x()); }
    static int Y(const QMouseEvent* e) { return static_cast<int>(e->position().y()); }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        TMouseButton button;
        if (Button(e, button)) {
            Application().Dispatch([&] { grid_->MouseDown(button, Shift(e), X(e), Y(e)); });
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        TMouseButton button;
        if (Button(e, button)) {
            Application().Dispatch([&] { grid_->MouseDown(button, Shift(e) | ssDouble, X(e), Y(e)); });
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Application().Dispatch([&] { grid_->MouseMove(Shift(e), X(e), Y(e)); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        TMouseButton button;
        if (Button(e, button)) {
            Application().Dispatch([&] { grid_->MouseUp(button, Shift(e), X(e), Y(e)); });
        }
    }
    void wheelEvent(QWheelEvent* e) override {
        const int steps = e->angleDelta().y() / 40;
        if (steps != 0) {
            Application().Dispatch([&] { grid_->SetTopRow(grid_->TopRow() - steps); });
        }
    }
    bool focusNextPrevChild(bool next) override {
        // With tabs on, Tab moves between cells instead of leaving the grid.
        if (grid_->Options() & goTabs) {
            return false;
        }
        return QAbstractScrollArea::focusNextPrevChild(next);
    }

private:
    TStringGrid* grid_;
};

} // namespace norvalt
