/*
 * Builds script Date objects on a purely arithmetic calendar. The constructor and UTC turn
 * argument fields into a time value through MakeDay, MakeTime, MakeDate and TimeClip; toISOString
 * goes the other way through YearFromTime, MonthFromTime and DateFromTime. A time value is a
 * double counting milliseconds, with NaN for an invalid one, and lives in the object under
 * kPrimitiveValue. JS_InitDateObject has to run before the first Date is made, because
 * JS_NewDateObject links each object to the JS_DatePrototype set there.
 */
#include "runtime/scriptobj/js_date.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "runtime/core/argget.h"
#include "runtime/core/object_base.h"
#include "runtime/core/utf8.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_result.h"

TKObjectBase* JS_DatePrototype = nullptr;

const double MonthStartTable[12] = {
    0 * msPerDay,   31 * msPerDay,  59 * msPerDay,  90 * msPerDay,  120 * msPerDay, 151 * msPerDay,
    181 * msPerDay, 212 * msPerDay, 243 * msPerDay, 273 * msPerDay, 304 * msPerDay, 334 * msPerDay,
};

namespace {

bool Finite(double d) { return std::isfinite(d); }

// Truncation to int as the processor does it: out of range and NaN give INT_MIN.
int TruncToInt(double d) {
    // The test is negated so that NaN, which fails both comparisons, also gives INT_MIN. The lower
    // bound lies one below INT_MIN because -2147483648.5 still truncates into range; outside these
    // bounds the cast would be undefined.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT_MIN;
    return static_cast<int>(d);
}

// fmod keeps the sign of x, so a negative remainder is lifted by n: -1 modulo 24 gives 23, which
// is the hour just before 1970 began.
double PositiveModulo(double x, double n) {
    double m = std::fmod(x, n);
    if (m < 0) m += n;
    return m;
}

// The result is added to day-of-year limits that lie after February.
double LeapDays(double t) { return DaysInYear(YearFromTime(t)) == 366 ? 1 : 0; }

// Counts from zero: 1 January is 0, 31 December is 364, or 365 in a leap year.
double DayWithinYear(double t) { return std::floor(t / msPerDay) - DayFromYear(YearFromTime(t)); }

// time() counts whole seconds, so the millisecond part is always 0.
double NowMilliseconds() { return static_cast<double>(std::time(nullptr)) * 1000.0; }

// A number argument is taken as it is; other kinds through the argument getter.
double ReadNumberArgument(const RValue* args, int index) {
    if (args[index].Kind() == KIND_NUMBER) return args[index].val;
    return TKGetReal(args, index);
}

// year, month, date, hours, minutes, seconds, ms from up to seven arguments.
double TimeFromFields(int argc, RValue* args, double yearDefault) {
    // Omitted fields keep these defaults. The date starts at 1 because days of the month count
    // from 1, while months count from 0.
    double fields[7] = {yearDefault, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < argc && i < 7; ++i) fields[i] = ReadNumberArgument(args, i);
    double year = fields[0];
    // Two-digit years mean the 1900s: 99 becomes 1999, while 100 stays the year 100.
    if (!std::isnan(year) && year >= 0 && year <= 99) year += 1900;
    return TimeClip(MakeDate(MakeDay(year, fields[1], fields[2]), MakeTime(fields[3], fields[4], fields[5], fields[6])));
}

// Reads count digits into *value; false at the first non-digit or at the end.
bool ReadDigits(const char** p, int count, double* value) {
    // The sum is stored in *value only after the last digit, so a field that fails keeps the
    // caller's default. *p has by then moved past the digits that did match.
    double v = 0;
    for (int i = 0; i < count; ++i) {
        const int c = UTF8_Decode(*p);
        if (c < '0' || c > '9') return false;
        UTF8_DecodeAndAdvance(p);
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

bool ReadSeparator(const char** p, int separator) {
    if (UTF8_Decode(*p) != separator) return false;
    UTF8_DecodeAndAdvance(p);
    return true;
}

// The loop body runs once and serves only as a target for break: at the first mismatch the
// remaining fields keep their defaults. "2020-05" stops at the missing second '-', after month was
// stored, and so means 1 May 2020, 00:00. Null text is read as empty and gives 0.
double ParseDateText(const char* text) {
    double year = 1970, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0;
    double sign = 1, offsetHours = 0, offsetMinutes = 0;
    const char* p = text != nullptr ? text : "";
    do {
        if (!ReadDigits(&p, 4, &year) || !ReadSeparator(&p, '-')) break;
        if (!ReadDigits(&p, 2, &month) || !ReadSeparator(&p, '-')) break;
        if (!ReadDigits(&p, 2, &day) || !ReadSeparator(&p, 'T')) break;
        if (!ReadDigits(&p, 2, &hours) || !ReadSeparator(&p, ':')) break;
        if (!ReadDigits(&p, 2, &minutes) || !ReadSeparator(&p, ':')) break;
        if (!ReadDigits(&p, 2, &seconds) || !ReadSeparator(&p, ':')) break;
        if (!ReadDigits(&p, 3, &ms)) break;
        const int c = UTF8_Decode(p);
        if (c != '+' && c != '-') break;
        UTF8_DecodeAndAdvance(&p);
        sign = c == '-' ? -1 : 1;
        if (!ReadDigits(&p, 2, &offsetHours) || !ReadSeparator(&p, ':')) break;
        ReadDigits(&p, 2, &offsetMinutes);
    } while (false);
    // The text counts months from 1, MakeDay from 0.
    const double t = MakeDate(MakeDay(year, month - 1, day), MakeTime(hours, minutes, seconds, ms));
    if (std::isnan(t)) return t;
    return t + sign * MakeTime(offsetHours, offsetMinutes, 0, 0);
}

// Adapts the construct signature, which passes result and constructor as pointers, to the native
// entry form.
void DateConstructEntry(RValue* result, TKObjectBase* constructor, CInstance* other, int argc, RValue* args) {
    JS_Date_Construct(*result, JS_AsInstance(constructor), other, argc, args);
}

}  // namespace

// Gregorian rule, tested from the most common case down: 2023 has 365 days, 2024 has 366, 1900 has
// 365 and 2000 has 366.
double DaysInYear(double y) {
    if (std::fmod(y, 4) != 0) return 365;
    if (std::fmod(y, 100) != 0) return 366;
    if (std::fmod(y, 400) != 0) return 365;
    return 366;
}

// Day number of 1 January, with 1970 as day 0. The floor terms add the leap days passed since
// then: 1973 gives 3 * 365 + 1 = 1096, the extra day being that of 1972. They must round down, not
// toward zero, to hold for earlier years; 1969 gives -365.
double DayFromYear(double y) {
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double TimeFromYear(double y) { return msPerDay * DayFromYear(std::floor(y)); }

double YearFromTime(double t) {
    if (!Finite(t)) return JS_NaN();
    // The mean year length gives only an estimate, which the two loops move to the year that
    // contains t. For 1 January 1971 (365 days) the quotient is just below 1, so the estimate is
    // 1970 and the second loop raises it to 1971.
    double y = std::floor(t / (msPerDay * 365.2425)) + 1970;
    while (TimeFromYear(y) > t) y -= 1;
    while (TimeFromYear(y + 1) <= t) y += 1;
    return y;
}

// Gives 0 for January to 11 for December, and -1 when t is not finite, since a NaN day fails every
// range test. Day 59 is 1 March in a common year but still 29 February in a leap year, where the
// limit becomes 60.
double MonthFromTime(double t) {
    const double d = DayWithinYear(t);
    const double leap = LeapDays(t);
    if (d >= 0 && d < 31) return 0;
    if (d >= 31 && d < 59 + leap) return 1;
    // First day after each month from March to December in a common year; entry 0 is March, hence
    // m + 2 below.
    static const double kEnds[10] = {90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    double start = 59 + leap;
    for (int m = 0; m < 10; ++m) {
        const double end = kEnds[m] + leap;
        if (d >= start && d < end) return m + 2;
        start = end;
    }
    return -1;
}

// Subtracts the days before the month, less one, as dates count from 1. 1 March is day 59 in a
// common year, 59 - 58 = 1, and day 60 in a leap year, 60 - 58 - 1 = 1.
double DateFromTime(double t) {
    const double d = DayWithinYear(t);
    const double leap = LeapDays(t);
    const double m = MonthFromTime(t);
    if (m == 0) return d + 1;
    if (m == 1) return d - 30;
    static const double kOffsets[9] = {58, 89, 119, 150, 180, 211, 242, 272, 303};
    if (m >= 2 && m <= 10) return d - kOffsets[static_cast<int>(m) - 2] - leap;
    // December, and also month -1, where d is NaN and the result stays NaN.
    return d - 333 - leap;
}

// Fields are not limited to their usual ranges: hour 25 runs into the next day and minute -1 into
// the hour before. Fractions round down, so -0.5 counts as -1.
double MakeTime(double hour, double min, double sec, double ms) {
    if (!Finite(hour) || !Finite(min) || !Finite(sec) || !Finite(ms)) return JS_NaN();
    return std::floor(hour) * msPerHour + std::floor(min) * msPerMinute + std::floor(sec) * msPerSecond + std::floor(ms);
}

double MakeDay(double year, double month, double date) {
    if (!Finite(year) || !Finite(month) || !Finite(date)) return JS_NaN();
    // Months outside 0 to 11 carry into the year: month 14 of 2020 becomes month 2 of 2021, and
    // month -1 becomes December of the year before.
    const double m = std::floor(month);
    const double ym = std::floor(year) + std::floor(m / 12);
    const double mn = m - 12 * std::floor(m / 12);
    const int index = static_cast<int>(mn);
    double t = TimeFromYear(ym) + MonthStartTable[index];
    // MonthStartTable describes a common year, so from March on a leap year needs one more day.
    if (index >= 2 && DaysInYear(ym) == 366) t += msPerDay;
    // Day 1 adds nothing to the month's start; date 0 is therefore the last day of the previous
    // month.
    return std::floor(t / msPerDay) + std::floor(date) - 1;
}

double MakeDate(double day, double time) {
    if (!Finite(day) || !Finite(time)) return JS_NaN();
    return day * msPerDay + time;
}

// The limit itself is still valid; only a larger magnitude becomes NaN.
double TimeClip(double t) {
    if (!Finite(t) || std::fabs(t) > JS_MaxTimeValue) return JS_NaN();
    return std::floor(t);
}

void JS_NewDateObject(RValue* result, double time) {
    JS_NewObject(result);
    TKObjectBase* object = result->obj;
    object->prototype = JS_DatePrototype;
    // JS_Object_DefaultValue compares this name to prefer "toString" over "valueOf" when no hint
    // is given.
    object->className = "Date";
    TKObjectBase::AddReal(object, kPrimitiveValue, time, 0);
}

void JS_Date_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double time;
    if (argc == 0) {
        time = NowMilliseconds();
    } else if (argc == 1) {
        // A lone string is parsed as a date text; a lone value of another kind is the time value
        // itself, not a year.
        if (args[0].Kind() == KIND_STRING) {
            RValue parsed;
            RValue_SetUndefined(&parsed);
            JS_Date_parse(parsed, nullptr, nullptr, 1, args);
            time = parsed.val;
        } else {
            time = ReadNumberArgument(args, 0);
        }
    } else {
        time = TimeFromFields(argc, args, 0);
        // If the exception flag is up after the arguments were read, their fields are dropped for
        // 0. A Date object is still made and the flag stays as it is.
        if (JSExceptionInFlight) time = 0;
    }
    RValue_Free(&result);
    JS_NewDateObject(&result, time);
}

void JS_Date_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RValue date;
    RValue_SetUndefined(&date);
    JS_Date_Construct(date, self, other, argc, args);
    RValue_Free(&result);
    F_JS_ToString(&result, &date);
}

void JS_Date_now(RValue& result, CInstance*, CInstance*, int, RValue*) { JS_SetNumberResult(result, NowMilliseconds()); }

void JS_Date_UTC(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    JS_SetNumberResult(result, TimeFromFields(argc, args, 0));
}

void JS_Date_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const char* text = argc > 0 ? TKGetString(args, 0) : nullptr;
    JS_SetNumberResult(result, ParseDateText(text));
}

// Works from the stored time value alone. A missing value or a non-finite one raises a RangeError
// and leaves result untouched.
void JS_Date_prototype_toISOString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* object = JS_SelfObject(self);
    VariableListNode* node = object != nullptr && object->properties != nullptr
                                 ? object->properties->FindByName(kPrimitiveValue)
                                 : nullptr;
    if (node == nullptr) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    double t = JS_NaN();
    if (node->value.Kind() == KIND_NUMBER || node->value.Kind() == KIND_BOOL) {
        t = node->value.val;
    } else {
        RValue tmp;
        RValue_SetNumber(&tmp, JS_NaN());
        F_JS_ToNumber(&tmp, &node->value);
        // If the conversion gives no number, t stays NaN and the check below raises the error.
        if (tmp.Kind() == KIND_NUMBER) t = tmp.val;
        RValue_Free(&tmp);
    }
    if (!Finite(t)) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    // Every part rounds down, which keeps times before 1970 right: t = -1 gives
    // 1969-12-31T23:59:59.999Z.
    const int year = TruncToInt(YearFromTime(t));
    const int month = TruncToInt(MonthFromTime(t) + 1);
    const int day = TruncToInt(DateFromTime(t));
    const int hours = TruncToInt(PositiveModulo(std::floor(t / msPerHour), 24));
    const int minutes = TruncToInt(PositiveModulo(std::floor(t / msPerMinute), 60));
    const int seconds = TruncToInt(PositiveModulo(std::floor(t / msPerSecond), 60));
    const int ms = TruncToInt(PositiveModulo(t, 1000));
    char text[1024] = {};
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, month, day, hours, minutes, seconds,
                  ms);
    RValue_Free(&result);
    RValue_SetNewString(&result, text);
}

