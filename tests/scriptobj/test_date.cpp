// Date: calendar arithmetic, the constructor forms, Date.UTC, Date.parse's own
// format, toISOString and the methods left unimplemented.
#include "mathnum_fixture.h"

namespace mathnum {
namespace test_date {
namespace {

using DateTest = MathNumTest;

// The time value of a UTC date and time, counted independently of the calendar functions.
double Utc(int year, int month, int day, int h = 0, int m = 0, int s = 0, int ms = 0) {
    // Walks year by year from 1970 in either direction. Month and day count from 1 and must be in
    // range, since nothing is rolled over. For 1969-12-31: -365 for the year, +334 for the eleven
    // months, +30 for the day gives -1 day.
    int64_t days = 0;
    auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    for (int y = 1970; y < year; ++y) days += leap(y) ? 366 : 365;
    for (int y = year; y < 1970; ++y) days -= leap(y) ? 366 : 365;
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February's extra day counts only once the month is past it, so 29 February itself is reached
    // through the day number.
    for (int i = 1; i < month; ++i) days += lengths[i - 1] + (i == 2 && leap(year) ? 1 : 0);
    days += day - 1;
    return static_cast<double>(days) * 86400000.0 + h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms;
}

// Months count from 0 in the functions under test but from 1 in Utc, so Utc(2000, 2, 29) must give
// month 1. The time -1 must fall on 31 December 1969, which needs rounding down and not towards
// zero. The last two times are the ends of the valid range, 8.64e15 ms either side of 1970.
TEST_F(DateTest, CalendarFunctions) {
    EXPECT_EQ(DaysInYear(1900), 365);
    EXPECT_EQ(DaysInYear(2000), 366);
    EXPECT_EQ(DaysInYear(2004), 366);
    EXPECT_EQ(DaysInYear(2001), 365);
    EXPECT_EQ(TimeFromYear(1970), 0);
    EXPECT_EQ(TimeFromYear(2000), Utc(2000, 1, 1));
    EXPECT_EQ(TimeFromYear(1600), Utc(1600, 1, 1));
    const struct {
        double t;
        double year, month, date;
    } times[] = {
        {0, 1970, 0, 1},
        {-1, 1969, 11, 31},
        {Utc(2000, 2, 29, 23, 59), 2000, 1, 29},
        {Utc(2000, 3, 1), 2000, 2, 1},
        {Utc(2001, 12, 31, 12), 2001, 11, 31},
        {Utc(1600, 12, 31), 1600, 11, 31},
        {Utc(275760, 9, 13), 275760, 8, 13},
        {-8.64e15, -271821, 3, 20},
    };
    for (const auto& c : times) {
        EXPECT_EQ(YearFromTime(c.t), c.year) << c.t;
        EXPECT_EQ(MonthFromTime(c.t), c.month) << c.t;
        EXPECT_EQ(DateFromTime(c.t), c.date) << c.t;
    }
    EXPECT_TRUE(std::isnan(MakeTime(kNaN, 0, 0, 0)));
    EXPECT_TRUE(std::isnan(MakeDay(2000, kInf, 1)));
    EXPECT_TRUE(std::isnan(MakeDate(kNaN, 0)));
    // Fractions are dropped from each part before they are combined: 1 h, 2 min, 3 s and 4 ms make
    // 3723004.
    EXPECT_EQ(MakeTime(1.9, 2.5, 3.2, 4.7), 3600000 + 120000 + 3000 + 4);
    // MakeDay returns a day number, hence the factor. Months outside 0 to 11 carry into the year:
    // -1 is December of the year before, 14 is March of the year after.
    EXPECT_EQ(MakeDay(2000, -1, 1) * 86400000.0, Utc(1999, 12, 1));
    EXPECT_EQ(MakeDay(2000, 14, 1) * 86400000.0, Utc(2001, 3, 1));
    // The limit itself is still valid, and one millisecond beyond it gives NaN. Valid times lose
    // their fraction.
    EXPECT_TRUE(std::isnan(TimeClip(8.64e15 + 1)));
    EXPECT_EQ(TimeClip(-8.64e15), -8.64e15);
    EXPECT_EQ(TimeClip(1.7), 1);
}

// Fields are read in order at fixed widths, and reading ends at the first that does not fit,
// keeping what came before. "2000-1-03" stops at the one-digit month and gives 1 January 2000.
// Milliseconds follow a colon, so ".123" is ignored. Text without a four-digit year gives 0, not
// NaN, and month 13 carries into the next January.
TEST_F(DateTest, ParseReadsItsFixedFields) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"2000-01-01T00:00:00:000", Utc(2000, 1, 1)},
        {"1970-01-01T00:00:00:000+01:00", 3600000},
        {"1970-01-01T00:00:00:000-01:30", -5400000},
        {"2017", Utc(2017, 1, 1)},
        {"", 0},
        {"abc", 0},
        {"2017-13", Utc(2018, 1, 1)},
        {"2000-01-01T00:00:00.123", Utc(2000, 1, 1)},
        {"2000-02-03T04:05:06:789", Utc(2000, 2, 3, 4, 5, 6, 789)},
        {"2000-02-03T04:05", Utc(2000, 2, 3, 4, 5)},
        {"2000-02-03T04:05:06:789Z", Utc(2000, 2, 3, 4, 5, 6, 789)},
        {"2000-02-03T04:05:06:789+0", Utc(2000, 2, 3, 4, 5, 6, 789)},
        {"2000-1-03", Utc(2000, 1, 1)},
        {"200", 0},
        {"2000-02-03 04:05", Utc(2000, 2, 3)},
        {"\xef\xbc\x92""000", 0},
    };
    for (const auto& c : cases) {
        RValue arg = Str(c.text);
        RValue result = Undef();
        JS_Date_parse(result, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(result.Kind(), KIND_NUMBER);
        EXPECT_EQ(result.val, c.expected) << c.text;
        RValue_Free(&arg);
    }
    RValue result = Undef();
    // With no arguments the array is null, so the count has to be looked at before the array; the
    // result is 0.
    JS_Date_parse(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.val, 0);
}

// A single number is a time value, while two or more are year, month from 0, day and so on, with
// missing parts at their lowest value. Year 99 means 1999, and 29 February 2001 carries to 1
// March. Year -1 prints as "-001", the sign taking one of the four places.
TEST_F(DateTest, ConstructorFormsAndISOText) {
    const struct {
        std::vector<double> args;
        const char* iso;
    } cases[] = {
        {{2000, 1, 29}, "2000-02-29T00:00:00.000Z"},
        {{2001, 1, 29}, "2001-03-01T00:00:00.000Z"},
        {{99, 0}, "1999-01-01T00:00:00.000Z"},
        {{2000, -1}, "1999-12-01T00:00:00.000Z"},
        {{2000, 10, 1}, "2000-11-01T00:00:00.000Z"},
        {{2000, 1, 29, 12}, "2000-02-29T12:00:00.000Z"},
        {{2010, 5, 6, 7, 8, 9, 10}, "2010-06-06T07:08:09.010Z"},
        {{0}, "1970-01-01T00:00:00.000Z"},
        {{-1}, "1969-12-31T23:59:59.999Z"},
        {{951782400000.0}, "2000-02-29T00:00:00.000Z"},
        {{-62198755200000.0}, "-001-01-01T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(Num(d));
        RValue date = Undef();
        JS_Date_Construct(date, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        // Stops the test here if no object was made, because the next lines follow date.obj.
        ASSERT_EQ(date.Kind(), KIND_OBJECT);
        EXPECT_STREQ(date.obj->className, "Date");
        EXPECT_EQ(date.obj->prototype, JS_DatePrototype);
        EXPECT_EQ(Text(Call(JS_DatePrototype, "toISOString", date.obj, {})), c.iso) << c.args[0];
        EXPECT_FALSE(JSExceptionInFlight);
    }

    TKObjectBase* fromText = Construct(JS_Date_Construct, {Str("2017-05")});
    // The month in text counts from 1, so "2017-05" is May, unlike the numeric form.
    EXPECT_EQ(Own(fromText, "[[PrimitiveValue]]").val, Utc(2017, 5, 1));
    EXPECT_EQ(Own(fromText, "[[PrimitiveValue]]").flags, 0u);
    TKObjectBase* unclipped = Construct(JS_Date_Construct, {Num(1e20)});
    // The single-number form stores its value as given, even beyond the valid range. The
    // multi-argument form below is clipped, so year 300000 becomes NaN.
    EXPECT_EQ(Own(unclipped, "[[PrimitiveValue]]").val, 1e20);
    TKObjectBase* clipped = Construct(JS_Date_Construct, {Num(3e5), Num(0)});
    EXPECT_TRUE(std::isnan(Own(clipped, "[[PrimitiveValue]]").val));
    TKObjectBase* now = Construct(JS_Date_Construct, {});
    // The current time has whole-second resolution, so the milliseconds are 0.
    EXPECT_EQ(std::fmod(Own(now, "[[PrimitiveValue]]").val, 1000.0), 0.0);
}

// Without arguments Date.UTC gives the start of 1900. A lone argument is taken as a year and not
// as a time value, so 300000 is out of range and gives NaN. The check on now also relies on the
// host clock being set past the start of 2020.
TEST_F(DateTest, NowAndUTC) {
    TKObjectBase* date = Global("Date");
    ASSERT_NE(date, nullptr);
    const double now = Call(date, "now", date, {}).val;
    EXPECT_EQ(std::fmod(now, 1000.0), 0.0);
    EXPECT_GT(now, Utc(2020, 1, 1));
    EXPECT_EQ(Call(date, "UTC", date, {}).val, Utc(1900, 1, 1));
    EXPECT_EQ(Call(date, "UTC", date, {Num(1970), Num(0)}).val, 0);
    EXPECT_EQ(Call(date, "UTC", date, {Num(2000), Num(1), Num(29), Num(1), Num(2), Num(3), Num(4)}).val,
              Utc(2000, 2, 29, 1, 2, 3, 4));
    EXPECT_TRUE(std::isnan(Call(date, "UTC", date, {Num(3e5)}).val));
}

TEST_F(DateTest, LayoutOfConstructorAndPrototype) {
    TKObjectBase* date = Global("Date");
    EXPECT_EQ(Own(GlobalObject, "Date").flags, 0u);
    EXPECT_EQ(Own(date, "length").val, 7);
    // Slot 0 of the constructor must hold the same prototype object that new dates receive.
    EXPECT_EQ(TKObjectBase::GetSlot(date, 0)->obj, JS_DatePrototype);
    const struct {
        const char* name;
        double length;
    } statics[] = {{"now", 0}, {"UTC", 7}, {"parse", 0}};
    for (const auto& s : statics) {
        RValue fn = Own(date, s.name);
        ASSERT_EQ(fn.Kind(), KIND_OBJECT) << s.name;
        EXPECT_EQ(fn.flags, 0u) << s.name;
        EXPECT_EQ(Own(fn.obj, "length").val, s.length) << s.name;
    }
    EXPECT_STREQ(JS_DatePrototype->className, "Date");
    // The prototype carries the Date class but no time value, which is why toISOString called on
    // it ends in a RangeError.
    EXPECT_EQ(Own(JS_DatePrototype, "[[PrimitiveValue]]").Kind(), KIND_UNSET);
    EXPECT_EQ(OwnObject(JS_DatePrototype, "constructor"), date);
    EXPECT_EQ(Own(JS_DatePrototype, "constructor").flags, 0u);
    RValue iso = Own(JS_DatePrototype, "toISOString");
    ASSERT_EQ(iso.Kind(), KIND_OBJECT);
    // toISOString is stored with flags 6, whereas constructor and the static functions have 0.
    EXPECT_EQ(iso.flags, 6u);
}

// These methods exist as callable properties but throw a ReferenceError, as does calling Date
// without constructing. Tests must therefore read a date's time through [[PrimitiveValue]] and not
// getTime.
TEST_F(DateTest, UnimplementedMethodsAndRangeErrors) {
    TKObjectBase* made = Construct(JS_Date_Construct, {Num(0)});
    for (const char* name : {"getTime", "toString", "valueOf", "getUTCFullYear", "setTime", "toJSON", "toUTCString"}) {
        // Cleared before each call, so that an exception left by the previous name cannot satisfy
        // the check.
        ClearException();
        Call(JS_DatePrototype, name, made, {});
        EXPECT_TRUE(ThrownIs(JS_ReferenceErrorPrototype)) << name;
        EXPECT_EQ(ThrownMessage(), "unimplemented function") << name;
    }
    ClearException();
    Call(GlobalObject, "Date", nullptr, {});
    EXPECT_TRUE(ThrownIs(JS_ReferenceErrorPrototype));
    EXPECT_EQ(ThrownMessage(), "unimplemented function");

    TKObjectBase* invalid = Construct(JS_Date_Construct, {Num(kNaN)});
    // A NaN time, a prototype with an unset time and an object that is no date all take the same
    // RangeError path.
    for (TKObjectBase* self : {invalid, JS_DatePrototype, JS_ObjectPrototype}) {
        ClearException();
        Call(JS_DatePrototype, "toISOString", self, {});
        EXPECT_TRUE(ThrownIs(JS_RangeErrorPrototype));
        EXPECT_EQ(ThrownMessage(), "NoMessage");
    }
    ClearException();
    // toISOString goes by the stored primitive value and not by the class: a Number object holding
    // 86400000, one day in milliseconds, prints as 2 January 1970.
    TKObjectBase* number = Construct(JS_Number_Construct, {Num(86400000)});
    EXPECT_EQ(Text(Call(JS_DatePrototype, "toISOString", number, {})), "1970-01-02T00:00:00.000Z");
}

}  // namespace
}  // namespace test_date
}  // namespace mathnum
