// The date_* built-ins: building dates from fields and taking them apart,
// steps, spans, comparisons and validity, in UTC and in local time.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/date_builtins.h"
#include "runtime/run/error_report.h"

namespace test_date {

namespace {

// A counter behind a function, so that the plain function CountExit can reach it; SetUp sets it
// back to 0 for each test.
int& ExitCount() {
    static int count = 0;
    return count;
}
void CountExit(int) { ++ExitCount(); }

// Runs each test in UTC so that the expected fields do not depend on the machine's time zone, and
// goes back to local time afterwards. The exit hook only counts, so a test can go on and check an
// error it has raised.
class DateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Free();
        InitDateFunctions();
        Date_SetTimezone(DATE_TIMEZONE_UTC);
        previousHook = Runtime_SetExitHook(&CountExit);
        ExitCount() = 0;
    }
    void TearDown() override {
        Runtime_SetExitHook(previousHook);
        Error_ResetState();
        Date_SetTimezone(DATE_TIMEZONE_LOCAL);
        Function_Free();
    }
    // Finds the built-in by name and calls it directly with number arguments, after checking that
    // their count matches the registered one. EXPECT is used because ASSERT needs a function that
    // returns void.
    static RValue CallValue(const char* name, std::initializer_list<double> argv) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* fname = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(index, &fname, &fn, &argc);
        EXPECT_EQ(argc, static_cast<int>(argv.size())) << name;
        // Room for the longest call, date_create_datetime with six fields; a longer list would run
        // past the array.
        RValue args[6];
        int n = 0;
        for (double a : argv) RValue_SetNumber(&args[n++], a);
        RValue result;
        // No test expects this number, so a function that leaves its result untouched is noticed.
        RValue_SetNumber(&result, -12345.0);  // the caller's preset
        fn(result, nullptr, nullptr, n, args);
        return result;
    }
    // Reads the result as a number. For built-ins that return a text use CallValue, and free the
    // value afterwards.
    static double Call(const char* name, std::initializer_list<double> argv = {}) {
        return CallValue(name, argv).val;
    }
    static double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return Call("date_create_datetime", {double(y), double(mo), double(d), double(h), double(mi), double(s)});
    }
    ExitHook previousHook = nullptr;
};

}  // namespace

TEST_F(DateTest, ValuesCountDaysFrom1899) {
    // Day 25569 is 1 January 1970, counted from 30 December 1899. The added half second keeps
    // rounding in the day fraction from dropping a value into the second before when it is
    // truncated back.
    EXPECT_DOUBLE_EQ(Date_FromSeconds(0), 25569.0 + 0.5 / 86400.0);
    EXPECT_EQ(Date_ToSeconds(25570.0), 86400);
    EXPECT_EQ(Date_ToSeconds(Date_FromSeconds(1234567890)), 1234567890);
    // 2 September 2017 is a Saturday, which the weekday function gives as 6.
    const double d = Date(2017, 9, 2, 12, 0, 0);
    const struct {
        const char* name;
        double expected;
    } fields[] = {
        {"date_get_year", 2017}, {"date_get_month", 9},  {"date_get_day", 2},     {"date_get_hour", 12},
        {"date_get_minute", 0},  {"date_get_second", 0}, {"date_get_weekday", 6},
    };
    for (const auto& f : fields) EXPECT_EQ(Call(f.name, {d}), f.expected) << f.name;
    // The zone must be the same for building and taking apart; then the offset cancels out and 12
    // stays 12 on any machine.
    Date_SetTimezone(DATE_TIMEZONE_LOCAL);
    EXPECT_EQ(Call("date_get_hour", {Date(2017, 9, 2, 12, 0, 0)}), 12) << "local in, local out";
}

TEST_F(DateTest, Validity) {
    // Real days before 1970 count as invalid too, as 31 December 1969 shows. 2000 is a leap year
    // because 400 divides it.
    const struct {
        int y, mo, d;
        double valid;
    } dates[] = {
        {1969, 12, 31, 0}, {2016, 2, 29, 1}, {2017, 2, 29, 0}, {1970, 1, 1, 1}, {2000, 2, 29, 1},
        {1900, 2, 29, 0},  {2017, 13, 1, 0}, {2017, 0, 1, 0},  {2017, 4, 31, 0}, {-1, 1, 1, 0},
    };
    for (const auto& c : dates)
        EXPECT_EQ(Call("date_valid_date", {double(c.y), double(c.mo), double(c.d)}), c.valid)
            << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(Call("date_valid_time", {23, 59, 59}), 1);
    EXPECT_EQ(Call("date_valid_time", {24, 0, 0}), 0);
    EXPECT_EQ(Call("date_valid_time", {0, -1, 0}), 0);
    // Second 60 is refused, so leap seconds are not accepted; 59 on the same day passes.
    EXPECT_EQ(Call("date_valid_datetime", {2016, 2, 29, 23, 59, 60}), 0);
    EXPECT_EQ(Call("date_valid_datetime", {2016, 2, 29, 23, 59, 59}), 1);
}

