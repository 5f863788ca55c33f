#include "toolkit/LongAction.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QProgressDialog>

#include "toolkit/QtBridge.h"

namespace norvalt {

namespace {
// The progress bar counts in thousandths, so a total past the range of int
// still fits.
constexpr int kScale = 1000;
// How often the progress window lets the event loop run (for the cancel
// button and repainting), in milliseconds.
constexpr qint64 kEventInterval = 50;
} // namespace

struct TLongAction::Impl {
    std::string caption;
    std::int64_t total = 0;
    qint64 showAfter = 0;
    QElapsedTimer clock;
    qint64 lastEvents = 0;
    std::unique_ptr<QProgressDialog> dialog;
};

TLongAction::TLongAction(std::string caption, std::int64_t total, std::chrono::milliseconds showAfter)
    : impl_(std::make_unique<Impl>()) {
    impl_->caption = std::move(caption);
    impl_->total = total;
    impl_->showAfter = showAfter.count();
    impl_->clock.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TLongAction::~TLongAction() {
    impl_->dialog.reset();
    QApplication::restoreOverrideCursor();
}

bool TLongAction::ProgressShown() const {
    return impl_->dialog != nullptr;
}

bool TLongAction::Look(std::int64_t done) {
    if (cancelled_) return false;
    Impl& d = *impl_;
    const qint64 now = d.clock.elapsed();
    if (!d.dialog) {
        if (now < d.showAfter) return true;
        d.dialog = std::make_unique<QProgressDialog>(ToQString(d.caption), QString::fromUtf8("取消"), 0,
                                                     kScale, QApplication::activeWindow());
        d.dialog->setWindowTitle(QStringLiteral("Norvalt"));
        d.dialog->setWindowModality(Qt::ApplicationModal);
        d.dialog->setMinimumDuration(0);
        d.dialog->setAutoClose(false);
        d.dialog->setAutoReset(false);
        // The dialog's own cursor is the arrow, so that the cancel button
        // looks clickable under the program's wait cursor.
        d.dialog->setCursor(Qt::ArrowCursor);
        d.dialog->show();
        d.lastEvents = -kEventInterval;
    }
    if (now - d.lastEvents >= kEventInterval) {
        d.lastEvents = now;
        const std::int64_t total = d.total > 0 ? d.total : 1;
        const std::int64_t clamped = done < 0 ? 0 : (done > total ? total : done);
        d.dialog->setValue(static_cast<int>(clamped * kScale / total));
        QApplication::processEvents();
    }
    if (d.dialog->wasCanceled()) cancelled_ = true;
    return !cancelled_;
}

} // namespace norvalt
