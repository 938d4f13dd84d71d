/*
 * Implements the Math functions and Boolean objects for scripts. Math functions that take
 * arguments convert them with F_JS_ToNumber and raise a TypeError when that fails; the
 * one-argument ones share UnaryMath, max and min share MinMax, and atan2 and pow read through
 * ReadNumber. Math.random draws from one global generator state. Boolean objects keep their value
 * under kPrimitiveValue, and the prototype's methods read it back after a class name check.
 * JS_InitBooleanObject sets the prototype that JS_Boolean_Construct links into new objects, so it
 * has to run before the first construction.
 */
#include "runtime/scriptobj/js_math.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_result.h"

// Null until JS_InitBooleanObject runs; a Boolean object takes the value held here at its
// construction.
TKObjectBase* JS_BooleanPrototype = nullptr;

namespace {

// Message text of the TypeErrors raised for failed number conversions.
constexpr const char* kNoMessage = "NoMessage";

// Shared by all draws. Until CRandom_Seed is called the sequence starts from 1 and is the same in
// each run.
uint32_t g_crandState = 1;

// cvtsd2si / cvttsd2si: out of range and NaN give INT_MIN.
int32_t RoundToInt32(double d) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(d);
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too.
    // The cast below is undefined for values outside the range.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT_MIN;
    return static_cast<int32_t>(r);
}

// Steps 1 to 3 of the one-argument functions: false when the function is done.
bool ReadOneArgument(RValue& result, int argc, RValue* args, double* x) {
    RValue_Free(&result);
    result.kind = KIND_NUMBER;
    result.flags = 0;
    if (argc < 1) {
        result.val = JS_NaN();
        return false;
    }
    // Converts straight into result, which then doubles as the place for the answer: UnaryMath
    // overwrites only val and relies on the kind set here.
    if (F_JS_ToNumber(&result, &args[0]) == JS_COMPLETION_FAILED) {
        JS_ThrowTypeError(kNoMessage);
        return false;
    }
    *x = result.Kind() == KIND_NUMBER ? result.val : JS_NaN();
    return true;
}

// Converts one argument into a temporary; false (after the TypeError) on failure.
bool ReadNumber(const RValue* arg, double* x) {
    RValue tmp;
    RValue_SetUndefined(&tmp);
    const int status = F_JS_ToNumber(&tmp, arg);
    *x = tmp.Kind() == KIND_NUMBER ? tmp.val : JS_NaN();
    // Released before the status is looked at, so both ways out leave nothing behind in tmp.
    RValue_Free(&tmp);
    if (status == JS_COMPLETION_FAILED) {
        JS_ThrowTypeError(kNoMessage);
        return false;
    }
    return true;
}

// Op is a template argument, so each function gets its own instantiation. When ReadOneArgument
// returns false, Op is not run and result stays as that function left it, NaN for a missing
// argument.
template <double (*Op)(double)>
void UnaryMath(RValue& result, int argc, RValue* args) {
    double x;
    if (ReadOneArgument(result, argc, args, &x)) result.val = Op(x);
}

