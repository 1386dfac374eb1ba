// The test seam itself: a prompt the script expected but that never came
// fails the test, whichever chooser it was for.
#include "support/scriptedprompts.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kelvra::test {

// Each failing prompt is a temporary that is destroyed within the macro's statement with its
// expectation still unanswered, so the failure is raised while the macro is catching failures. The
// macro also checks that the failure text contains the given words.
TEST(ScriptedPrompts, AnExpectationNeverUsedFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(ScriptedPrompts().Expect("Saved.", PromptAnswer::Ok, "Done"),
                            "message box \"Saved.\" captioned \"Done\"");
    EXPECT_NONFATAL_FAILURE(ScriptedPrompts().ExpectFile("/tmp/out.txt"), "file chooser answered \"/tmp/out.txt\"");
    EXPECT_NONFATAL_FAILURE(ScriptedPrompts().ExpectColour(QColor(Qt::red)), "colour chooser answered #ff0000");
    // An empty optional scripts a cancelled chooser, which the failure text reports as Cancel.
    EXPECT_NONFATAL_FAILURE(ScriptedPrompts().ExpectFont(std::nullopt), "font chooser answered Cancel");
    EXPECT_NONFATAL_FAILURE(ScriptedPrompts().ExpectPrinter(true), "printer dialog answered OK");
}

TEST(ScriptedPrompts, EveryExpectationUsedPasses)
{
    ScriptedPrompts prompts;
    // The empty text accepts whatever message comes. The scripted Yes differs from the default No
    // passed below, so the answer can only come from the script.
    prompts.Expect({}, PromptAnswer::Yes).ExpectFile("/tmp/in.txt");
    EXPECT_EQ(prompts.Message(nullptr, {"Replace it?", "Question", PromptIcon::Question, PromptButtons::YesNo,
                                        PromptAnswer::No, Beep::None}),
              PromptAnswer::Yes);
    EXPECT_EQ(prompts.OpenFile(nullptr, {}), "/tmp/in.txt");
    EXPECT_TRUE(prompts.Unused().isEmpty());
}

} // namespace kelvra::test
