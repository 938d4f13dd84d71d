// The conv instruction: the top entry in another type.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/error.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/vm/vm_exec.h"
#include "runtime/vm/vm_internal.h"
#include "runtime/vm/vm_services.h"

namespace {

// The input of a conversion after decoding. The type says which field is filled, bool sharing i
// with int32. For a value entry it's the type of the content, not VM_VARIABLE.
struct Source {
    int type;  // effective type
    double d = 0;
    float f = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
};

// Reads a decimal prefix and limits it to the int32 range: "12abc" gives 12, "abc" gives 0 and
// "3000000000" gives 2147483647.
int32_t ParseInt32(const char* text) {
    long v = std::strtol(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Declared apart from its definition because GCC doesn't accept an attribute after the declarator
// of a function definition.
RefString* Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
RefString* Formatted(const char* format, ...) {
    // Large enough for the formats used here: the longest %lld result has 20 characters, and %g
    // stays shorter than that.
    char buffer[64];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return new RefString(buffer);
}

// Writes the result of the conversion ending at end; returns the new top.
uint8_t* WriteConverted(const Source& s, int target, uint8_t* end, bool wasValue, uint32_t flags, VMExec* vm) {
    // Never null, so the string parsing below needs no check; a missing string reads as empty
    // text.
    const char* text = s.s != nullptr && s.s->text != nullptr ? s.s->text : "";
    switch (target) {
        case VM_DOUBLE:
        case VM_FLOAT:
        case VM_INT32:
        case VM_INT64:
        case VM_BOOL: {
            double d = 0;
            int64_t l = 0;
            bool b = false;
            // Integers travel in l and reals in d, and this flag tells which one counts. An int64
            // turned into an int64 thus never passes through a double, which would round large
            // numbers.
            bool integral = false;
            switch (s.type) {
                // Truth has its own rule for each source type: reals must exceed 0.5, so 0.5 is
                // false, and integers must be above zero, so -3 is false.
                case VM_DOUBLE: d = s.d; b = s.d > 0.5; break;
                case VM_FLOAT: d = s.f; b = s.f > 0.5f; break;
                case VM_INT32: l = s.i; integral = true; b = s.i > 0; break;
                case VM_INT64: l = s.l; integral = true; b = s.l > 0; break;
                case VM_BOOL: l = s.i != 0 ? 1 : 0; integral = true; b = s.i != 0; break;
                case VM_STRING:
                    // Only the exact text "true" is true; "1" and "True" give false.
                    b = std::strcmp(text, "true") == 0;
                    // Integer targets stop at the first character that isn't a digit, while real
                    // targets parse the fraction too: "12.9" becomes 12 as an int32 and 12.9 as a
                    // double.
                    if (target == VM_INT32 || target == VM_INT64) {
                        l = ParseInt32(text);
                        integral = true;
                    } else {
                        d = std::atof(text);
                    }
                    break;
                default: VM_Error(vm, "DoConv :: Execution Error"); break;
            }
            // The numeric result keeps nothing of the text, so the reference taken from the stack
            // ends here.
            if (s.type == VM_STRING) RefString::Release(s.s);
            switch (target) {
                case VM_DOUBLE:
                    end -= 8;
                    vm::WriteF64(end, integral ? static_cast<double>(l) : d);
                    return end;
                case VM_FLOAT:
                    end -= 4;
                    vm::WriteF32(end, integral ? static_cast<float>(l) : static_cast<float>(d));
                    return end;
                case VM_INT32:
                    end -= 4;
                    // An int64 source keeps its low 32 bits: 4294967301 becomes 5.
                    vm::WriteI32(end, integral ? static_cast<int32_t>(l) : Real_TruncToInt32(d));
                    return end;
                case VM_INT64:
                    end -= 8;
                    vm::WriteI64(end, integral ? l : Real_TruncToInt64(d));
                    return end;
                default:
                    end -= 4;
                    vm::WriteI32(end, b ? 1 : 0);
                    return end;
            }
        }
        case VM_VARIABLE: {
            RValue v;
            v.v64 = 0;
            switch (s.type) {
                case VM_DOUBLE: v.val = s.d; v.kind = KIND_NUMBER; break;
                case VM_FLOAT: v.val = s.f; v.kind = KIND_NUMBER; break;
                // An int32 fits a double exactly and becomes a plain number; an int64 may not, so
                // it keeps a kind of its own.
                case VM_INT32: v.val = s.i; v.kind = KIND_NUMBER; break;
                case VM_INT64: v.v64 = s.l; v.kind = KIND_INT64; break;
                case VM_BOOL: v.val = s.i != 0 ? 1.0 : 0.0; v.kind = KIND_BOOL; break;
                // The reference moves from the stack entry into the value, so nothing is counted
                // up or released.
                case VM_STRING: v.str = s.s; v.kind = KIND_STRING; break;
                default: VM_Error(vm, "DoConv :: Execution Error"); return end;
            }
            end -= 16;
            RValue* place = vm::AsValue(end);
            // Flags survive only when the source was itself a value; a value built from a plain
            // entry starts with none.
            v.flags = wasValue ? flags : 0;
            std::memcpy(place, &v, 16);
            return end;
        }
        case VM_STRING: {
            RefString* r = nullptr;
            switch (s.type) {
                // %g keeps six significant digits: 0.5 gives "0.5" and 1234567 gives
                // "1.23457e+06".
                case VM_DOUBLE: r = Formatted("%g", s.d); break;
                case VM_FLOAT: r = Formatted("%g", static_cast<double>(s.f)); break;
                case VM_INT32: r = Formatted("%d", s.i); break;
                case VM_INT64: r = Formatted("%lld", static_cast<long long>(s.l)); break;
                case VM_BOOL: r = new RefString(s.i != 0 ? "true" : "false"); break;
                // String to string hands the same reference back to the stack.
                case VM_STRING: r = s.s; break;
                default: VM_Error(vm, "DoConv :: Execution Error"); return end;
            }
            end -= 4;
            vm::WriteString(end, r);
            return end;
        }
        default:
            // The source entry is already off the stack at this point, so the string would leak if
            // it weren't released here.
            if (s.type == VM_STRING) RefString::Release(s.s);
            VM_Error(vm, "DoConv :: Execution Error");
            return end;
    }
}

// Conversion under script rules: bit 8 of the word asks for a boolean, otherwise the result is a
// number. Every failure returns with the operand popped and no result pushed.
uint8_t* ScriptConv(uint32_t word, uint8_t* sp) {
    RValue v;
    RValue_SetUnset(&v);
    sp = VM_PopAsValue(static_cast<int>((word >> 16) & 15), sp, &v);
    if (v.Kind() == KIND_UNSET) {
        JS_ThrowReferenceError("could not find lhs variable on conv");
        return sp;
    }
    if ((word & 0x100u) != 0) {
        bool b = JS_ToBoolean(&v);
        RValue_Free(&v);
        // The boolean goes back as a 4-byte entry, while the number below is pushed as a 16-byte
        // value.
        sp -= 4;
        vm::WriteI32(sp, b ? 1 : 0);
        return sp;
    }
    RValue n;
    RValue_SetUndefined(&n);
    int status = F_JS_ToNumber(&n, &v);
    RValue_Free(&v);
    if (status == 1) JS_ThrowTypeError("DoConv - could not convert expr to a number");
    if (status != 0) return sp;
    sp -= 16;
    RValue_SetNumber(vm::AsValue(sp), n.val);
    return sp;
}

}  // namespace

// Bits 16 to 19 give the source type and bits 20 to 23 the target. The entry is decoded into
// Source first, and WriteConverted then writes downward from its end. Both share stack bytes, so
// decoding must be finished before writing: an int32 at sp becomes a double at sp - 4.
uint8_t* DoConv(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    if ((word & 0x300u) != 0) return ScriptConv(word, sp);
    const int declared = static_cast<int>((word >> 16) & 15);
    const int target = static_cast<int>((word >> 20) & 15);
    uint8_t* end = sp + vm::EntrySize(declared);
    Source s;
    s.type = declared;
    switch (declared) {
        case VM_DOUBLE: s.d = vm::ReadF64(sp); break;
        case VM_FLOAT: s.f = vm::ReadF32(sp); break;
        case VM_INT32:
        case VM_BOOL: s.i = vm::ReadI32(sp); break;
        case VM_INT64: s.l = vm::ReadI64(sp); break;
        case VM_STRING: s.s = vm::TakeString(sp); break;
        case VM_VARIABLE: {
            RValue v;
            std::memcpy(&v, sp, 16);
            switch (v.Kind()) {
                case KIND_NUMBER:
                // A bool inside a value goes on as a double, so it turns into the string "1" or
                // "0", while a VM_BOOL entry gives "true" or "false".
                case KIND_BOOL: s.type = VM_DOUBLE; s.d = v.val; break;
                // The reference passes to s along with the pointer, so v isn't freed on this path;
                // WriteConverted releases the string or hands it on.
                case KIND_STRING: s.type = VM_STRING; s.s = v.str; break;
                case KIND_INT32: s.type = VM_INT32; s.i = v.v32; break;
                case KIND_INT64: s.type = VM_INT64; s.l = v.v64; break;
                case KIND_UNDEFINED:
                case KIND_NULL: s.type = VM_BOOL; s.i = v.v32; break;
                case KIND_UNSET: JS_ThrowReferenceError("DoConv :1: Could not find variable"); return sp;
                default: {
                    VM_Error(vm, v.Kind() == KIND_ARRAY ? "DoConv :1: illegal array use"
                                 : v.Kind() == KIND_PTR ? "DoConv :1: illegal pointer use"
                                                        : "DoConv :1: Malformed variable");
                    // the error returned (a debugger evaluation): convert through the getters
                    Source g;
                    // The getter is picked by the target, so source and target types agree and
                    // WriteConverted only has to store the result. A target without a getter,
                    // VM_VARIABLE among them, is marked -1.
                    switch (target) {
                        case VM_DOUBLE: g.type = VM_DOUBLE; g.d = TKGetReal(&v, 0); break;
                        case VM_FLOAT: g.type = VM_FLOAT; g.f = TKGetFloat(&v, 0); break;
                        case VM_INT32: g.type = VM_INT32; g.i = TKGetInt32(&v, 0); break;
                        case VM_INT64: g.type = VM_INT64; g.l = TKGetInt64(&v, 0); break;
                        case VM_BOOL: g.type = VM_BOOL; g.i = TKGetBool(&v, 0) ? 1 : 0; break;
                        case VM_STRING: {
                            TextBuffer tb;
                            TextBuffer_Init(&tb);
                            RValue_ToText(&tb, &v);
                            g.type = VM_STRING;
                            g.s = new RefString(TextBuffer_Text(&tb));
                            TextBuffer_Free(&tb);
                            break;
                        }
                        default: g.type = -1; break;
                    }
                    // The string case built its own RefString from the text, so the value can be
                    // dropped before the result is written.
                    RValue_Free(&v);
                    if (g.type < 0) {
                        VM_Error(vm, "DoConv :: Execution Error");
                        return sp;
                    }
                    return WriteConverted(g, target, end, false, 0, vm);
                }
            }
            // Passes the value's flags along, which WriteConverted uses only when the target is a
            // value too.
            return WriteConverted(s, target, end, true, v.flags, vm);
        }
        default: VM_Error(vm, "DoConv :: Execution Error"); return sp;
    }
    return WriteConverted(s, target, end, false, 0, vm);
}