void JS_InitDateObject() {
    RValue proto;
    RValue_SetUndefined(&proto);
    JS_NewObject(&proto);
    TKObjectBase* prototype = proto.obj;
    prototype->className = "Date";
    JS_DatePrototype = prototype;

    static const char* const kMethods[] = {
        "toString",           "toDateString",       "toTimeString",    "toLocaleString",     "toLocaleDateString",
        "toLocaleTimeString", "valueOf",            "getTime",         "getFullYear",        "getUTCFullYear",
        "getMonth",           "getUTCMonth",        "getDate",         "getUTCDate",         "getDay",
        "getUTCDay",          "getHours",           "getUTCHours",     "getMinutes",         "getUTCMinutes",
        "getSeconds",         "getUTCSeconds",      "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset",
        "setTime",            "setMilliseconds",    "setUTCMilliseconds", "setSeconds",      "setUTCSeconds",
        "setMinutes",         "setUTCMinutes",      "setHours",        "setUTCHours",        "setDate",
        "setUTCDate",         "setMonth",           "setUTCMonth",     "setFullYear",        "setUTCFullYear",
        "toUTCString",        "toISOString",        "toJSON",
    };
    for (const char* name : kMethods) {
        // string_view compares the characters; comparing the two pointers would not be reliable.
        const bool iso = std::string_view(name) == "toISOString";
        JS_AddMethod(prototype, name, iso ? JS_Date_prototype_toISOString : JS_Unimplemented, 0);
    }

    RValue ctor;
    RValue_SetUndefined(&ctor);
    TKObjectBase* constructor = JS_NewNativeFunction(&ctor, JS_Date_Call, 7);
    // A plain call enters through JS_Date_Call and returns text; construction goes through this
    // separate entry and returns an object.
    TKObjectBase::AddPtr(constructor, "[[Construct]]", reinterpret_cast<void*>(&DateConstructEntry), 0);
    static const struct {
        const char* name;
        BuiltinFunction entry;
        int length;
    } kStatics[] = {{"now", JS_Date_now, 0}, {"UTC", JS_Date_UTC, 7}, {"parse", JS_Date_parse, 0}};
    for (const auto& s : kStatics) {
        RValue fn;
        RValue_SetUndefined(&fn);
        TKObjectBase::AddObject(constructor, s.name, JS_NewNativeFunction(&fn, s.entry, s.length), 0);
    }
    // Slot 0 of the constructor is overwritten in place with the prototype object, so its old
    // value has to be freed first. The next step adds the link back, from prototype to
    // constructor.
    RValue* slot = TKObjectBase::GetSlot(constructor, 0);
    RValue_Free(slot);
    slot->obj = prototype;
    slot->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    slot->kind = KIND_OBJECT;
    TKObjectBase::AddObject(prototype, "constructor", constructor, 0);

    TKObjectBase::AddObject(GlobalObject, "Date", constructor, 0);
}
