// The Date constructor, Date objects, Date.prototype and the calendar
// arithmetic they share. Every time value is UTC; there is no local time.
#pragma once

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/scriptobj/js_object.h"  // JS_DatePrototype


constexpr double msPerDay = 86400000.0;
constexpr double msPerHour = 3600000.0;
constexpr double msPerMinute = 60000.0;
constexpr double msPerSecond = 1000.0;
// Time values of larger magnitude are not valid.
constexpr double JS_MaxTimeValue = 8.64e15;

// Milliseconds from 1 January to the first of each month of a common year.
extern const double MonthStartTable[12];

// Builds the Date constructor and Date.prototype and binds "Date".
void JS_InitDateObject();
// result becomes a new Date object holding the time value unchanged.
void JS_NewDateObject(RValue* result, double time);

void JS_Date_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Date called as a function: the text of the Date object the construct form makes.
void JS_Date_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_now(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_UTC(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Reads "YYYY-MM-DDTHH:MM:SS:mmm+HH:MM" up to the first mismatch.
void JS_Date_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_prototype_toISOString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Calendar arithmetic on time values (milliseconds since 1970-01-01 UTC).
double DaysInYear(double year);
double DayFromYear(double year);
double TimeFromYear(double year);
double YearFromTime(double t);
double MonthFromTime(double t);
double DateFromTime(double t);
double MakeTime(double hour, double min, double sec, double ms);
double MakeDay(double year, double month, double date);
double MakeDate(double day, double time);
double TimeClip(double t);
