// Dialogs without a display: "#" line breaks, numbers read from answers, the
// queue of asynchronous dialogs and their answer maps, and file dialogs that
// are cancelled.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_doubles.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "runtime/core/memory_manager.h"
#include "runtime/io/dialogs.h"
#include "runtime/data/async_queue.h"

namespace test_dialogs {

namespace {

// The dialogs run headless here, so a queued or modal dialog gets its default answer without a
// user, and what it would have shown goes to stderr. The request queue, the answer maps and the id
// counter are global, so SetUp empties or resets them before every test.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dialog_SetHeadless(true);
        MessageBox_SetHeadless(true);
        ClearDialogMaps();
        NextRequestId() = 0;
        Async_ClearQueue();
        // GoogleTest allows a single stderr capture at a time and TearDown reads this one. A test
        // that reads the capture itself must start a new one before it ends.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        shown += testing::internal::GetCapturedStderr();
        Async_ClearQueue();
        // This check has to follow Async_ClearQueue, because deleting a request is what takes it
        // off the dialog queue.
        EXPECT_EQ(Dialog_QueueTail(), nullptr) << "deleted requests leave the dialog queue";
        Dialog_SetHeadless(false);
        MessageBox_SetHeadless(false);
    }
    // What the asynchronous pass does with finished requests: one event map each, oldest
    // first as the pass meets them from the head.
    std::vector<int> Deliver() {
        std::vector<int> subtypes;
        for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr;) {
            if (r->state != ASYNC_STATE_FINISHED || r->finish == nullptr) {
                r = r->next;
                continue;
            }
            // Looking for the link that points at r makes the head and the middle of the list the
            // same case. The request leaves the list before its callback runs and before it is
            // deleted, so nothing can walk over it afterwards.
            HTTP_REQ_CONTEXT** link = &AsyncEventQueue;
            while (*link != r) link = &(*link)->next;
            *link = r->next;
            int map = -1;
            subtypes.push_back(r->finish(r, r->payload, &map));
            delete r;
            // The scan restarts at the head because answering one dialog can finish another that
            // was already passed. With ids 2, 1, 0 in the list only 0 is finished at first; going
            // on from its next pointer would end the loop and leave 1 and 2 undelivered.
            r = AsyncEventQueue;
        }
        return subtypes;
    }
    std::string shown;
};

// A memory-manager copy, as the dialogs hand their answers over.
char* Owned(const std::string& text) {
    // The extra byte holds the terminator. The tests hand the result to Dialog_Complete or
    // Dialog_CompleteLogin and do not free it themselves.
    char* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(text.size() + 1)));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string Converted(const char* text) {
    // The conversion returns an allocated string even for a null input, so the result is copied
    // and then released in every case.
    char* c = ConvertHashToNewline(text);
    std::string s = c;
    MEM_FREE(c);
    return s;
}

}  // namespace

TEST(DialogText, HashLineBreaks) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a#b\\#c", "a\rb#c"}, {"#", "\r"}, {"\\#", "#"}, {"\\", "\\"}, {"a\\b", "a\\b"}, {"", ""}, {"##", "\r\r"},
    };
    // In "a\#b" the backslash is dropped and the # kept, while a bare # becomes a carriage return.
    // A backslash before any other character, or at the end, stays as it is.
    for (const auto& c : cases) EXPECT_EQ(Converted(c.in), c.out) << c.in;
    EXPECT_EQ(Converted(nullptr), "");
}

TEST(DialogText, NumbersAtTheStartOfAnAnswer) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12}, {"2.5", 2.5}, {"  -3e2x", -300}, {"+.5", 0.5}, {"abc", 0}, {"", 0}, {"1e", 1},
        {"0x1A", 0},   {"inf", 0},   {"nan", 0},       {".", 0},    {"-", 0},  {"7.", 7},
    };
    // The longest decimal number at the start counts and the rest is ignored: "  -3e2x" gives
    // -300, and "1e" gives 1 because its exponent has no digits. Hexadecimal, inf and nan are not
    // accepted, so "0x1A" stops at the x and gives 0.
    for (const auto& c : cases) EXPECT_EQ(Dialog_ReadNumber(c.text), c.value) << c.text;
}

TEST(DialogText, SaveDialogExtension) {
    const struct {
        const char* filter;
        const char* extension;
    } cases[] = {
        {"Images|*.png", "png"}, {"Text|*.txt|All|*.*", "txt"}, {"All|*", ""}, {"", ""}, {"no bar", ""},
    };
    // The extension comes from the first pattern after the first bar, so later patterns do not
    // matter. A pattern without a dot, or a filter without a bar, gives an empty string.
    for (const auto& c : cases) {
        char out[64];
        FileDialog_DefaultExtension(c.filter, out, sizeof(out));
        EXPECT_STREQ(out, c.extension) << c.filter;
    }
}

TEST_F(DialogTest, MessagesAreShownOneAtATime) {
    const int a = Dialog_QueueMessage("Game", "first");
    const int b = Dialog_QueueMessage("Game", "second");
    const int c = Dialog_QueueMessage("Game", "third");
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));
    const std::string before = testing::internal::GetCapturedStderr();
    EXPECT_NE(before.find("first"), std::string::npos);
    EXPECT_EQ(before.find("second"), std::string::npos) << "the second waits for the first answer";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Deliver(), (std::vector<int>{63, 63, 63}));
    ASSERT_EQ(DialogMaps().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The ids match the map order although the list holds the newest request first, because
        // each message is shown only after the one before it is answered.
        EXPECT_EQ(DialogMaps()[i].numbers["id"], i);
        EXPECT_EQ(DialogMaps()[i].numbers["status"], 1);
        EXPECT_TRUE(DialogMaps()[i].texts.empty());
    }
    EXPECT_EQ(Dialog_QueueTail(), nullptr);
}

