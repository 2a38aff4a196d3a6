/*
 * Loads the HTTP transport as a shared library. HttpTransport finds the build's own module, whose
 * entry reports kHttpTransportAbi and makes connections. LoadHttpTransport, given a missing path,
 * a text file that has the module's name, or a real library without the entry, returns a null
 * entry and a reason that names the file.
 */
#include "net/transport_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace zandrel {
namespace {

TEST(TransportModule, TheBuildsOwnModuleLoadsAndMakesConnections)
{
    const THttpTransportLoad load = HttpTransport();
    ASSERT_NE(load.Entry, nullptr) << load.Error;
    EXPECT_EQ(load.Entry->Abi, kHttpTransportAbi);
    // The caller owns the new connection, and unique_ptr deletes it when the test ends.
    const std::unique_ptr<IHttpConnection> connection(load.Entry->NewConnection());
    EXPECT_NE(connection, nullptr);
}

TEST(TransportModule, WhatIsNotTheModuleIsRefusedWithAReasonThatNamesIt)
{
    const auto folder = std::filesystem::temp_directory_path() / ("zandrel-module-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string text = (folder / "zandrel-http.so").string();
    // The file has the module's own name but text content, so the loader must refuse it for what
    // it holds, not for its name.
    std::ofstream(text) << "not a library\n";

    struct Case {
        std::string File;
        std::string Said;  // part of the reason
    };
    const Case cases[] = {
        {(folder / "missing" / "zandrel-http.so").string(), "missing/zandrel-http.so"},
        {text, text},
        // a real library without the module's entry
        {"libc.so.6", "libc.so.6: not the network module"},
    };
    for (const Case& c : cases) {
        const THttpTransportLoad load = LoadHttpTransport(c.File);
        EXPECT_EQ(load.Entry, nullptr) << c.File;
        EXPECT_NE(load.Error.find(c.Said), std::string::npos) << c.File << ": " << load.Error;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zandrel
