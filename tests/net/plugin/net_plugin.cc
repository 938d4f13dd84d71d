// A native library for the external-function tests.
#include <cstdio>
#include <cstring>

extern "C" {

static int calls = 0;
static char text[256];

double add2(double a, double b) {
    ++calls;
    return a + b;
}
const char* greet(const char* name) {
    ++calls;
    std::snprintf(text, sizeof(text), "hello %s", name != nullptr ? name : "(null)");
    return text;
}
const char* nothing() { return nullptr; }
double mix(double a, const char* s, double b, const char* t) {
    return a * 1000 + static_cast<double>(std::strlen(s)) * 100 + b * 10 + static_cast<double>(std::strlen(t));
}
double ordered9(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9) {
    return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9;
}
double ordered16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                 double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
    return a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10 + a11 + a12 + a13 + a14 + a15 + 100 * a16;
}
double decorated(double a, const char* s) { return a + static_cast<double>(std::strlen(s)); }
double call_count() { return calls; }

using PostFn = void (*)(int, int);
using CreateFn = int (*)(int, ...);
using AddDoubleFn = void (*)(int, const char*, double);
using AddStringFn = void (*)(int, const char*, const char*);
static PostFn post;
static CreateFn create;
static AddDoubleFn addDouble;
static AddStringFn addString;
static int registered = 0;

void plugin_RegisterCallbacks(void* a, void* b, void* c, void* d) {
    post = reinterpret_cast<PostFn>(a);
    create = reinterpret_cast<CreateFn>(b);
    addDouble = reinterpret_cast<AddDoubleFn>(c);
    addString = reinterpret_cast<AddStringFn>(d);
    ++registered;
}
double registrations() { return registered; }
// Makes a map through the callbacks, posts it as an event of the subtype and answers its index.
double fire(double subtype) {
    const int map = create(2, "n", 4.5, static_cast<const char*>(nullptr), "s", 0.0, "text");
    addDouble(map, "d", 7.0);
    addString(map, "t", "more");
    post(map, static_cast<int>(subtype));
    return map;
}
}
