// The helper scripts' edge cases as tables.
#include <string>

#include "game/scripts/utilities/utilities.h"
#include "kit_game.h"

namespace test_helpers {

namespace {

using kit::Value;
using kitgame::GameTest;

// Three arguments and the result for a helper. Results are compared as Values, whose equality has
// a small tolerance, so decimal fractions need no exact match.
struct Case4 {
    Value a, b, c, expected;
};

TEST_F(GameTest, ApproachAndSmoothApproach) {
    // The third number is a step size, positive in both directions: -2 towards -5 gives -3. A step
    // never overshoots, so 4.5 towards 5 by 1 stops at 5.
    const Case4 approach[] = {{5, 5, 1, 5}, {4.5, 5, 1, 5}, {7, 5, 1, 6}, {0, 10, 3, 3}, {-2, -5, 1, -3}};
    for (const auto& c : approach) EXPECT_EQ(game::Approach(c.a, c.b, c.c), c.expected) << c.a.real();
    // The third number is the share of the remaining distance to cover: 0 towards 10 at 0.1 gives
    // 1. A gap of 0.0004 snaps to the target, while a gap of 0.0005 still moves by its share, to
    // 0.00025.
    const Case4 smooth[] = {{0, 10, 0.1, 1}, {9.9996, 10, 0.1, 10}, {10, 0, 0.5, 5}, {0, 0.0005, 0.5, 0.00025}};
    for (const auto& c : smooth) {
        EXPECT_EQ(game::smooth_approach(c.a, c.b, c.c), c.expected) << c.a.real();
        EXPECT_EQ(game::scr_smooth_approach(c.a, c.b, c.c), c.expected) << c.a.real();
    }
}

TEST_F(GameTest, WrapIncAndDec) {
    // Whole numbers wrap over an inclusive range, so 1..10 has a period of 10 and 25 becomes 5,
    // and -1 in 0..3 becomes 3. With a fraction the period is high minus low: 2.5 in 0..2 becomes
    // 0.5.
    const Case4 wraps[] = {
        {10, 1, 10, 10}, {1, 1, 10, 1}, {11, 1, 10, 1},  {0, 1, 10, 10},    {25, 1, 10, 5},
        {-1, 0, 3, 3},   {2.5, 0, 2, 0.5}, {10.5, 0, 10, 0.5}, {-0.25, 0, 10, 9.75},
        // An empty range comes back unchanged instead of looping for ever.
        {5, 3, 1, 5},    {5.5, 3, 1, 5.5}, {7, 4, 2, 7},
    };
    for (const auto& c : wraps)
        EXPECT_EQ(game::wrap(c.a, c.b, c.c), c.expected) << c.a.real() << " in " << c.b.real() << ".." << c.c.real();
    // Landing on a limit is allowed and only passing it wraps to the other end: 2 + 1 stays 3, but
    // 3 + 1 gives 0 and 0 - 1 gives 3.
    const struct {
        Value v, step, hi, lo, inc, dec;
    } steps[] = {
        {3, 1, 3, 0, 0, 2}, {2, 1, 3, 0, 3, 1}, {0, 1, 3, 0, 1, 3}, {1, 1, 3, 0, 2, 0},
        // Missing a limit by less than the tolerance is not passing it.
        {2, 1 + 1e-11, 3, 0, 3 + 1e-11, 1 - 1e-11},
    };
    for (const auto& c : steps) {
        EXPECT_EQ(game::inc(c.v, c.step, c.hi, c.lo), c.inc) << c.v.real();
        EXPECT_EQ(game::dec(c.v, c.step, c.hi, c.lo), c.dec) << c.v.real();
    }
}

TEST_F(GameTest, NumberFormatOrdinalsAndMonths) {
    // The sign does not count as a digit when grouping, so -1234 gives -1.234, and 100000 gets no
    // separator in front. Missing decimals are filled with zeros: 1234.5 with two gives 1.234,50.
    const struct {
        Value n, dec, point, sep;
        const char* out;
    } formats[] = {
        {1234567.891, 2, ".", ",", "1,234,567.89"}, {-1234, 0, ",", ".", "-1.234"}, {999, 0, 0, 0, "999"},
        {100, 0, ".", ",", "100"}, {1000, 0, ".", ",", "1,000"}, {100000, 0, ".", ",", "100,000"},
        {1234.5, 2, ",", ".", "1.234,50"},
    };
    for (const auto& c : formats) EXPECT_EQ(game::number_format(c.n, c.dec, c.point, c.sep), Value(c.out)) << c.out;
    // 11 to 13 take "th" despite their last digit, while 21 to 23 follow it. Days outside the
    // month, here 0 and 32, give "1st".
    const struct {
        Value d;
        const char* out;
    } ordinals[] = {{0, "1st"}, {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"},
                    {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}, {32, "1st"}};
    for (const auto& c : ordinals) EXPECT_EQ(game::get_ordinal_indicator(c.d), Value(c.out)) << c.out;
    // Months outside 1 to 12 fall back to JAN, and a fraction is cut off, not rounded: 5.9 is MAY.
    EXPECT_EQ(game::get_month_shorthand(0), Value("JAN"));
    EXPECT_EQ(game::get_month_shorthand(13), Value("JAN"));
    EXPECT_EQ(game::get_month_shorthand(12), Value("DEC"));
    EXPECT_EQ(game::get_month_shorthand(5.9), Value("MAY"));
}

TEST_F(GameTest, TextHelpers) {
    // Pieces count from 0. An index past the end gives the last piece, and two separators in a row
    // enclose an empty piece that still counts.
    const struct {
        const char* text;
        const char* sep;
        int n;
        const char* out;
    } extracts[] = {{"a,b,c", ",", 0, "a"}, {"a,b,c", ",", 1, "b"}, {"a,b,c", ",", 2, "c"},
                    {"a,b,c", ",", 5, "c"}, {"a,,c", ",", 1, ""},   {"abc", ",", 0, "abc"}};
    for (const auto& c : extracts)
        EXPECT_EQ(game::string_extract(c.text, c.sep, c.n), Value(c.out)) << c.text << " " << c.n;
    // There are 60 steps to a second and halves round to the even number: 90 steps are 1.5 seconds
    // and give 02, 150 are 2.5 and also give 02. Minutes are split off before rounding, so 3599
    // steps show 60s.
    const struct {
        Value steps;
        const char* out;
    } minutes[] = {{0, "00s"},       {90, "02s"},       {150, "02s"},     {3599, "60s"},
                   {3600, "01m00s"}, {28800, "08m00s"}, {7230, "02m00s"}};
    for (const auto& c : minutes) EXPECT_EQ(game::string_minutes(c.steps), Value(c.out)) << c.out;
    const struct {
        const char* text;
        Value ch;
        const char* out;
    } trims[] = {{"ab  ", Value(), "ab"}, {"   ", Value(), ""}, {"", Value(), ""}, {"x--", "-", "x"}, {" a", Value(), " a"}};
    for (const auto& c : trims) {
        // An undefined ch stands for leaving the argument out, which makes the helper trim blanks.
        const Value out = c.ch.is_undefined() ? game::string_trim_trail(c.text) : game::string_trim_trail(c.text, c.ch);
        EXPECT_EQ(out, Value(c.out)) << "[" << c.text << "]";
    }
    // Seconds go in and days come out: one day and one hour add 1 + 1/24. The tolerance of 1e-5
    // days is a little under a second.
    EXPECT_NEAR(game::date_timestamp(0).real(), 25569.0, 1e-5);
    EXPECT_NEAR(game::date_timestamp(86400 + 3600).real(), 25570.0 + 1.0 / 24, 1e-5);
    EXPECT_EQ(game::strjoin(", ", 1, "x"), Value("1, x"));
    EXPECT_EQ(game::strjoin("-", "a", "b", "c"), Value("a-b-c"));
}

TEST_F(GameTest, StringLimitFitsTheWidthAndEndsWhenNothingFits) {
    const Value dots = bi::string_width("...");
    // The last check needs "..." to be wider than 1, so a zero width from a missing font has to
    // stop the test here.
    ASSERT_GT(dots, 1) << "no draw font";
    EXPECT_EQ(game::string_limit("Hi", 1000), Value("Hi"));
    // The width is exactly that of the expected result, so a text that just fits must be kept.
    const Value cut = game::string_limit("Hello wide world", bi::string_width("Hello") + dots);
    EXPECT_EQ(cut, Value("Hello..."));
    EXPECT_LE(bi::string_width(cut), bi::string_width("Hello") + dots);
    // Narrower than "..." itself: the loop ends with "...".
    EXPECT_EQ(game::string_limit("Hello", 1), Value("..."));
}

TEST_F(GameTest, ArrayAndListHelpers) {
    Value a;
    a.set(0, 10);
    a.set(1, 20);
    a.set(2, 30);
    // Flattens an array to text, so one comparison checks both its length and its order.
    auto list1d = [](const Value& v) {
        std::string s;
        for (int i = 0; i < bi::array_length_1d(v).int32(); ++i) s += bi::string(v[i]).text() + ",";
        return s;
    };
    EXPECT_EQ(list1d(game::delete_from_array(a, 1)), "10,30,");
    EXPECT_EQ(list1d(game::delete_from_array(a, 0)), "20,30,");
    // An index past the end removes the last element.
    EXPECT_EQ(list1d(game::delete_from_array(a, 5)), "10,20,");
    EXPECT_EQ(list1d(a), "10,20,30,") << "the argument is unchanged";
    Value one;
    one.set(0, 1);
    // Removing the only element gives the number 0, not an empty array.
    EXPECT_EQ(game::delete_from_array(one), Value(0));
    EXPECT_EQ(game::delete_from_array(one, 0), Value(0));
    Value rows;
    rows.set(0, 0, 1);
    rows.set(0, 1, 2);
    rows.set(1, 0, 3);
    rows.set(1, 1, 4);
    rows.set(2, 0, 5);
    // A column of -1 removes the whole row, and the later rows move up: the 5 from row 2 is now in
    // row 1.
    const Value noRow = game::delete_from_array(rows, 1, -1);
    EXPECT_EQ(bi::array_height_2d(noRow), Value(2));
    EXPECT_EQ(noRow.at(1, 0), Value(5));
    // With a real column only that row gets shorter. The other rows keep their places.
    const Value noElement = game::delete_from_array(rows, 0, 0);
    EXPECT_EQ(bi::array_length_2d(noElement, 0), Value(1));
    EXPECT_EQ(noElement.at(0, 0), Value(2));
    EXPECT_EQ(noElement.at(2, 0), Value(5));
    const Value list = game::array_to_list(a);
    EXPECT_EQ(bi::ds_list_size(list), Value(3));
    EXPECT_EQ(list1d(game::list_to_array(list)), "10,20,30,");
    // An empty list gives undefined, so a caller cannot count on getting an array back.
    EXPECT_TRUE(game::list_to_array(bi::ds_list_create()).is_undefined());
}

TEST_F(GameTest, TheMapIteratorVisitsEveryKeyOnce) {
    const Value map = bi::ds_map_create();
    bi::ds_map_set(map, "a", 1);
    bi::ds_map_set(map, "b", 2);
    bi::ds_map_set(map, "c", 3);
    // With a second argument iter makes an iterator; with the iterator alone it steps forward and
    // gives 1 while there is an entry. The first step must come before the first key is read.
    const Value it = game::iter(map, 1);
    double sum = 0;
    std::string keys;
    while (game::iter(it) == 1) {
        // Reading the key must not move the iterator.
        EXPECT_EQ(game::iterkey(it), game::iterkey(it));
        keys += game::iterkey(it).text();
        sum += game::iterval(it).real();
    }
    // Only the number of keys and the sum 1 + 2 + 3 are checked, so the test does not depend on
    // the map's order.
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(sum, 6.0);
    EXPECT_EQ(game::iter(it), Value(0));
    EXPECT_EQ(game::iter(game::iter(bi::ds_map_create(), 1)), Value(0));
}

TEST_F(GameTest, ColourHelpers) {
    // Colours are packed with red in the low byte. An amount of 0 must give the colour back
    // unchanged, and 255 turns pure red white.
    const struct {
        Value r, g, b, amount, colour;
    } lights[] = {
        {128, 128, 128, 0, 128 + 128 * 256 + 128 * 65536},
        {255, 0, 0, 255, 0xFFFFFF},
        {255, 0, 0, 0, 255},
        {0, 0, 255, 0, 255 * 65536},
    };
    for (const auto& c : lights)
        EXPECT_EQ(game::increase_luminosity(c.r, c.g, c.b, c.amount), c.colour) << c.r.real() << "," << c.g.real();
    // A hue below 0 wraps round by 1, so -0.25 is read as 0.75, where the result is the low value
    // 0. On the rising part, 0.1 gives 6 * 0.1 = 0.6.
    EXPECT_EQ(game::hue_to_rgb(0, 1, -0.25), Value(0));
    EXPECT_NEAR(game::hue_to_rgb(0, 1, 0.1).real(), 0.6, 1e-12);
    EXPECT_EQ(game::hue_to_rgb(0, 1, 0.3), Value(1));
}

TEST_F(GameTest, EffectsTakeTheFirstFreeRowOfTheControllersPool) {
    kit::Inst controller(kitgame::RoomInstance(0));
    const Value sprite = kit::asset("spr_block");
    game::effect_create(10, 20, sprite, 1, 1, 0.5, -1, 0, 0, 0);
    // Column 0 marks a row as in use. The frame argument -1 is replaced by the sprite's last
    // frame, which is 0 here.
    EXPECT_EQ(controller[kit::var::effect](0, 0).get(), Value(1));
    EXPECT_EQ(controller[kit::var::effect](0, 8).get(), Value(0)) << "the sprite's last frame";
    game::effect_create(1, 2, sprite, 1, 1, 1, 3, 1, 2, 3);
    EXPECT_EQ(controller[kit::var::effect](1, 8).get(), Value(3));
    EXPECT_EQ(controller[kit::var::effect](1, 11).get(), Value(3));
    // The pool has 500 rows; two effects leave 498 free, with row 2 the next to take.
    EXPECT_EQ(controller[kit::var::effectFirstFree].get(), Value(2));
    EXPECT_EQ(controller[kit::var::effectFree].get(), Value(498));
    // Row 0 freed (as the draw frees it and counts it): taken again first.
    controller[kit::var::effect](0, 0) = 0;
    controller[kit::var::effectFirstFree] = 0;
    controller[kit::var::effectFree] = 499;
    game::effect_create(5, 5, sprite, 1, 1, 1, 3, 0, 0, 0);
    EXPECT_EQ(controller[kit::var::effect](0, 2).get(), Value(5));
    EXPECT_EQ(controller[kit::var::effectFirstFree].get(), Value(2)) << "row 1 is in use";
    // A full pool drops the effect.
    for (int i = 0; i < 500; ++i) controller[kit::var::effect](i, 0) = 1;
    // A full pool is one with no free rows and a first free index just past the last row.
    controller[kit::var::effectFirstFree] = 500;
    controller[kit::var::effectFree] = 0;
    game::effect_create(99, 99, sprite, 1, 1, 1, 3, 0, 0, 0);
    for (int i = 0; i < 500; ++i) EXPECT_NE(controller[kit::var::effect](i, 2).get(), Value(99));
    // The game is loaded once for the whole program, so the pool is put back to empty for the
    // tests that follow.
    for (int i = 0; i < 501; ++i) controller[kit::var::effect](i, 0) = 0;
    controller[kit::var::effectFirstFree] = 0;
    controller[kit::var::effectFree] = 500;
}

TEST_F(GameTest, PlaceMeetingCanLeaveOneInstanceOut) {
    const Value blocks = kit::asset("obj_probeBlock");
    kit::Inst second(kitgame::RoomInstance(2));
    const Value secondId = second[kit::var::id];
    // From the first block placed on the second: it meets the second only.
    EXPECT_EQ(game::place_meeting_exception(24, 8, blocks, secondId), Value(0));
    // -4 names no instance, so nobody is left out and the second block is met.
    EXPECT_EQ(game::place_meeting_exception(24, 8, blocks, -4), Value(1));
    EXPECT_EQ(game::place_meeting_exception(50, 50, blocks, -4), Value(0));
    EXPECT_EQ(kit::g_ctx.self, kitgame::RoomInstance(1)) << "self comes back";
}

}  // namespace

}  // namespace test_helpers
