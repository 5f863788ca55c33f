#include "app/CheckAll.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "app/CheckAllWindow.h"
#include "entry/GridRows.h"
#include "text/Literal.h"
#include "toolkit/LongAction.h"
#include "validation/RecordSweep.h"

namespace norvalt {

using namespace literals;

namespace {

constexpr int kButtonWidth = 93;
constexpr int kGap = 8;
// The most cells of a row the check reads.
constexpr int kMaxColumns = 64;

// Distinct texts by text, found by a view of one.
struct TTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

TRecordType PageRecordType(int page) {
    return RecordTypeOfPage(page).value_or(TRecordType::Tran01);
}

// Places a button after the buttons of a bar; what stood after them moves
// along to make room.
void PlaceAfterButtons(TPanel& bar, TButton& button) {
    int right = 0;
    int top = 6;
    int height = 33;
    TFont font = button.Font();
    for (TControl* c : bar.Controls()) {
        if (c != &button && dynamic_cast<TButton*>(c)) {
            if (c->Left() + c->Width() > right) {
                right = c->Left() + c->Width();
                top = c->Top();
                height = c->Height();
                font = c->Font();
            }
        }
    }
    for (TControl* c : bar.Controls()) {
        if (c != &button && !dynamic_cast<TButton*>(c) && c->Left() >= right) {
            c->SetLeft(c->Left() + kButtonWidth + kGap);
        }
    }
    button.Font().Assign(font);
    button.SetBounds(right + kGap, top, kButtonWidth, height);
}

} // namespace

TCheckAll::TCheckAll(TStringGrid& grid, const std::array<TPanel*, 3>& bottomBars, std::function<int()> activePage,
                     std::function<void(int row)> loadRow)
    : grid_(grid), activePage_(std::move(activePage)), loadRow_(std::move(loadRow)) {
    for (std::size_t p = 0; p < bottomBars.size(); ++p) {
        buttons_[p] = std::make_unique<TButton>(bottomBars[p]);
        buttons_[p]->Name = "CheckAllBtn" + std::to_string(p);
        buttons_[p]->SetCaption(u8"全部檢查"_b5);
        PlaceAfterButtons(*bottomBars[p], *buttons_[p]);
        buttons_[p]->OnClick = [this] { Run(); };
    }
}

TCheckAll::~TCheckAll() = default;

std::uint64_t TCheckAll::Fingerprint(int row) const {
    // The row's bytes, and where its cells divide them.
    std::uint64_t h = std::hash<std::string_view>()(grid_.Store().RowBytes(row));
    std::string_view cells[64];
    const std::size_t count = grid_.RowCellViews(
        row, std::span<std::string_view>(cells, std::min<std::size_t>(64, static_cast<std::size_t>(grid_.ColCount()))));
    for (std::size_t c = 0; c < count; ++c) {
        h = h * 1099511628211ull + cells[c].size() + 1;
    }
    return h;
}

void TCheckAll::Run() {
    const int page = activePage_();
    const TRecordType type = PageRecordType(page);
    const int lastRecord = std::max(grid_.RowCount() - 2, 0);
    const TGridRows rows(grid_);
    const int columns = std::min(kMaxColumns, grid_.ColCount());
    // The records are checked in parts of kPartRows rows on every core, the
    // parts' findings joined in row order afterwards. Each part keeps its own
    // distinct texts.
    struct TPart {
        std::vector<TMessage> messages; // text: into the part's texts
        std::vector<std::string> texts;
        std::vector<TFailedRow> failedRows;
    };
    constexpr int kPartRows = 4096;
    std::vector<TPart> parts(PartCount(lastRecord, kPartRows));
    auto checkPart = [&](std::size_t p, TRecordSweep& partSweep, int first, int last,
                         const std::function<bool(int row)>& goOn) {
        std::string_view cells[kMaxColumns];
        const std::span<std::string_view> row(cells, static_cast<std::size_t>(std::max(columns, 0)));
        TPart& part = parts[p];
        std::unordered_map<std::string, std::uint32_t, TTextHash, std::equal_to<>> textIndex;
        for (int r = first; r <= last; ++r) {
            if (!goOn(r)) {
                return;
            }
            const std::size_t count = grid_.RowCellViews(r, row);
            const std::size_t failed = partSweep.CheckNext(row.first(count), [&](std::string_view line) {
                auto it = textIndex.find(line);
                if (it == textIndex.end()) {
                    it = textIndex.emplace(std::string(line), static_cast<std::uint32_t>(part.texts.size()))
                             .first;
                    part.texts.emplace_back(line);
                }
                part.messages.push_back({r, it->second});
            });
            if (failed > 0) {
                // The codes that name the record, kept as they were checked.
                std::array<std::string, 2> names;
                if (type == TRecordType::Tran11) {
                    names = {std::string(cells[0]), std::string(cells[1])};
                } else {
                    names[0] = std::string(count > 2 ? cells[2] : std::string_view());
                }
                part.failedRows.push_back({r, Fingerprint(r), std::move(names)});
            }
        }
    };
    {
        TLongAction action(u8"全部檢查中…"_b5, lastRecord);
        // This thread alone speaks to the progress window: how far the check
        // has got is told by the part it is on.
        const bool finished =
            CheckInParts(type, rows, lastRecord, kPartRows, checkPart, [&](int r) { return action.Step(r); });
        if (!finished || action.Cancelled()) {
            return; // cancelled: the marks and the window stay as they were
        }
    }
    // The parts' findings in row order, each distinct text numbered where it
    // first shows.
    std::vector<TFailedRow> failedRows;
    std::vector<TMessage> messages;
    std::vector<std::string> texts;
    std::unordered_map<std::string_view, std::uint32_t> textIndex;
    std::size_t messageCount = 0;
    std::size_t failedCount = 0;
    for (const TPart& part : parts) {
        messageCount += part.messages.size();
        failedCount += part.failedRows.size();
    }
    messages.reserve(messageCount);
    failedRows.reserve(failedCount);
    for (TPart& part : parts) {
        std::vector<std::uint32_t> global(part.texts.size());
        for (std::size_t i = 0; i < part.texts.size(); ++i) {
            auto it = textIndex.find(part.texts[i]);
            if (it == textIndex.end()) {
                it = textIndex.emplace(part.texts[i], static_cast<std::uint32_t>(texts.size())).first;
                texts.push_back(part.texts[i]);
            }
            global[i] = it->second;
        }
        // Numbered in the order of first use, as one pass through the rows would.
        for (const TMessage& m : part.messages) {
            messages.push_back({m.row, global[m.text]});
        }
        for (TFailedRow& f : part.failedRows) {
            failedRows.push_back(std::move(f));
        }
    }
    checked_ = lastRecord;
    type_ = type;
    failedRows_ = std::move(failedRows);
    messages_ = std::move(messages);
    texts_ = std::move(texts);
    rowCount_ = grid_.RowCount();
    current_ = true;
    grid_.Invalidate();
    ShowWindow();
}

void TCheckAll::RecordsChanged() {
    if (!current_) {
        return;
    }
    current_ = false;
    grid_.Invalidate();
    if (window_) {
        window_->SetNote(u8"表格資料已變更，訊息所列的列可能已不是原來的資料；請重新按「全部檢查」。"_b5);
    }
}

const TCheckAll::TFailedRow* TCheckAll::FailedRow(int row) const {
    const auto it = std::lower_bound(failedRows_.begin(), failedRows_.end(), row,
                                     [](const TFailedRow& f, int r) { return f.row < r; });
    return it != failedRows_.end() && it->row == row ? &*it : nullptr;
}

bool TCheckAll::IsFailed(int row) const {
    // A change that did not say so still takes the marks off the rows it
    // touched: a row is marked only while it holds the texts it was checked
    // with, in a grid of as many rows.
    if (!current_ || failedRows_.empty() || grid_.RowCount() != rowCount_) {
        return false;
    }
    const TFailedRow* failed = FailedRow(row);
    return failed && failed->fingerprint == Fingerprint(row);
}

std::string TCheckAll::MessageLine(int index) const {
    const TMessage& m = messages_[static_cast<std::size_t>(index)];
    const TFailedRow* failed = FailedRow(m.row);
    std::string names;
    if (failed && type_ == TRecordType::Tran11) {
        names = u8"證券商代號 "_b5 + failed->names[0] + u8"　債券代號 "_b5 + failed->names[1];
    } else if (failed) {
        names = u8"成交序號 "_b5 + failed->names[0];
    }
    return u8"第 "_b5 + std::to_string(m.row) + u8" 列　"_b5 + names + u8"：　"_b5 + texts_[m.text];
}

void TCheckAll::ShowWindow() {
    if (!window_) {
        window_ = std::make_unique<TCheckAllWindow>();
        window_->OnLineChosen = [this](int line) { Choose(line); };
    }
    std::string summary;
    if (checked_ == 0) {
        summary = u8"表格中沒有資料可檢查。"_b5;
    } else if (failedRows_.empty()) {
        summary = u8"共檢查 "_b5 + std::to_string(checked_) + u8" 筆資料，全部通過檢查。"_b5;
    } else {
        summary = u8"共檢查 "_b5 + std::to_string(checked_) + u8" 筆資料，其中 "_b5 +
                  std::to_string(failedRows_.size()) + u8" 筆未通過檢查，共 "_b5 +
                  std::to_string(messages_.size()) + u8" 則訊息。"_b5;
    }
    window_->ShowResult(summary, static_cast<int>(messages_.size()), [this](int i) { return MessageLine(i); });
    window_->Show();
}

void TCheckAll::Choose(int line) {
    if (line < 0 || line >= static_cast<int>(messages_.size())) {
        return;
    }
    const int row = messages_[static_cast<std::size_t>(line)].row;
    // A row that is no longer a record row (the records changed since) is
    // not loaded.
    if (row < 1 || row > grid_.RowCount() - 2) {
        return;
    }
    loadRow_(row);
}

} // namespace norvalt
