/*
 * Implements IDialogs with Qt message boxes, a list dialog and file dialogs, each parented to the
 * active window and run modally through exec. Texts come in as CP950 and pass through ToQString;
 * BoxText also turns CR LF into LF. Every message box runs through ExecShowingCaption, which
 * widens the box so its caption fits the title bar. The Qt result is mapped back to a toolkit
 * modal result, a button or item index, or an optional path, and a cancelled or escaped box maps
 * to the refusing or safe answer.
 */
#include "toolkit/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

#include "toolkit/QtBridge.h"

namespace norvalt {
namespace {

// Parent of every box and dialog here, so it opens over the window in use; when no window of the
// program is active this is null and the box opens as a top-level window.
QWidget* DialogParent() {
    return QApplication::activeWindow();
}

// Texts use CR LF between lines; Qt's boxes want LF.
QString BoxText(const std::string& text) {
    QString s = ToQString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// A box sizes itself to its contents, so a short text under a long caption
// would have its caption cut in the title bar: the width of the caption plus
// the title bar's own icon and buttons keeps the caption whole.
int CaptionWidth(const QString& caption) {
    // The font is the one Qt uses for MDI subwindow title bars. For a caption whose text is 300
    // pixels wide this gives 440, the least width the box may take.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    return metrics.horizontalAdvance(caption) + 140;
}

int ExecShowingCaption(QMessageBox& box) {
    // The spacer has zero height and spans every column of a new last row, so it forces a minimum
    // width without adding height; the layout owns it. A box whose layout is not a grid is shown
    // unwidened.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(
            new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box.exec();
}

// The most items the choice's list shows without scrolling.
constexpr int kChoiceRowsShown = 10;

} // namespace

TModalResult QtDialogs::MessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), BoxText(text),
                    buttons == TMsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                     : QMessageBox::Ok,
                    DialogParent());
    box.setEscapeButton(buttons == TMsgButtons::OkCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    // exec gives the standard button that closed the box, and Esc gives the escape button; so Esc
    // on an Ok-only box still yields mrOk, and only Cancel or Esc on an OkCancel box yields
    // mrCancel.
    return ExecShowingCaption(box) == QMessageBox::Ok ? mrOk : mrCancel;
}

int QtDialogs::Ask(const std::string& text, const std::string& caption, const std::vector<std::string>& buttons,
                   int safeIndex) {
    QMessageBox box(QMessageBox::Question, ToQString(caption), BoxText(text), QMessageBox::NoButton,
                    DialogParent());
    std::vector<QPushButton*> pushes;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The buttons stand in the order given: one role for all of them, so
        // that the style does not sort them.
        pushes.push_back(box.addButton(ToQString(buttons[i]), QMessageBox::ActionRole));
    }
    // safeIndex must index buttons: at throws std::out_of_range otherwise, before the box is
    // shown.
    QPushButton* safe = pushes.at(static_cast<std::size_t>(safeIndex));
    // Enter and Esc both press the safe button.
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    ExecShowingCaption(box);
    // For custom buttons exec's value names no button, so clickedButton is matched instead; with
    // buttons {"Save", "Discard", "Cancel"}, clicking Discard returns 1.
    for (std::size_t i = 0; i < pushes.size(); ++i) {
        if (box.clickedButton() == pushes[i]) {
            return static_cast<int>(i);
        }
    }
    // Reached only when clickedButton matches none of the added buttons.
    return safeIndex;
}

std::optional<int> QtDialogs::ChooseItem(const std::string& text, const std::string& caption,
                                         const std::vector<std::string>& items, int initial) {
    QDialog dialog(DialogParent());
    dialog.setWindowTitle(ToQString(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(BoxText(text));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(label);
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& item : items) {
        list->addItem(ToQString(item));
    }
    // An initial index outside the items leaves no row current, so OK starts disabled until the
    // user picks one.
    if (initial >= 0 && initial < list->count()) {
        list->setCurrentRow(initial);
    }
    // Tall enough for its items up to a limit, wide enough for the longest.
    const int shown = std::clamp(list->count(), 3, kChoiceRowsShown);
    // An empty list has no row to measure, so the font's line height stands in.
    const int rowHeight = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    list->setFixedHeight(rowHeight * shown + 2 * list->frameWidth());
    // Wide enough for the widest item plus both frame edges and 24 pixels, but never under 240.
    list->setMinimumWidth(std::max(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 24, 240));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    // OK stays enabled only while a row is current, kept in step by the currentRowChanged
    // connection below.
    ok->setEnabled(list->currentRow() >= 0);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(CaptionWidth(dialog.windowTitle()));
    QObject::connect(list, &QListWidget::currentRowChanged, ok, [ok](int row) { ok->setEnabled(row >= 0); });
    // A double-click accepts at once with the clicked item current.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    list->setFocus();
    // Cancel, Esc or closing the window gives nothing, as does an accept with no current row.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) {
        return std::nullopt;
    }
    return list->currentRow();
}

TModalResult QtDialogs::ShowConfirmation(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, ToQString(caption), BoxText(text),
                    QMessageBox::Yes | QMessageBox::No, DialogParent());
    // Esc and closing the box both answer No.
    box.setEscapeButton(QMessageBox::No);
    return ExecShowingCaption(box) == QMessageBox::Yes ? mrYes : mrNo;
}

bool QtDialogs::ShowPlainMessage(const std::string& text, const std::string& caption,
                                 const std::string& stopCaption) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), BoxText(text), QMessageBox::Ok, DialogParent());
    QCheckBox* stop = nullptr;
    // The stop box appears only for a non-empty stopCaption; the message box takes ownership of
    // it.
    if (!stopCaption.empty()) {
        stop = new QCheckBox(ToQString(stopCaption));
        box.setCheckBox(stop);
    }
    ExecShowingCaption(box);
    // True only when the box was ticked as the box closed; without a stop box, always false.
    return stop && stop->isChecked();
}

void QtDialogs::ShowErrorBox(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Critical, ToQString(caption), BoxText(text), QMessageBox::Ok,
                    DialogParent());
    ExecShowingCaption(box);
}

bool QtDialogs::ShowCopyableMessage(const std::string& text, const std::string& caption,
                                    const std::string& copyCaption) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), BoxText(text), QMessageBox::Ok, DialogParent());
    QPushButton* copy = box.addButton(ToQString(copyCaption), QMessageBox::ActionRole);
    // Enter and Esc press OK, so only an explicit click on the copy button returns true.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    ExecShowingCaption(box);
    return box.clickedButton() == copy;
}

std::optional<std::filesystem::path> QtDialogs::OpenFile() {
    const QString file = QFileDialog::getOpenFileName(DialogParent());
    // The file dialog returns an empty string when cancelled.
    if (file.isEmpty()) {
        return std::nullopt;
    }
    // The path is built from UTF-16, so names holding characters CP950 cannot hold survive.
    return std::filesystem::path(file.toStdU16String());
}

std::optional<std::filesystem::path> QtDialogs::SaveFile(const std::filesystem::path& initialFolder,
                                                         const std::string& proposedName) {
    QString start = ToQString(proposedName);
    // With no folder the proposed name alone is the start, resolved by the dialog; with folder
    // C:/data and name report.txt the dialog starts on C:/data/report.txt.
    if (!initialFolder.empty()) {
        start = QDir(QString::fromStdU16String(initialFolder.u16string())).filePath(start);
    }
    const QString file = QFileDialog::getSaveFileName(DialogParent(), QString(), start);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(file.toStdU16String());
}

} // namespace norvalt