TEST_F(DialogTest, QueryAndQuestionAnswers) {
    Dialog_QueueQuery("Game", "How many?", "12abc");
    // Delivering before the next dialog is queued fixes the map order: the query is map 0 and the
    // question map 1.
    Deliver();
    Dialog_QueueQuestion("Game", "Sure?");
    Deliver();
    ASSERT_EQ(DialogMaps().size(), 2u);
    EXPECT_EQ(DialogMaps()[0].texts["result"], "12abc");
    EXPECT_EQ(DialogMaps()[0].numbers["value"], 12);
    EXPECT_EQ(DialogMaps()[0].numbers["status"], 1);
    EXPECT_EQ(DialogMaps()[1].texts["result"], "1");
    EXPECT_EQ(DialogMaps()[1].numbers["value"], 1);
    EXPECT_EQ(DialogMaps()[1].numbers["status"], 1);
}

TEST_F(DialogTest, CancelledAndLoginAnswers) {
    // Answers given by hand, as the dialog would on Cancel and on OK.
    auto* query = new DIALOG_REQ_CONTEXT();
    query->id = 40;
    query->kind = DIALOG_QUERY;
    query->next = AsyncEventQueue;
    AsyncEventQueue = query;
    // The request was linked in by hand and no dialog was shown for it; it is found by its id
    // alone. Deliver later unlinks and deletes it.
    Dialog_Complete(40, 0, Owned(""));
    struct Login {
        int id;
        std::string answer;
        int userLength;
        const char* user;
        const char* password;
        double status;
    } logins[] = {
        {41, "bob#secret", 3, "bob", "secret", 4},
        {42, "#secret", 0, "", "secret", 0},
        {43, "", 0, "", "", 0},
    };
    for (const Login& l : logins) {
        auto* r = new DIALOG_REQ_CONTEXT();
        r->id = l.id;
        r->kind = DIALOG_LOGIN;
        r->next = AsyncEventQueue;
        AsyncEventQueue = r;
        // The length tells where the name ends: with 3, "bob#secret" splits into "bob" and, after
        // the separator, "secret". With 0, "#secret" has an empty name, and the status is expected
        // to be 0 even though a password is there.
        Dialog_CompleteLogin(l.id, l.userLength, Owned(l.answer));
    }
    Dialog_Complete(99, 1, Owned("lost"));  // no such request: nothing happens
    EXPECT_EQ(Deliver().size(), 4u);
    ASSERT_EQ(DialogMaps().size(), 4u);
    // The pass meets the newest first (new requests stand at the head).
    EXPECT_EQ(DialogMaps()[3].texts["result"], "");
    EXPECT_EQ(DialogMaps()[3].numbers["value"], 0);
    EXPECT_EQ(DialogMaps()[3].numbers["status"], 0);
    for (int i = 0; i < 3; ++i) {
        // The logins were queued as 41, 42, 43 and are delivered in reverse, so login i is in map
        // 2 - i and the query, queued first, is in map 3.
        DialogMap& m = DialogMaps()[2 - i];
        EXPECT_EQ(m.numbers["id"], logins[i].id);
        EXPECT_EQ(m.texts["username"], logins[i].user) << logins[i].id;
        EXPECT_EQ(m.texts["password"], logins[i].password) << logins[i].id;
        EXPECT_EQ(m.numbers["status"], logins[i].status) << logins[i].id;
    }
}

TEST_F(DialogTest, LongDefaultsAreCut) {
    const std::string longText(10000, 'x');
    Dialog_QueueQuery("Game", "Name?", longText.c_str());
    Deliver();
    ASSERT_EQ(DialogMaps().size(), 1u);
    EXPECT_EQ(DialogMaps()[0].texts["result"].size(), static_cast<size_t>(DIALOG_TEXT_MAX));
    char* out = nullptr;
    ASSERT_TRUE(ShowInputQuery("Game", "Name?", longText.c_str(), &out));
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(DIALOG_TEXT_MAX));
    MEM_FREE(out);
}

TEST_F(DialogTest, ModalDialogsTakeTheDefaultAnswer) {
    EXPECT_TRUE(ShowQuestion("Game", "Quit?"));
    char* out = nullptr;
    ASSERT_TRUE(ShowInputQuery("Game", "Level?", "4", &out));
    EXPECT_STREQ(out, "4");
    // out still holds "4" on entry and is not freed in between; the call replaces it, and a null
    // default gives an empty string rather than a null pointer.
    ASSERT_TRUE(ShowInputQuery("Game", "Level?", nullptr, &out));
    EXPECT_STREQ(out, "") << "the earlier answer is replaced";
    MEM_FREE(out);
    ShowMessageBox("two\rlines");
    EXPECT_EQ(FileDialog_Open("Images|*.png", "a.png", nullptr, nullptr), nullptr);
    EXPECT_EQ(FileDialog_Save("Images|*.png", "a", "/tmp", "Save"), nullptr);
    EXPECT_FALSE(FileDialog_WasChosenForReading("a.png"));
    shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("two\nlines"), std::string::npos) << shown;
    testing::internal::CaptureStderr();
}

}  // namespace test_dialogs
