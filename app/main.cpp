#include <filesystem>
#include <vector>

#include "app/Form1.h"
#include "text/CommandLine.h"
#include "text/PathUtf8.h"
#include "toolkit/Application.h"

int main(int argc, char** argv) {
    norvalt::TApplication app(argc, argv);
    norvalt::TForm1 form;
    // On a screen smaller than the window's design, the window takes what the
    // screen offers; the pages scroll to what it cannot show.
    form.FitInto(form.WorkArea());
    form.Show();
    // A window before this one that did not end normally left its records
    // in its journal: the user is asked first whether to put them back.
    // A window closed before these posted calls run (the system may close it
    // at once) neither asks nor imports: nothing would be left to show it.
    norvalt::Application().Post([&form] {
        if (form.Visible()) {
            form.OfferRecovery();
        }
    });
    // `norvalt FILE` imports the file as soon as the window shows, as the
    // active page's 匯入檔案 would with the file chosen in its dialog.
    std::vector<std::filesystem::path> files;
    for (const std::string& arg : norvalt::CommandLineUtf8(argc, argv)) {
        files.push_back(norvalt::Utf8ToPath(arg));
    }
    if (!files.empty()) {
        norvalt::Application().Post([&form, files] {
            if (form.Visible()) {
                form.OpenFiles(files);
            }
        });
    }
    return app.Run();
}
