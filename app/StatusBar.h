#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Label.h"
#include "toolkit/Panel.h"

namespace norvalt {

// The bar at the window's foot: fixed fields at its left, each a framed box
// of its own width, and a message area filling the rest. Whoever has news for
// the user posts it to the message area; it stays until the next message.
class TStatusBar {
public:
    explicit TStatusBar(TWinControl& parent);

    TPanel Bar;
    TLabel Message;

    // Adds a field after the ones added before; returns its index.
    int AddField(int width);
    void SetField(int index, const std::string& text, const std::string& hint = {});
    const std::string& FieldText(int index) const;
    const std::string& FieldHint(int index) const;

    void ShowMessage(const std::string& text);
    const std::string& MessageText() const { return Message.Caption(); }

    static constexpr int kHeight = 24;

private:
    struct Field {
        std::unique_ptr<TPanel> box;
        std::string hint;
    };
    std::vector<Field> fields_;
};

} // namespace norvalt
