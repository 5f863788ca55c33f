/*
 * Reports the fields an export would write differently from the file that was imported.
 * RoundTripBoxText builds a short message that lists up to kRoundTripBoxLines field differences
 * after a line of counts, and RoundTripListText builds a tab-separated list of every kept
 * difference. ShowRoundTripDifferences shows the message and may copy the list. When the import
 * kept fewer records than differ, it first reads the file again with a TRoundTrip sized for all of
 * them.
 */
#include "app/RoundTripReport.h"

#include "media/Messages.h"
#include "media/RecordLoader.h"
#include "media/RecordLayout.h"
#include "media/RoundTrip.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/BusyCursor.h"
#include "toolkit/Dialogs.h"

namespace norvalt {

using namespace literals;

namespace {

// A field's name: its heading, or its byte positions for the filler.
std::string FieldName(const TLayoutField& f) {
    if (!f.heading.empty()) {
        return f.heading;
    }
    // A filler without a heading is named by its inclusive byte range: start 10 and width 4 give
    // 10 to 13.
    return u8"第 "_b5 + std::to_string(f.start) + u8" 至 "_b5 + std::to_string(f.start + f.width - 1) +
           u8" 位元組"_b5;
}

std::string Written(const TFieldDifference& d) {
    // An empty writtenBytes stands for a field the export cannot write, and is shown with a fixed
    // text in place of quoted bytes.
    return d.writtenBytes.empty() ? u8"（無法寫出）"_b5 : messages::Quoted(d.writtenBytes);
}

} // namespace

std::string RoundTripBoxText(const TRoundTrip& roundTrip) {
    std::string text = u8"匯入的 "_b5 + std::to_string(roundTrip.ComparedRecords()) + u8" 筆資料中，有 "_b5 +
                       std::to_string(roundTrip.DifferingRecords()) +
                       u8" 筆匯出時不會照檔案原樣寫回，匯出檔案會改變下列欄位：\r\n"_b5;
    std::size_t listed = 0;
    std::size_t total = 0;
    for (const TRecordDifference& record : roundTrip.Kept()) {
        for (const TFieldDifference& d : record.fields) {
            ++total;
            // Past the message's limit, differences are still counted in total, so the closing
            // line can tell that some are not listed.
            if (listed == kRoundTripBoxLines) {
                continue;
            }
            ++listed;
            text += u8"第 "_b5 + std::to_string(record.lineNumber) + u8" 行 "_b5 + FieldName(*d.field) +
                    u8"：檔案"_b5 + messages::Quoted(d.fileBytes) + u8"，匯出"_b5 + Written(d) + "\r\n";
        }
    }
    // Differing records the import did not keep have no listed fields, and they too call for the
    // closing line.
    const std::size_t unkept = roundTrip.DifferingRecords() - roundTrip.Kept().size();
    if (listed < total || unkept > 0) {
        text += u8"……其餘未列出；按「複製完整清單」可將全部差異複製到剪貼簿。\r\n"_b5;
    }
    return text;
}

std::string RoundTripListText(const TRoundTrip& roundTrip) {
    std::string text = u8"行\t欄位\t檔案內容\t匯出內容\r\n"_b5;
    for (const TRecordDifference& record : roundTrip.Kept()) {
        for (const TFieldDifference& d : record.fields) {
            text += std::to_string(record.lineNumber) + "\t" + FieldName(*d.field) + "\t" +
                    messages::Quoted(d.fileBytes) + "\t" + Written(d) + "\r\n";
        }
    }
    const std::size_t unkept = roundTrip.DifferingRecords() - roundTrip.Kept().size();
    if (unkept > 0) {
        text += u8"（另有 "_b5 + std::to_string(unkept) + u8" 筆不同的資料未列出）\r\n"_b5;
    }
    return text;
}

void ShowRoundTripDifferences(const TRoundTrip& roundTrip, TRecordType type, const std::filesystem::path& file) {
    if (roundTrip.DifferingRecords() == 0) {
        return;
    }
    // Nothing is copied when the dialog returns false.
    if (!Application().Dialogs().ShowMessageOfferingCopy(RoundTripBoxText(roundTrip), u8"複製完整清單"_b5)) {
        return;
    }
    // Every differing record was kept, so the list is complete without reading the file again.
    if (roundTrip.Kept().size() == roundTrip.DifferingRecords()) {
        Application().SetClipboardText(RoundTripListText(roundTrip));
        return;
    }
    // The records are not needed again, only what the export would change.
    class NoRecords final : public TRecordSink {
    public:
        void WrongLength(std::size_t, std::string_view) override {}
        void Refused(std::size_t, const std::string&) override {}
        void Record(std::size_t, std::span<const std::string_view>) override {}
    } none;
    TBusyCursor busy;
    // Sized to keep every differing record, so this second pass can list all of them.
    TRoundTrip every(roundTrip.Layout(), roundTrip.DifferingRecords());
    std::optional<TFileFailure> readFailure;
    LoadRecordFile(type, file, none, readFailure, &every);
    // A file that changed or went away since the import gives what the
    // import kept, which says how many it leaves out.
    const bool same = !readFailure && every.DifferingRecords() == roundTrip.DifferingRecords() &&
                      every.Kept().size() == every.DifferingRecords();
    Application().SetClipboardText(RoundTripListText(same ? every : roundTrip));
}

} // namespace norvalt
