// The main of the test binaries that need widgets: one application object for
// the whole run, on Qt's offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <chrono>

#include "TestEnvironment.h"
#include "toolkit/Application.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        norvalt::test::SetVariable("QT_QPA_PLATFORM", "offscreen");
    }
    // The windows' journals go into a folder of the run's own (in memory
    // where the system has such a folder), never into the user's.
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path state =
        (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
        ("norvalt-test-state-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    norvalt::test::UseStateFolder(state);
    testing::InitGoogleTest(&argc, argv);
    norvalt::TApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
    return result;
}