// The std functions are overloaded; these wrappers give UnaryMath one plain double function each.
double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
// Going through int32_t drops the sign of a zero: -0.4 gives 0, not -0.
double Round(double x) { return RoundToInt32(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }

// Starts from the value that loses to every other, which is also the answer without arguments:
// -INFINITY for max, INFINITY for min.
template <bool kMax>
void MinMax(RValue& result, int argc, RValue* args) {
    double running = kMax ? -INFINITY : INFINITY;
    RValue_Free(&result);
    for (int i = 0; i < argc; ++i) {
        // result serves as scratch space for each conversion; the running value is kept apart and
        // stored at the end.
        RValue_SetNumber(&result, 0.0);
        if (F_JS_ToNumber(&result, &args[i]) == JS_COMPLETION_FAILED) {
            JS_ThrowTypeError(kNoMessage);
            return;
        }
        const double v = result.Kind() == KIND_NUMBER ? result.val : JS_NaN();
        // Once running is NaN no comparison with it succeeds, so it stays: max(1, NaN, 5) goes 1,
        // NaN, NaN. Later arguments are still converted.
        if (std::isnan(v) || (kMax ? v > running : v < running)) running = v;
    }
    RValue_SetNumber(&result, running);
}

// Settles NaN, zero and infinite operands by hand, in an order that matters, and leaves the
// ordinary cases to std::pow.
double Power(double x, double y) {
    // std::pow(1, NaN) would give 1.
    if (std::isnan(y)) return JS_NaN();
    // Comes before the test of x, so NaN to the power 0 is 1.
    if (y == 0.0) return 1.0;
    if (std::isnan(x)) return JS_NaN();
    const int32_t yi = Real_TruncToInt32(y);
    // y is integral when it survives the trip through int32_t. For y = -3 the low bit of yi is
    // set, so it counts as odd; 2.5 does not come back equal and is neither.
    const bool integral = static_cast<double>(yi) == y;
    const bool odd = integral && (yi & 1) != 0;
    const double ax = std::fabs(x);
    if (std::isinf(y)) {
        if (ax > 1.0) return y > 0 ? INFINITY : 0.0;
        // std::pow would give 1 for a base of 1 or -1 with an infinite exponent.
        if (ax == 1.0) return JS_NaN();
        return y > 0 ? 0.0 : INFINITY;
    }
    if (x == INFINITY) return y > 0 ? INFINITY : 0.0;
    if (x == -INFINITY) {
        if (y > 0) return odd ? -INFINITY : INFINITY;
        // The sign of the base survives only an odd exponent: -INFINITY to the power -3 is -0, to
        // the power -2 it is 0.
        return odd ? -0.0 : 0.0;
    }
    if (x == 0.0) {
        // The comparison above holds for both zeros, so the sign bit tells them apart. From here
        // on x is -0, and -0 to the power -3 is -INFINITY.
        if (!std::signbit(x)) return y > 0 ? 0.0 : INFINITY;
        if (y > 0) return odd ? -0.0 : 0.0;
        return odd ? -INFINITY : INFINITY;
    }
    // A negative base with a fractional exponent has no real result.
    if (x < 0 && !integral) return JS_NaN();
    return std::pow(x, y);
}

// A function object with the given "length", stored under name with attribute word attrs.
TKObjectBase* AddFunction(TKObjectBase* holder, const char* name, BuiltinFunction entry, int length,
                          uint32_t attrs) {
    RValue fn;
    RValue_SetUndefined(&fn);
    TKObjectBase* object = JS_NewNativeFunction(&fn, entry, length);
    TKObjectBase::AddObject(holder, name, object, attrs);
    return object;
}

// The own "[[PrimitiveValue]]" entry of an object, or null.
RValue* OwnPrimitiveValue(CInstance* self) {
    // Looks only at the object's own table, so a value on the prototype is not taken for a missing
    // one.
    TKObjectBase* object = JS_SelfObject(self);
    if (object == nullptr || object->properties == nullptr) return nullptr;
    VariableListNode* node = object->properties->FindByName(kPrimitiveValue);
    return node != nullptr ? &node->value : nullptr;
}

// Compares class name text, not the prototype chain. Boolean.prototype passes as well, since it
// carries the same class name.
bool HasClass(CInstance* self, const char* className) {
    TKObjectBase* object = JS_SelfObject(self);
    return object != nullptr && object->className != nullptr && std::strcmp(object->className, className) == 0;
}

// Adapts the construct signature, which passes a result pointer and the constructor object, to the
// native function form.
void BooleanConstructEntry(RValue* result, TKObjectBase* constructor, CInstance* other, int argc, RValue* args) {
    JS_Boolean_Construct(*result, JS_AsInstance(constructor), other, argc, args);
}

}  // namespace

void CRandom_Seed(uint32_t seed) { g_crandState = seed; }

int CRandom_Next() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator depends on. From state 1 the new
    // state is 2745024, and its bits 16 to 30 give 41.
    g_crandState = g_crandState * 214013u + 2531011u;
    return static_cast<int>((g_crandState >> 16) & 0x7FFFu);
}

void JS_Math_abs(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Abs>(result, argc, args); }
void JS_Math_acos(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Acos>(result, argc, args); }
void JS_Math_asin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Asin>(result, argc, args); }
void JS_Math_atan(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Atan>(result, argc, args); }
void JS_Math_ceil(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Ceil>(result, argc, args); }
void JS_Math_cos(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Cos>(result, argc, args); }
void JS_Math_exp(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Exp>(result, argc, args); }
void JS_Math_floor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Floor>(result, argc, args); }
void JS_Math_log(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Log>(result, argc, args); }
void JS_Math_round(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Round>(result, argc, args); }
void JS_Math_sin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Sin>(result, argc, args); }
void JS_Math_sqrt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Sqrt>(result, argc, args); }
void JS_Math_tan(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { UnaryMath<Tan>(result, argc, args); }

void JS_Math_atan2(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // With fewer than two arguments the answer is NaN and the one given is not converted.
    if (argc < 2) {
        JS_SetNumberResult(result, JS_NaN());
        return;
    }
    double y, x;
    // The first argument is y. When its conversion fails, x is not converted and only one error is
    // raised.
    if (!ReadNumber(&args[0], &y) || !ReadNumber(&args[1], &x)) return;
    JS_SetNumberResult(result, std::atan2(y, x));
}

void JS_Math_max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { MinMax<true>(result, argc, args); }
void JS_Math_min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { MinMax<false>(result, argc, args); }

void JS_Math_pow(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2) {
        JS_SetNumberResult(result, JS_NaN());
        return;
    }
    double x, y;
    // The exponent is converted before the base, so if both would fail, the exponent's error is
    // the one raised.
    if (!ReadNumber(&args[1], &y) || !ReadNumber(&args[0], &x)) return;
    JS_SetNumberResult(result, Power(x, y));
}

