#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"

namespace norvalt::test {

// A test of reading and writing files, in a temporary folder of its own.
class TempDir : public testing::Test {
protected:
    static std::string Read(const std::filesystem::path& p) { return TempFolder::Read(p); }
    TempFolder folder;
    const std::filesystem::path& dir = folder.Dir();
};

} // namespace norvalt::test
