// With blocks of bytecode: pushenv gathers the instances and keeps the
// block's state on the value stack, popenv moves to the next one.
// The state words are pointer-sized on this 64-bit build.
#include <cstring>

#include "runtime/core/error.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/with.h"
#include "runtime/vm/vm_exec.h"
#include "runtime/vm/vm_internal.h"

namespace {

constexpr int kWord = static_cast<int>(sizeof(intptr_t));
// Sits on top of the stack when the block walks a heap list. It is neither 0 nor a usable instance
// pointer, so PopEnv can tell the list form from the plain form of pending instances ended by a 0.
constexpr intptr_t kListMarker = -1;

// The stack grows downward. PushEnv pops a 4-byte target before pushing 8-byte words, so sp may be
// only 4-byte aligned; memcpy makes that legal here and in ReadWord.
uint8_t* PushWord(uint8_t* sp, intptr_t w) {
    sp -= kWord;
    std::memcpy(sp, &w, kWord);
    return sp;
}

intptr_t ReadWord(const uint8_t* sp) {
    intptr_t w;
    std::memcpy(&w, sp, kWord);
    return w;
}

intptr_t AsWord(const void* p) { return reinterpret_cast<intptr_t>(p); }

void JumpBy(uint32_t word, VMExec* vm) {
    // Shifting out the top 9 bits and back sign-extends the low 23, so 0x7FFFFF becomes -1 and the
    // jump goes 4 bytes before the current instruction. Bit 23, the object flag of PushEnv, drops
    // out.
    int32_t branch = static_cast<int32_t>(word << 9) >> 9;
    vm->pc = vm->currentInstruction + branch * 4;
    vm->nextOrdinal = vm->instructionIndex != nullptr && vm->pc >= 0 && vm->pc <= vm->codeSize
                          ? vm->instructionIndex[vm->pc / 4]
                          : 0;
}

// Pushes the words of n gathered instances: list[0] is NULL, list[1..n-1]
// the first n - 1, last the n-th; takes the list.
uint8_t* PushInstances(uint8_t* sp, CInstance** list, int n, CInstance* last, uint32_t word, VMExec* vm) {
    // Nobody to run: self stays as it is, and the 0 is still pushed so that a popenv reached by
    // the jump finds an ended block and restores both instances.
    if (n <= 0) {
        MEM_FREE(list);
        sp = PushWord(sp, 0);
        JumpBy(word, vm);
        return sp;
    }
    if (n == 1) {
        MEM_FREE(list);
        sp = PushWord(sp, 0);
        vm->self = last;
        return sp;
    }
    if (n == 2) {
        // Read before the list is freed. The second instance waits above the 0, where PopEnv pops
        // it after the first pass.
        CInstance* first = list[1];
        MEM_FREE(list);
        sp = PushWord(sp, 0);
        sp = PushWord(sp, AsWord(last));
        vm->self = first;
        return sp;
    }
    // From sp upward the state is marker, cursor, list base. The last instance runs first and
    // PopEnv then walks down: with n = 4 the order is last, list[3], list[2], list[1], and the
    // NULL in list[0] ends it.
    sp = PushWord(sp, AsWord(list));
    sp = PushWord(sp, AsWord(list + n));
    sp = PushWord(sp, kListMarker);
    vm->self = last;
    return sp;
}

// Every active instance of the room in list order.
uint8_t* PushAll(uint8_t* sp, uint32_t word, VMExec* vm) {
    int n = 0;
    for (CInstance* i = Room_FirstInstance(); i != nullptr; i = Room_NextInstance(i))
        if (Instance_IsActive(i)) ++n;
    // The n slots hold the NULL at index 0 and n - 1 instances; the n-th travels in last. The
    // cleared allocation supplies that NULL, which PopEnv needs as its stop.
    CInstance** list = static_cast<CInstance**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(CInstance*)) * static_cast<uint32_t>(n > 0 ? n : 1)));
    CInstance* last = nullptr;
    int k = 1;
    for (CInstance* i = Room_FirstInstance(); i != nullptr; i = Room_NextInstance(i)) {
        if (!Instance_IsActive(i)) continue;
        if (k < n) list[k++] = i;
        else last = i;
    }
    return PushInstances(sp, list, n, last, word, vm);
}

// Ends a block: pops other and self.
uint8_t* Restore(uint8_t* sp, VMExec* vm) {
    // PushEnv pushes self before other, so other comes off first.
    vm->other = reinterpret_cast<CInstance*>(ReadWord(sp));
    sp += kWord;
    vm->self = reinterpret_cast<CInstance*>(ReadWord(sp));
    return sp + kWord;
}

}  // namespace

