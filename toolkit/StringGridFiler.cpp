// The string grid's entries in the component stream.
#include "toolkit/ComponentStream.h"
#include "toolkit/StringGrid.h"

namespace norvalt {
namespace {

// Counts beyond this are no window's design; refusing them keeps a damaged
// stream from sizing the cell store without bound.
constexpr std::int32_t kMaxStreamCount = 65535;

// Reads a count and throws EReadError::InvalidValue for a negative value or one above
// kMaxStreamCount, so the count setters below never see it; 0 and 65535 both pass.
std::int32_t ReadCount(TReader& r) {
    const std::int32_t count = r.ReadInt32();
    if (count < 0 || count > kMaxStreamCount) {
        throw EReadError::InvalidValue();
    }
    return count;
}

} // namespace

void TStringGrid::PublishProperties(TFiler& filer) {
    TControl::PublishProperties(filer);
    // ColCount and RowCount always go into the stream, because the last argument is true, and
    // reading them goes through ReadCount; FixedColor below is written only when it differs from
    // clBtnFace.
    filer.DefineProperty(
        "ColCount", [this](TReader& r) { SetColCount(ReadCount(r)); },
        [this](TWriter& w) { w.WriteInteger(ColCount()); }, true);
    filer.DefineProperty(
        "RowCount", [this](TReader& r) { SetRowCount(ReadCount(r)); },
        [this](TWriter& w) { w.WriteInteger(RowCount()); }, true);
    filer.Integer(
        "FixedCols", [this] { return fixedCols_; }, [this](int v) { SetFixedCols(v); });
    filer.Integer(
        "FixedRows", [this] { return fixedRows_; }, [this](int v) { SetFixedRows(v); });
    filer.Integer(
        "DefaultColWidth", [this] { return defaultColWidth_; }, [this](int v) { SetDefaultColWidth(v); });
    filer.Integer(
        "DefaultRowHeight", [this] { return defaultRowHeight_; }, [this](int v) { SetDefaultRowHeight(v); });
    filer.Integer(
        "GridLineWidth", [this] { return gridLineWidth_; }, [this](int v) { SetGridLineWidth(v); });
    // A read value keeps only the bits up to goThumbTracking: (1u << 14 << 1) - 1 is 0x7FFF, so
    // any higher bit in the stream is dropped before SetOptions sees it.
    filer.Integer(
        "Options", [this] { return static_cast<std::int32_t>(options_); },
        [this](std::int32_t v) { SetOptions(static_cast<TGridOptions>(v) & ((goThumbTracking << 1) - 1)); });
    filer.Integer(
        "Ctl3D", [this] { return ctl3D_ ? 1 : 0; }, [this](int v) { SetCtl3D(v != 0); });
    filer.DefineProperty(
        "FixedColor", [this](TReader& r) { SetFixedColor(static_cast<TColor>(r.ReadInt32())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(fixedColor_)); },
        fixedColor_ != clBtnFace);
}

void TStringGrid::DefineProperties(TFiler& filer) {
    TControl::DefineProperties(filer);
    // The widths are written only when some stored width differs from the default, so an empty
    // colWidths_ writes nothing.
    bool ownWidths = false;
    for (const int width : colWidths_) {
        ownWidths = ownWidths || width != defaultColWidth_;
    }
    filer.DefineProperty(
        "ColWidths",
        [this](TReader& r) {
            r.ReadListBegin();
            // Each list entry sets the next column's width, starting at column 0, until the list
            // ends.
            for (int col = 0; !r.EndOfList(); ++col) {
                SetColWidths(col, r.ReadInt32());
            }
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            // Every column is written, including those that have the default width.
            for (int col = 0; col < ColCount(); ++col) {
                w.WriteInteger(ColWidths(col));
            }
            w.WriteListEnd();
        },
        ownWidths);
    // Heights are written whenever rowHeights_ holds entries, since that vector is empty only
    // while every row has the default height.
    filer.DefineProperty(
        "RowHeights",
        [this](TReader& r) {
            r.ReadListBegin();
            for (int row = 0; !r.EndOfList(); ++row) {
                SetRowHeights(row, r.ReadInt32());
            }
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (int row = 0; row < RowCount(); ++row) {
                w.WriteInteger(RowHeights(row));
            }
            w.WriteListEnd();
        },
        !rowHeights_.empty());
}

} // namespace norvalt
