/*
 * Reads and writes a window's component stream. The stream opens with a signature, then holds each
 * control as its Name followed by its entries, and closes with an end of list. A control's entries
 * are name and value pairs closed by their own end of list. They come from a TFiler filled by the
 * control's PublishProperties and then DefineProperties, so reading and writing use the same table
 * of read and write functions.
 */
#include "toolkit/ComponentStream.h"

#include "toolkit/Control.h"

namespace norvalt {
namespace {

TFiler EntriesOf(TControl& control) {
    TFiler filer;
    control.PublishProperties(filer);
    control.DefineProperties(filer);
    return filer;
}

} // namespace

void ReadProperties(TReader& reader, TControl& control) {
    // Each entry name in the stream must be one of the control's; an entry with no read function
    // counts as unknown.
    const TFiler filer = EntriesOf(control);
    while (!reader.EndOfList()) {
        const std::string name = reader.ReadString();
        const TFiler::Entry* entry = filer.Find(name);
        if (!entry || !entry->read) {
            throw EReadError::UnknownProperty(name);
        }
        entry->read(reader);
    }
    reader.ReadListEnd();
}

void WriteProperties(TWriter& writer, TControl& control) {
    const TFiler filer = EntriesOf(control);
    // Only entries that report data are written: Align when not alNone, Color once set, and the
    // font when it is the control's own.
    for (const TFiler::Entry& entry : filer.Entries()) {
        if (entry.hasData && entry.write) {
            writer.WriteString(entry.name);
            entry.write(writer);
        }
    }
    writer.WriteListEnd();
}

void ReadComponents(std::string_view stream, const std::vector<TControl*>& components) {
    TReader reader(stream);
    reader.ReadSignature();
    std::vector<TControl*> read;
    while (!reader.EndOfList()) {
        const std::string name = reader.ReadString();
        TControl* control = nullptr;
        // There is no early exit, so when several controls share a name the last one in the list
        // is read into.
        for (TControl* c : components) {
            if (c->Name == name) {
                control = c;
            }
        }
        if (!control) {
            throw EReadError("Component " + name + " does not exist");
        }
        ReadProperties(reader, *control);
        read.push_back(control);
    }
    reader.ReadListEnd();
    // Loaded runs only after the whole stream was read, so a failure partway leaves every control
    // without its Loaded call.
    for (TControl* control : read) {
        control->Loaded();
    }
}

std::string WriteComponents(const std::vector<TControl*>& components) {
    TWriter writer;
    writer.WriteSignature();
    for (TControl* control : components) {
        writer.WriteString(control->Name);
        WriteProperties(writer, *control);
    }
    writer.WriteListEnd();
    return writer.Bytes();
}

void PublishFont(TFiler& filer, const std::string& prefix, TFont& font, bool hasData) {
    filer.DefineProperty(
        prefix + ".Color", [&font](TReader& r) { font.SetColor(static_cast<TColor>(r.ReadInt32())); },
        [&font](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(font.Color())); }, hasData);
    filer.DefineProperty(
        prefix + ".Height", [&font](TReader& r) { font.SetHeight(r.ReadInt32()); },
        [&font](TWriter& w) { w.WriteInteger(font.Height()); }, hasData);
    filer.DefineProperty(
        prefix + ".Name", [&font](TReader& r) { font.SetName(r.ReadString()); },
        [&font](TWriter& w) { w.WriteString(font.Name()); }, hasData);
    filer.DefineProperty(
        prefix + ".Pitch",
        [&font](TReader& r) {
            const std::int32_t pitch = r.ReadInt32();
            // The pitch must lie from fpDefault to fpFixed; any other number fails the read.
            if (pitch < fpDefault || pitch > fpFixed) {
                throw EReadError::InvalidValue();
            }
            font.SetPitch(static_cast<TFontPitch>(pitch));
        },
        [&font](TWriter& w) { w.WriteInteger(font.Pitch()); }, hasData);
    filer.DefineProperty(
        prefix + ".Style",
        [&font](TReader& r) {
            // Unknown style bits are dropped rather than refused: only bold, italic, underline and
            // strike-out are kept.
            font.SetStyle(static_cast<TFontStyles>(r.ReadInt32()) &
                          (fsBold | fsItalic | fsUnderline | fsStrikeOut));
        },
        [&font](TWriter& w) { w.WriteInteger(font.Style()); }, hasData);
}

void TControl::PublishProperties(TFiler& filer) {
    // Bounds entries go through the setters and so through SetBounds, which clamps whatever the
    // stream gives.
    filer.Integer(
        "Left", [this] { return Left(); }, [this](int v) { SetLeft(v); });
    filer.Integer(
        "Top", [this] { return Top(); }, [this](int v) { SetTop(v); });
    filer.Integer(
        "Width", [this] { return Width(); }, [this](int v) { SetWidth(v); });
    filer.Integer(
        "Height", [this] { return Height(); }, [this](int v) { SetHeight(v); });
    filer.DefineProperty(
        "Align",
        [this](TReader& r) {
            const std::int32_t align = r.ReadInt32();
            if (align < alNone || align > alClient) {
                throw EReadError::InvalidValue();
            }
            SetAlign(static_cast<TAlign>(align));
        },
        [this](TWriter& w) { w.WriteInteger(align_); }, align_ != alNone);
    filer.DefineProperty(
        "Color", [this](TReader& r) { SetColor(static_cast<TColor>(r.ReadInt32())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(color_)); }, colorSet_);
    // The font's entries carry data only when the control no longer follows its parent's font.
    PublishFont(filer, "Font", font_, !parentFont_);
}

} // namespace norvalt
