/*
 * Checks that the loader wrapper finds symbols only by their exact spelling in a real built
 * library, and that a text file, a directory, an absent path and a null handle each yield null.
 */
#include "plugins/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "FileBytes.h"
#include "TempDir.h"

namespace {

const std::string kBuilt = std::string(VELKORAN_TEST_PLUGIN_DIR) + "/";

TEST(DynamicLibrary, FindsExportedEntryPointsByExactName) {
    TempDir dir;
    const std::string path = dir.File("PLUGIN3.DLL");
    std::filesystem::copy_file(kBuilt + "PLUGIN3.DLL", path);
    dynlib::Handle library = dynlib::Open(path);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dynlib::Symbol(library, "_DoClose"), nullptr);
    // Three near misses of `_DoClose`: another entry point's name, another case, and no leading
    // underscore.
    EXPECT_EQ(dynlib::Symbol(library, "_DoCreate"), nullptr);
    EXPECT_EQ(dynlib::Symbol(library, "_doclose"), nullptr);
    EXPECT_EQ(dynlib::Symbol(library, "DoClose"), nullptr);
    EXPECT_EQ(dynlib::PathOf(library), path);
    dynlib::Close(library);
}

TEST(DynamicLibrary, WhatIsNoLibraryGivesNoHandle) {
    TempDir dir;
    WriteBytes(dir.File("PLUGIN1.DLL"), "MZ not a library");
    std::filesystem::create_directory(dir.File("PLUGIN2.DLL"));
    EXPECT_EQ(dynlib::Open(dir.File("PLUGIN1.DLL")), nullptr);
    EXPECT_EQ(dynlib::Open(dir.File("PLUGIN2.DLL")), nullptr);
    // Nothing was created under this name, so this is the absent-file case.
    EXPECT_EQ(dynlib::Open(dir.File("PLUGIN3.DLL")), nullptr);
    EXPECT_EQ(dynlib::Symbol(nullptr, "_DoClose"), nullptr);
}

}  // namespace