TEST_F(DateTest, PositionsInTheYear) {
    EXPECT_EQ(Call("date_get_day_of_year", {Date(2019, 1, 1)}), 1);
    EXPECT_EQ(Call("date_get_day_of_year", {Date(2020, 12, 31, 23, 59, 59)}), 366);
    // 6 January 2019 is a Sunday and the 7th a Monday: the week number goes up on the Monday, and
    // the days before the year's first Monday are week 0.
    EXPECT_EQ(Call("date_get_week", {Date(2019, 1, 6)}), 0);
    EXPECT_EQ(Call("date_get_week", {Date(2019, 1, 7)}), 1);
    // The hour, minute and second of the year count whole units elapsed from 0, unlike the day of
    // the year, which starts at 1. One o'clock on 2 January is 24 + 1 = 25.
    EXPECT_EQ(Call("date_get_hour_of_year", {Date(2019, 1, 1, 0, 59)}), 0);
    EXPECT_EQ(Call("date_get_hour_of_year", {Date(2019, 1, 2, 1)}), 25);
    EXPECT_EQ(Call("date_get_minute_of_year", {Date(2019, 1, 1, 1, 1)}), 61);
    EXPECT_EQ(Call("date_get_second_of_year", {Date(2019, 3, 1)}), (31 + 28) * 86400.0);
    EXPECT_EQ(Call("date_days_in_month", {Date(2016, 2, 10)}), 29);
    EXPECT_EQ(Call("date_days_in_month", {Date(2017, 2, 10)}), 28);
    EXPECT_EQ(Call("date_days_in_year", {Date(2016, 5, 1)}), 366);
    // 100 divides 2100 but 400 does not, so it is not a leap year.
    EXPECT_EQ(Call("date_leap_year", {Date(2100, 5, 1)}), 0);
}

TEST_F(DateTest, StepsNormaliseInUtc) {
    // A field that overflows carries into the next one and is not cut to the month's end. 31
    // January plus a month is 31 February, which becomes 3 March in 2017 with its 28 days and 2
    // March in 2016 with 29. In the same way 29 February 2016 plus a year is 1 March 2017.
    struct Case {
        const char* name;
        double date;
        int n;
        int y, mo, d, h;
    } cases[] = {
        {"date_inc_month", Date(2017, 1, 31), 1, 2017, 3, 3, 0},
        {"date_inc_month", Date(2016, 1, 31), 1, 2016, 3, 2, 0},
        {"date_inc_month", Date(2017, 12, 15), 1, 2018, 1, 15, 0},
        {"date_inc_year", Date(2016, 2, 29), 1, 2017, 3, 1, 0},
        {"date_inc_week", Date(2017, 12, 28), 1, 2018, 1, 4, 0},
        {"date_inc_day", Date(2017, 3, 1), -1, 2017, 2, 28, 0},
        {"date_inc_hour", Date(2017, 3, 1, 23), 2, 2017, 3, 2, 1},
        {"date_inc_minute", Date(2017, 3, 1, 23, 30), 90, 2017, 3, 2, 1},
        {"date_inc_second", Date(2017, 3, 1, 23, 59, 59), 1, 2017, 3, 2, 0},
    };
    for (const Case& c : cases) {
        // The step's result is taken apart again with the getters, so each row checks the calendar
        // fields and not the raw day number.
        const double d = Call(c.name, {c.date, double(c.n)});
        EXPECT_EQ(Call("date_get_year", {d}), c.y) << c.name;
        EXPECT_EQ(Call("date_get_month", {d}), c.mo) << c.name;
        EXPECT_EQ(Call("date_get_day", {d}), c.d) << c.name;
        EXPECT_EQ(Call("date_get_hour", {d}), c.h) << c.name;
    }
    EXPECT_EQ(Call("date_inc_day", {1000.0, 1}), -1) << "a date before 1970 cannot be taken apart";
}

