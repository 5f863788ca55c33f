/*
 * Fixed dialog caption and program title, each built once on first use and returned by reference.
 */
#include "toolkit/Dialogs.h"

namespace norvalt {

const std::string& IDialogs::ConfirmCaption() {
    static const std::string caption = "Confirm";
    return caption;
}

const std::string& IDialogs::ProgramTitle() {
    static const std::string title = "Norvalt";
    return title;
}

} // namespace norvalt
