// Text and date helpers.
#include "game/scripts/utilities/utilities.h"

namespace game {

// Returns field n, counted from 0. Each pass deletes up to and including the next separator, then
// the rest is cut at the one after: "a,b,c" with n 1 becomes "b,c", then "b".
ZDL_SCRIPT(string_extract) {
    Value text = args[0];
    const Value sep = args[1];
    const int64_t n = args[2].int64();
    const Value skip = bi::string_length(sep) - 1;
    for (int64_t k = 0; k < n; ++k) text = bi::string_delete(text, 1, bi::string_pos(sep, text) + skip);
    return bi::string_delete(text, bi::string_pos(sep, text), bi::string_length(text));
}

// Shortens the text with "..." until it fits the width. When not even "..."
// fits, the shortening stops once the text is empty: the result is "...".
ZDL_SCRIPT(string_limit) {
    Value text = args[0];
    const Value width = args[1];
    if (bi::string_width(text) > width) {
        // The width is measured in the current font, so the caller sets the font it will draw with
        // first.
        while (bi::string_width(text + "...") > width && bi::string_length(text) > 0)
            text = bi::string_delete(text, bi::string_length(text), 1);
        text = text + "...";
    }
    return text;
}

namespace {
// Two places leave at most one space before a one-digit number, so replacing the first space is
// enough: 5 gives " 5", then "05".
Value Pad(const Value& x) { return bi::string_replace(bi::string_format(x, 2, 0), " ", "0"); }
}  // namespace

ZDL_SCRIPT(string_minutes) {
    const Value steps = args[0];
    if (steps < 3600) return Pad(bi::round(steps / 60)) + "s";
    // Steps count 60 to the second. 4500 steps give m = 1 and s = (4500 - 3600) / 60 = 15, so
    // "01m15s".
    const Value m = bi::floor(steps / 60 / 60);
    const Value s = bi::round((steps - m * 60 * 60) / 60);
    return Pad(m) + "m" + Pad(s) + "s";
}

ZDL_SCRIPT(string_trim_trail) {
    const Value text = args[0];
    const Value ch = args.count() > 1 ? args[1] : Value(" ");
    Value i = bi::string_length(text);
    Value c;
    do {
        c = bi::string_char_at(text, i);
        // i has already moved one below the character just read, hence the i + 1 in the copy: "ab"
        // with two trailing spaces stops on "b" with i = 1 and keeps 2 characters. A text of
        // nothing but ch runs down to -1 and gives "".
        i = i - 1;
    } while (!(c != ch || i < 0));
    if (i < 0) return "";
    return bi::string_copy(text, 1, i + 1);
}

ZDL_SCRIPT(number_format) {
    const Value n = args[0], dec = args[1];
    Value point = args[2], sep = args[3];
    if (!truthy(bi::is_string(point))) point = ".";
    if (!truthy(bi::is_string(sep))) sep = ",";
    // Formatted without its sign, which is put back last; a minus would otherwise count as a digit
    // and -123 would become "-,123".
    Value s = bi::string_format(bi::abs(n), 0, dec);
    Value p = bi::string_pos(".", s);
    if (p == 0)
        p = bi::string_length(s) + 1;
    else
        s = bi::string_replace(s, ".", point);
    // Working from right to left keeps the positions still to come valid. For 1234567, p is 8, so
    // separators go in at 5 and 2; i > 1 keeps one from landing in front.
    for (Value i = p - 3; i > 1; i = i - 3) s = bi::string_insert(sep, s, i);
    if (n < 0) s = Value("-") + s;
    return s;
}

ZDL_SCRIPT(get_ordinal_indicator) {
    const int64_t d = args[0].int64();
    if (d < 1 || d > 31) return "1st";
    // 11, 12 and 13 match no branch below and so keep "th".
    const char* suffix = "th";
    if (d == 1 || d == 21 || d == 31)
        suffix = "st";
    else if (d == 2 || d == 22)
        suffix = "nd";
    else if (d == 3 || d == 23)
        suffix = "rd";
    return Value(std::to_string(d) + suffix);
}

ZDL_SCRIPT(get_month_shorthand) {
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const int64_t m = args[0].int64();
    if (m < 1 || m > 12) return "JAN";
    return kMonths[m - 1];
}

// The extra day in 25570 is taken off again, so the seconds count from day 25569: 86400 gives day
// 25570.
ZDL_SCRIPT(date_timestamp) { return bi::date_inc_day(bi::date_inc_second(25570, args[0]), -1); }

}  // namespace game
