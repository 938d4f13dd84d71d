// The clipboard built-ins over the platform's clipboard.
#include "io/service_fixture.h"
#include "platform/window.h"
#include "runtime/io/clipboard.h"

namespace test_clipboard {

namespace {

class ClipboardTest : public ServiceTest {
protected:
    void SetUp() override {
        // The base comes first: it empties the function table, and functions added before it would
        // be lost.
        ServiceTest::SetUp();
        Function_Add("clipboard_has_text", F_ClipboardHasText, 0);
        Function_Add("clipboard_set_text", F_ClipboardSetText, 1);
        Function_Add("clipboard_get_text", F_ClipboardGetText, 0);
        // Skipping here leaves out the test body, while TearDown still runs and restores the
        // hooks.
        if (!Video_Init()) GTEST_SKIP() << "no video driver for a clipboard";
    }
};

}  // namespace

TEST_F(ClipboardTest, TextRoundTripsUnchanged) {
    // Covers characters of one to four UTF-8 bytes and a line break. The letter e is written as
    // \x65 because a plain e after \x9F would be read as a further hex digit.
    for (const char* text : {"plain", "gr\xC3\xBC\xC3\x9F\x65 \xE2\x9C\x93 \xF0\x9F\x8E\xAE", "two\nlines"}) {
        RValue r = builtincall::Call("clipboard_set_text", nullptr, nullptr, {std::string(text)});
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_UNDEFINED)) << "no result";
        RValue_Free(&r);
        EXPECT_EQ(Number("clipboard_has_text"), 1.0) << text;
        EXPECT_EQ(Text("clipboard_get_text"), text);
    }
}

TEST_F(ClipboardTest, EmptyTextEmptiesAndNonTextChangesNothing) {
    RValue r = builtincall::Call("clipboard_set_text", nullptr, nullptr, {std::string("kept")});
    RValue_Free(&r);
    // The number 5 is refused with 0, and the text set before must survive it.
    EXPECT_EQ(Number("clipboard_set_text", {5.0}), 0.0);
    EXPECT_EQ(Text("clipboard_get_text"), "kept");
    r = builtincall::Call("clipboard_set_text", nullptr, nullptr, {std::string("")});
    RValue_Free(&r);
    EXPECT_EQ(Number("clipboard_has_text"), 0.0);
    EXPECT_EQ(Text("clipboard_get_text"), "");
}

}  // namespace test_clipboard
