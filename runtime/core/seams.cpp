#include "runtime/core/seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/code.h"
#include "runtime/core/error.h"


void JS_CallGetter(TKObjectBase*, RValue* out, const RValue*) {
    Seam_NotAvailable("JS_CallGetter");
    RValue_Free(out);
}
void JS_CallSetter(TKObjectBase*, const RValue*, const RValue*) { Seam_NotAvailable("JS_CallSetter"); }
void TKObjectBase_AddPtr(TKObjectBase*, const char*, void*, uint32_t) { Seam_NotAvailable("TKObjectBase::AddPtr"); }

// The bytecode machine.
#define VM_SEAM_HANDLER(NAME)                                         \
    uint8_t* NAME(uint32_t, uint8_t* sp, uint32_t*, VMExec*) {       \
        Seam_NotAvailable(#NAME);                                          \
        return sp;                                                    \
    }
VM_SEAM_HANDLER(Push)
VM_SEAM_HANDLER(PushLoc)
VM_SEAM_HANDLER(PushGlb)
VM_SEAM_HANDLER(DoPushBuiltin)
VM_SEAM_HANDLER(PushI)
VM_SEAM_HANDLER(Pop)
VM_SEAM_HANDLER(DoDup)
VM_SEAM_HANDLER(DoConv)
VM_SEAM_HANDLER(DoMul)
VM_SEAM_HANDLER(DoDiv)
VM_SEAM_HANDLER(DoRem)
VM_SEAM_HANDLER(DoMod)
VM_SEAM_HANDLER(DoAdd)
VM_SEAM_HANDLER(DoSub)
VM_SEAM_HANDLER(DoAnd)
VM_SEAM_HANDLER(DoOr)
VM_SEAM_HANDLER(DoXor)
VM_SEAM_HANDLER(DoNeg)
VM_SEAM_HANDLER(DoNot)
VM_SEAM_HANDLER(DoShl)
VM_SEAM_HANDLER(DoShr)
VM_SEAM_HANDLER(DoSet)
VM_SEAM_HANDLER(B)
VM_SEAM_HANDLER(Bt)
VM_SEAM_HANDLER(Bf)
VM_SEAM_HANDLER(DoCall)
VM_SEAM_HANDLER(PushEnv)
VM_SEAM_HANDLER(PopEnv)
VM_SEAM_HANDLER(Ret)
VM_SEAM_HANDLER(Exit)
VM_SEAM_HANDLER(DoPopNull)
VM_SEAM_HANDLER(DoPopLocal)
VM_SEAM_HANDLER(DoConvInt32ToVariable)
VM_SEAM_HANDLER(VM_CallBuiltinFast)
VM_SEAM_HANDLER(VM_CallScriptFast)
#undef VM_SEAM_HANDLER

const VMHandler VM_OpcodeTable[32] = {
    Push,  PushLoc, PushGlb, DoPushBuiltin, PushI, Pop,   DoDup, DoConv, DoMul,   DoDiv,  DoRem,
    DoMod, DoAdd,   DoSub,   DoAnd,         DoOr,  DoXor, DoNeg, DoNot,  DoShl,   DoShr,  DoSet,
    B,     Bt,      Bf,      DoCall,        PushEnv, PopEnv, Ret, Exit,  DoPopNull, DoPopNull,
};

void VM_Exec(CCode*, CInstance*, CInstance*, RValue*, TKObjectBase*, int, RValue*, int, TKObjectBase*) {
    Seam_NotAvailable("VM_Exec");
}

// No bytecode machine runs in this build.
const char* VM_CurrentCodeName() { return nullptr; }