uint8_t* PushEnv(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    if ((word & (1u << 23)) != 0) {
        RValue* v = vm::AsValue(sp);
        const bool isObject = v->Kind() == KIND_OBJECT;
        TKObjectBase* object = isObject ? v->obj : nullptr;
        RValue_Free(v);
        sp += 16;
        if (!isObject) {
            VM_Error(vm, "FOo");
            return sp;
        }
        sp = PushWord(sp, AsWord(vm->self));
        sp = PushWord(sp, AsWord(vm->other));
        sp = PushWord(sp, 0);
        // The body sees the instance that opened the block as other. The old pair is already on
        // the stack, so overwriting both loses nothing.
        vm->other = vm->self;
        vm->self = reinterpret_cast<CInstance*>(object);
        return sp;
    }
    const int32_t target = vm::ReadI32(sp);
    sp += 4;
    sp = PushWord(sp, AsWord(vm->self));
    sp = PushWord(sp, AsWord(vm->other));
    if (target == -1 || target == -6) {
        vm->other = vm->self;
        return PushWord(sp, 0);
    }
    // Swaps the pair: the body runs once as the old other, with the old self as its other.
    if (target == -2) {
        CInstance* s = vm->self;
        vm->self = vm->other;
        vm->other = s;
        return PushWord(sp, 0);
    }
    if (target == -5 || target == -7) {
        // After the error the block is still laid out as an empty one and skipped, which keeps the
        // stack balanced for popenv.
        VM_Error(vm, target == -5 ? "Cannot use global in with statement" : "Cannot use local in with statement");
        sp = PushWord(sp, 0);
        JumpBy(word, vm);
        return sp;
    }
    if (target == -3) {
        vm->other = vm->self;
        return PushAll(sp, word, vm);
    }
    if (target >= 0 && target < 100000) {
        CInstance* saved = vm->self;
        WithIterator it{saved, vm->other, nullptr, nullptr};
        CInstance* last = nullptr;
        // Collect gets a local copy, so what it stores there never reaches the VM; other is set
        // from the saved self instead.
        CInstance* other = vm->other;
        const int n = WithIterator_Collect(&it, &last, &other, target);
        vm->other = saved;
        return PushInstances(sp, it.list, n, last, word, vm);
    }
    // From 100000 up the target names a single instance. A missing or inactive one gives an empty
    // block.
    if (target >= 100000) {
        CInstance* i = Instance_Find(target);
        sp = PushWord(sp, 0);
        if (i != nullptr && Instance_IsActive(i)) {
            vm->other = vm->self;
            vm->self = i;
        } else {
            JumpBy(word, vm);
        }
        return sp;
    }
    sp = PushWord(sp, 0);
    JumpBy(word, vm);
    return sp;
}

uint8_t* PopEnv(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    // This form leaves the block early: it drops the instances still waiting, frees a list if
    // there is one, and does not jump.
    if (((word >> 16) & 0xFF) == 0xF0) {
        if (ReadWord(sp) == kListMarker) {
            MEM_FREE(reinterpret_cast<void*>(ReadWord(sp + 2 * kWord)));
            sp += 3 * kWord;
        } else {
            while (ReadWord(sp) != 0) sp += kWord;
            sp += kWord;
        }
        return Restore(sp, vm);
    }
    const intptr_t top = ReadWord(sp);
    if (top == kListMarker) {
        // The cursor starts one past the list's end, so it is lowered before reading. It is
        // written back in place, leaving the stack depth the same on every pass.
        CInstance** cursor = reinterpret_cast<CInstance**>(ReadWord(sp + kWord)) - 1;
        CInstance* next = *cursor;
        if (next != nullptr) {
            intptr_t c = AsWord(cursor);
            std::memcpy(sp + kWord, &c, kWord);
            vm->self = next;
            JumpBy(word, vm);
            return sp;
        }
        // The cursor has moved away from the start of the allocation, so the base kept in the
        // third word is what gets freed.
        MEM_FREE(reinterpret_cast<void*>(ReadWord(sp + 2 * kWord)));
        return Restore(sp + 3 * kWord, vm);
    }
    sp += kWord;
    if (top != 0) {
        vm->self = reinterpret_cast<CInstance*>(top);
        JumpBy(word, vm);
        return sp;
    }
    return Restore(sp, vm);
}