// A step gives the value of its whole second, which carries half a second: chained steps
// do not add up those halves, since turning a value into seconds truncates them.
TEST_F(DateTest, StepsGiveTheValueOfAWholeSecond) {
    // 25570 is second 86400, and 3600 more make 90000; the half second is then added once.
    EXPECT_DOUBLE_EQ(Call("date_inc_second", {25570.0, 3600}), (90000.0 + 0.5) / 86400.0 + 25569.0);
    // 86400 + 90000 - 86400 leaves second 90000 again. Had the halves added up, the result would
    // lie a full second above it instead of half a second.
    EXPECT_DOUBLE_EQ(Call("date_inc_day", {Call("date_inc_second", {25570.0, 90000}), -1}),
                     (90000.0 + 0.5) / 86400.0 + 25569.0);
    // Even a step of 0 turns the bare 25570.0 into the value with the half second.
    EXPECT_DOUBLE_EQ(Call("date_inc_day", {Call("date_inc_second", {25570.0, 0}), -1}), Date_FromSeconds(0));
}

TEST_F(DateTest, SpansAndComparisons) {
    // From 06:00 on the 1st to 18:00 on the 8th is 7 days and 12 hours, so 7.5 days or 180 hours.
    // A span has no sign, whichever date comes first.
    const double a = Date(2017, 1, 1, 6), b = Date(2017, 1, 8, 18);
    EXPECT_DOUBLE_EQ(Call("date_day_span", {a, b}), Call("date_day_span", {b, a}));
    EXPECT_DOUBLE_EQ(Call("date_day_span", {a, b}), 7.5);
    EXPECT_DOUBLE_EQ(Call("date_hour_span", {a, b}), 180);
    EXPECT_DOUBLE_EQ(Call("date_week_span", {a, b}), 7.5 / 7);
    EXPECT_DOUBLE_EQ(Call("date_year_span", {a, b}), 7.5 / 365.25);
    EXPECT_EQ(Call("date_compare_datetime", {a, b}), -1);
    EXPECT_EQ(Call("date_compare_datetime", {b, a}), 1);
    // Comparing dates ignores the time of day, and comparing times ignores the day, even across
    // years.
    EXPECT_EQ(Call("date_compare_date", {Date(2017, 1, 1, 1), Date(2017, 1, 1, 23)}), 0);
    EXPECT_EQ(Call("date_compare_time", {Date(2017, 1, 1, 9), Date(2018, 6, 3, 9)}), 0);
    EXPECT_EQ(Call("date_compare_time", {Date(2017, 1, 1, 10), Date(2018, 6, 3, 9)}), 1);
    // The whole part of a value is its day and the fraction its time: .75 is 18:00.
    EXPECT_EQ(Call("date_date_of", {42000.75}), 42000);
    EXPECT_DOUBLE_EQ(Call("date_time_of", {42000.75}), 0.75);
}

TEST_F(DateTest, TimezoneSettingAndTexts) {
    Call("date_set_timezone", {1});
    EXPECT_EQ(Call("date_get_timezone"), 1);
    EXPECT_EQ(Call("date_is_today", {Call("date_current_datetime")}), 1);
    EXPECT_EQ(Call("date_is_today", {Date(2001, 1, 1)}), 0);
    // 0.5 lies on day 0, long before 1970, so the text functions have no date to show for it.
    RValue text = CallValue("date_date_string", {0.5});
    EXPECT_STREQ(RValue_GetCString(&text), "invalid time");
    RValue_Free(&text);
    text = CallValue("date_time_string", {Date(2017, 1, 1, 13, 5, 9)});
    // Only minutes and seconds are looked for, since the hour may be written as 13 or as 1 with PM
    // depending on the locale.
    EXPECT_NE(std::string(RValue_GetCString(&text)).find("05:09"), std::string::npos) << RValue_GetCString(&text);
    RValue_Free(&text);
    Call("date_set_timezone", {0});
    EXPECT_EQ(Call("date_get_timezone"), 0);
    EXPECT_EQ(Call("date_get_year", {0.5}), -1) << "rejected dates keep the preset";
    // A rejected date still gives 365 here, the length of an ordinary year, where the year getter
    // gives -1.
    EXPECT_EQ(Call("date_days_in_year", {0.5}), 365);
}

TEST_F(DateTest, CreatingADateBefore1970IsAnError) {
    Call("date_create_date", {1965, 3, 3});
    // The counting hook returns, so the test gets to look at the error text afterwards.
    EXPECT_GE(ExitCount(), 1);
    EXPECT_NE(std::string(Error_LastText() != nullptr ? Error_LastText() : "")
                  .find("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect"),
              std::string::npos);
    // Noon is exactly half a day: a time alone carries no day number and no added half second, and
    // raises no complaint about 1970.
    EXPECT_DOUBLE_EQ(Call("date_create_time", {12, 0, 0}), 0.5) << "a time alone is a part of a day";
}

}  // namespace test_date
