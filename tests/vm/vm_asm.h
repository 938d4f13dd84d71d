// A tiny bytecode assembler and helpers that run handlers on a scratch stack.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/vm/vm_exec.h"
#include "runtime/vm/vm_internal.h"

namespace vmtest {

// Packs the opcode into bits 24 to 31, t2 into 20 to 23, t1 into 16 to 19 and low16 below.
// Word(0x15, 1, 2, 0x300) gives 0x15210300. The masks keep a negative low16 such as -7 (0xFFF9)
// out of the type bits.
constexpr uint32_t Word(uint32_t opcode, int t1, int t2, int low16) {
    return (opcode << 24) | (static_cast<uint32_t>(t2 & 15) << 20) | (static_cast<uint32_t>(t1 & 15) << 16) |
           (static_cast<uint32_t>(low16) & 0xFFFF);
}

// Reference word of a variable with the scope in the instruction and no index.
constexpr uint32_t Ref(int id) { return (1u << 31) | (1u << 29) | (static_cast<uint32_t>(id) & 0x0FFFFFFF); }

// Collects instruction words; each emitting method returns the object, so calls can be chained.
// Positions are word indexes, and operands take up words of their own.
class Asm {
public:
    std::vector<uint32_t> words;

    int Here() const { return static_cast<int>(words.size()); }
    Asm& Emit(uint32_t w) {
        words.push_back(w);
        return *this;
    }
    Asm& PushD(double d) {
        Emit(Word(0xC0, VM_DOUBLE, 0, 0));
        uint32_t w[2];
        // The operand is the double's memory image, split into two words in the order they lie in
        // memory.
        std::memcpy(w, &d, 8);
        return Emit(w[0]).Emit(w[1]);
    }
    Asm& PushI32(int32_t v) { return Emit(Word(0xC0, VM_INT32, 0, 0)).Emit(static_cast<uint32_t>(v)); }
    Asm& PushImm(int16_t v) { return Emit(Word(0x84, VM_INT32, 0, static_cast<uint16_t>(v))); }
    // Scope -7 goes into the instruction word and the variable id follows as a reference word;
    // slot 2 becomes id 100002. PopLocal uses the same numbering, so both reach the same local.
    Asm& PushLocal(int slot) { return Emit(Word(0xC0, VM_VARIABLE, 0, static_cast<uint16_t>(-7))).Emit(Ref(100000 + slot)); }
    Asm& PopLocal(int slot, int fromType = VM_VARIABLE) {
        return Emit(Word(0x45, VM_VARIABLE, fromType, static_cast<uint16_t>(-7))).Emit(Ref(100000 + slot));
    }
    Asm& Conv(int from, int to) { return Emit(Word(0x07, from, to, 0)); }
    Asm& Op(uint32_t opcode, int right, int left, int mode = 0) { return Emit(Word(opcode, right, left, mode)); }
    Asm& Set(int kind, int right, int left) { return Emit(Word(0x15, right, left, kind << 8)); }
    // A branch to word index target.
    Asm& Branch(uint32_t opcode, int target) {
        // The offset counts from the branch word itself, because Here() is read before the word is
        // emitted. At index 6 a target of 2 gives -4, stored as 0x7FFFFC.
        int offset = target - Here();
        return Emit((opcode << 24) | (static_cast<uint32_t>(offset) & 0x7FFFFF));
    }
    Asm& Call(int32_t id, int argc) { return Emit(Word(0xD9, VM_INT32, 0, argc)).Emit(static_cast<uint32_t>(id)); }
    Asm& Ret(int type = VM_VARIABLE) { return Emit(Word(0x9C, type, 0, 0)); }
    Asm& ExitOp() { return Emit(Word(0x9D, 0, 0, 0)); }
    Asm& Popz(int type) { return Emit(Word(0x9E, type, 0, 0)); }
    Asm& BreakOp(int code) { return Emit(Word(0xFF, 15, 0, code)); }
};

// A code object over assembled words (no archive).
class TestCode {
public:
    explicit TestCode(const std::vector<uint32_t>& w, const char* name = "gml_Script_test") : words(w) {
        code = new CCode(-1);
        code->compiledEntry = nullptr;
        code->name = name;
        code->code = new VMBuffer();
        // The buffer points into this object's own copy of the words, so words must not grow or be
        // reassigned while code is in use. That is also why copying is deleted. The size is in
        // bytes: 3 words give 12.
        code->code->code = words.data();
        code->code->size = static_cast<int32_t>(words.size() * 4);
    }
    ~TestCode() { delete code; }
    TestCode(const TestCode&) = delete;
    TestCode& operator=(const TestCode&) = delete;
    std::vector<uint32_t> words;
    CCode* code;
};

// A scratch stack for calling handlers directly; the position starts at the top.
struct Stack {
    // The stack grows downwards from the end of this array, which has room for 64 values of 16
    // bytes.
    alignas(16) uint8_t bytes[1024] = {};
    uint8_t* sp = bytes + sizeof(bytes);
    VMExec vm;

    void PushI32(int32_t v) { sp -= 4; vm::WriteI32(sp, v); }
    void PushBool(int32_t v) { PushI32(v); }
    void PushF32(float v) { sp -= 4; vm::WriteF32(sp, v); }
    void PushF64(double v) { sp -= 8; vm::WriteF64(sp, v); }
    void PushI64(int64_t v) { sp -= 8; vm::WriteI64(sp, v); }
    void PushString(const char* s) { sp -= 4; vm::WriteString(sp, s != nullptr ? new RefString(s) : nullptr); }
    // Copies the 16 bytes as they are, so a string in the value is shared with the caller's RValue
    // without being counted again.
    void PushValue(const RValue& v) { sp -= 16; std::memcpy(sp, &v, 16); }
    void Run(VMHandler h, uint32_t word, uint32_t* operand = nullptr) { sp = h(word, sp, operand, &vm); }
    int32_t TopI32() const { return vm::ReadI32(sp); }
    double TopF64() const { return vm::ReadF64(sp); }
    float TopF32() const { return vm::ReadF32(sp); }
    int64_t TopI64() const { return vm::ReadI64(sp); }
    RValue* TopValue() { return vm::AsValue(sp); }
    std::string TakeTopString() {
        RefString* s = vm::TakeString(sp);
        // The text is copied before the release, which may free it. A null string reads as
        // "<null>", so a test can tell it from an empty one.
        std::string r = s != nullptr && s->text != nullptr ? s->text : "<null>";
        RefString::Release(s);
        sp += 4;
        return r;
    }
    size_t Depth() const { return static_cast<size_t>(bytes + sizeof(bytes) - sp); }
};

inline RValue Number(double d) {
    RValue v;
    RValue_SetNumber(&v, d);
    return v;
}
inline RValue Str(const char* s) {
    RValue v;
    v.flags = 0;
    v.kind = KIND_STRING;
    v.str = s != nullptr ? new RefString(s) : nullptr;
    return v;
}
inline RValue Kinded(uint32_t kind, int64_t payload = 0) {
    RValue v;
    v.v64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
}

}  // namespace vmtest