void JS_Math_random(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // 32767 is the largest draw, so results run from 0 to 1 with both ends included, in steps of
    // 1/32767.
    JS_SetNumberResult(result, CRandom_Next() / 32767.0);
}

void JS_InitMathObject() {
    RValue holder;
    RValue_SetUndefined(&holder);
    JS_NewObject(&holder);
    TKObjectBase* math = holder.obj;
    math->className = "Math";

    static const struct {
        const char* name;
        double value;
    } kConstants[] = {
        {"E", 2.718281828459045},        {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
        {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
        {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
    };
    // Attribute word 0 sets none of the enumerable, configurable and writable bits.
    for (const auto& c : kConstants) TKObjectBase::AddReal(math, c.name, c.value, 0);

    static const struct {
        const char* name;
        BuiltinFunction entry;
    } kFunctions[] = {
        {"abs", JS_Math_abs},     {"acos", JS_Math_acos},   {"asin", JS_Math_asin},     {"atan", JS_Math_atan},
        {"atan2", JS_Math_atan2}, {"ceil", JS_Math_ceil},   {"cos", JS_Math_cos},       {"exp", JS_Math_exp},
        {"floor", JS_Math_floor}, {"log", JS_Math_log},     {"max", JS_Math_max},       {"min", JS_Math_min},
        {"pow", JS_Math_pow},     {"random", JS_Math_random}, {"round", JS_Math_round}, {"sin", JS_Math_sin},
        {"sqrt", JS_Math_sqrt},   {"tan", JS_Math_tan},
    };
    for (const auto& f : kFunctions) AddFunction(math, f.name, f.entry, 0, 0);

    TKObjectBase::AddObject(GlobalObject, "Math", math, 0);
}

void JS_Boolean_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Worked out before result is released, in case the argument shares its storage.
    const bool b = argc > 0 && JS_ToBoolean(&args[0]);
    RValue_Free(&result);
    result.val = b ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}

void JS_Boolean_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const bool b = argc > 0 && JS_ToBoolean(&args[0]);
    RValue_Free(&result);
    JS_NewObject(&result);
    TKObjectBase* object = result.obj;
    object->prototype = JS_BooleanPrototype;
    object->className = "Boolean";
    TKObjectBase::AddBool(object, kPrimitiveValue, b, 0);

    // Slot 0 receives a fresh object whose "constructor" is the new Boolean object, so the two
    // refer to each other.
    TKObjectBase* link = TKObjectBase::Alloc(InstanceVariableCount, KIND_UNSET, 0);
    TKObjectBase::AddObject(link, "constructor", object, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    link->prototype = JS_ObjectPrototype;
    RValue* slot = TKObjectBase::GetSlot(object, 0);
    // The fields are written directly below, which releases nothing, so the old content has to go
    // first.
    RValue_Free(slot);
    slot->obj = link;
    slot->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    slot->kind = KIND_OBJECT;
}

void JS_Boolean_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    if (!HasClass(self, "Boolean")) {
        JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
        return;
    }
    const RValue* value = OwnPrimitiveValue(self);
    const char* text = value == nullptr ? "unknown-bool" : value->val == 0.0 ? "false" : "true";
    RValue_Free(&result);
    RValue_SetNewString(&result, text);
}

void JS_Boolean_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    if (!HasClass(self, "Boolean")) {
        JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
        return;
    }
    const RValue* value = OwnPrimitiveValue(self);
    // Without a stored value result stays as the caller passed it; toString answers "unknown-bool"
    // in that case.
    if (value == nullptr) return;
    const bool b = value->v64 != 0;
    RValue_Free(&result);
    result.val = b ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}

void JS_InitBooleanObject() {
    RValue proto;
    RValue_SetUndefined(&proto);
    JS_NewObject(&proto);
    TKObjectBase* prototype = proto.obj;
    prototype->className = "Boolean";
    // The prototype is itself a Boolean holding false, so its own toString gives "false".
    TKObjectBase::AddBool(prototype, kPrimitiveValue, false, 0);
    JS_BooleanPrototype = prototype;

    AddFunction(prototype, "toString", JS_Boolean_prototype_toString, 0, 0);
    AddFunction(prototype, "valueOf", JS_Boolean_prototype_valueOf, 0, 0);
    // The same function object serves as the prototype's "constructor" and as the global
    // "Boolean". A plain call runs JS_Boolean_Call; construction goes through the "[[Construct]]"
    // pointer added next.
    TKObjectBase* constructor = AddFunction(prototype, "constructor", JS_Boolean_Call, 0, 0);
    TKObjectBase::AddPtr(constructor, "[[Construct]]", reinterpret_cast<void*>(&BooleanConstructEntry), 0);
    // Slot 0 of the constructor holds the prototype, closing the loop between the two.
    RValue* slot = TKObjectBase::GetSlot(constructor, 0);
    RValue_Free(slot);
    slot->obj = prototype;
    slot->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    slot->kind = KIND_OBJECT;

    TKObjectBase::AddObject(GlobalObject, "Boolean", constructor, 0);
}
