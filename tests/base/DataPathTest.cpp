/*
 * Checks that DataPath turns backslashes into slashes and joins the name to a folder.
 */
#include "DataPath.h"

#include <gtest/gtest.h>

namespace kvarn {
namespace {

struct PathCase {
    const char* folder;
    const char* windowsName;
    const char* expected;
};

TEST(DataPath, PutsTheNativeNameInTheFolder)
{
    // A slash is put between the two only where the folder is not empty and does not end in one
    // already.
    const PathCase cases[] = {
        {"", "brain\\answer.brain", "brain/answer.brain"},
        {"", "sounds/info.wav", "sounds/info.wav"},
        {"/usr/share/kvarn", "sounds\\click.wav", "/usr/share/kvarn/sounds/click.wav"},
        {"data/", "sounds\\click.wav", "data/sounds/click.wav"},
        {"/", "sounds/info.wav", "/sounds/info.wav"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.windowsName);
        EXPECT_EQ(DataPath(c.folder, c.windowsName), c.expected);
        // Without a folder, DataPath and NativePath must agree.
        if (*c.folder == '\0') {
            EXPECT_EQ(NativePath(c.windowsName), c.expected);
        }
    }
}

} // namespace
} // namespace kvarn
