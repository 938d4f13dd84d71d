// The digest, Base64 and URL built-ins; url_open only as far as it refuses
// (opening goes to the operating system).
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/functions.h"
#include "runtime/data/digest_builtins.h"
#include "test_file_fixture.h"

namespace test_digest_builtins {

namespace {

// Calls the built-ins as they were registered: Fn looks a name up and hands the function to
// CallBuiltin.
class DigestBuiltinTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        int index = 0;
        // Registers the functions when the first name is missing, so that later tests in the same
        // process do not add them again.
        if (!Function_Find("md5_string_utf8", &index)) VumoFunctions_AddDigestAndURL();
    }
    static BuiltinFunction Fn(const char* name) {
        int index = -1;
        // A failed lookup is reported with the name but does not stop the helper.
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int count = 0;
        // Fills three outputs; the name and the argument count are taken just because the call
        // needs somewhere to put them.
        Function_GetInfo(index, &found, &fn, &count);
        return fn;
    }
};

TEST_F(DigestBuiltinTest, StringDigestsAndBase64) {
    // The empty UTF-16 text has the digest of no bytes at all, so no terminator is digested.
    // "Zm9vYmE=" ends in one padding sign and gives five bytes.
    const struct {
        const char* name;
        const char* argument;
        const char* expected;
    } cases[] = {
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // One character digests its 2-byte UTF-16 unit: "a" is 61 00.
        {"md5_string_unicode", "a", "4144e195f46de78a3623da7364d04f11"},
        {"sha1_string_unicode", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"base64_encode", "foobar", "Zm9vYmFy"},
        {"base64_encode", "f", "Zg=="},
        {"base64_decode", "Zm9vYmE=", "fooba"},
        {"base64_decode", "AGJj", ""},  // the text stops at the first zero byte
    };
    for (const auto& c : cases) {
        const CallResult r = CallBuiltin(Fn(c.name), {c.argument});
        EXPECT_TRUE(r.isText) << c.name;
        EXPECT_EQ(r.text, c.expected) << c.name << "(" << c.argument << ")";
    }
}

TEST_F(DigestBuiltinTest, FileDigestsFromEitherPlace) {
    // One file lies in the save folder and the other in the game folder, so the two calls cover
    // both places.
    Put(save + "s.txt", "abc");
    Put(game + "g.txt", "abc");
    EXPECT_EQ(CallBuiltin(Fn("md5_file"), {"s.txt"}).text, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CallBuiltin(Fn("sha1_file"), {"g.txt"}).text, "a9993e364706816aba3e25717850c26c9cd0d89d");
    // 5000 bytes are 78 blocks of 64 and 8 bytes more, which checks a longer read with an uneven
    // end against the string digest.
    const std::string big(5000, 'a');
    Put(save + "big.txt", big);
    EXPECT_EQ(CallBuiltin(Fn("sha1_file"), {"big.txt"}).text,
              CallBuiltin(Fn("sha1_string_utf8"), {big.c_str()}).text);
    EXPECT_EQ(CallBuiltin(Fn("md5_file"), {"none.txt"}).text, "");
    // A missing file still answers with a text, the empty one, so scripts get the same type either
    // way.
    EXPECT_TRUE(CallBuiltin(Fn("md5_file"), {"none.txt"}).isText);
}

TEST_F(DigestBuiltinTest, UrlOpenRefusals) {
    const BuiltinFunction open = Fn("url_open");
    // Both names lead to the same function, so the refusals below hold for either.
    EXPECT_EQ(open, Fn("Vumo_OpenURL"));
    // The number of arguments is checked, then the type, then the protocol. The colon of a drive
    // letter does not count as a protocol, and "FILE:" in capitals is still recognised.
    const struct {
        std::vector<Arg> args;
        const char* message;
    } cases[] = {
        {{}, "Illegal argument count"},
        {{"http://a", "b"}, "Illegal argument count"},
        {{5}, "Illegal argument type"},
        {{"missing.html"}, "Protocol missing from URL."},
        {{"C:/missing.html"}, "Protocol missing from URL."},
        {{"FILE:/"}, "file URI protocol not support."},
    };
    for (const auto& c : cases) {
        // Without the reset, a message left by the previous case could satisfy this one.
        Error_ResetState();
        // CallBuiltin takes a braced list, which cannot be made from a vector at run time, so each
        // length is spelled out. This covers up to two arguments; a longer case would lose the
        // rest.
        const CallResult r = c.args.empty()        ? CallBuiltin(open, {})
                             : c.args.size() == 1 ? CallBuiltin(open, {c.args[0]})
                                                  : CallBuiltin(open, {c.args[0], c.args[1]});
        EXPECT_EQ(r.number, 0) << c.message;
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.message << ": " << LastError();
    }
    Error_ResetState();
    EXPECT_EQ(CallBuiltin(Fn("url_open_ext"), {7, "_blank"}).number, 0);
    EXPECT_NE(LastError().find("Illegal argument type"), std::string::npos);
    EXPECT_EQ(CallBuiltin(Fn("url_get_domain"), {0}).text, "localhost");
}

}  // namespace

}  // namespace test_digest_builtins
