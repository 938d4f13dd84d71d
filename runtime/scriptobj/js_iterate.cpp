/*
 * Hands out an object's property names one at a time: numbered slots first, then the elements of
 * the store object in slot 1, then the property table, and on request the prototype chain.
 * JS_PropertyIterator_Init must run before anything else. JS_PropertyIterator_Next then calls
 * Step, which makes one move, and lets Skipped filter the result until a name passes. Prototypes
 * are walked by a nested iterator that the outer one owns through child.
 */
#include "runtime/scriptobj/js_iterate.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/object_base.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/scriptobj/js_object.h"

namespace {

// Added to a slot index to form the variable id whose name is looked up: slot 2 is asked for as
// 100002.
constexpr int SLOT_ID_BASE = 100000;

// True when the object already keeps numbered slots: a slot array, or an
// id-keyed slot node in its table.
bool HasSlotMap(const TKObjectBase* obj) {
    if (obj->slots != nullptr) return true;
    if (obj->properties == nullptr) return false;
    const CVariableList* table = obj->properties;
    for (const VariableListNode* n = table->First(); n != nullptr; n = table->Next(n))
        if (n->key.Kind() == KIND_INT32) return true;
    return false;
}

// Places the cursor on the head of the first non-empty bucket from `bucket` on.
void SeekBucket(JSPropertyIterator* it, int bucket) {
    // The exhausted state is set first, so both early returns leave a null entry and an
    // out-of-range bucket. A search from bucket 3 may find its node in bucket 7, which is why the
    // bucket is read back from the node.
    it->cursorEntry = nullptr;
    it->cursorBucket = VARIABLE_LIST_BUCKETS;
    const CVariableList* table = it->object->properties;
    if (table == nullptr) return;
    VariableListNode* first = table->FirstFromBucket(bucket);
    if (first == nullptr) return;
    it->cursorEntry = first;
    it->cursorBucket = CVariableList::BucketOf(first);
}

// The cursor's entry may have been removed (and its node reused) by the loop
// body since the last step: it is used only while it still lies in its bucket.
bool CursorStillLinked(const JSPropertyIterator* it) {
    // Only pointers are compared and cursorEntry is never dereferenced, since its node may be
    // gone. The range test comes first because an exhausted cursor holds VARIABLE_LIST_BUCKETS.
    const CVariableList* table = it->object->properties;
    if (table == nullptr || it->cursorBucket < 0 || it->cursorBucket >= VARIABLE_LIST_BUCKETS) return false;
    for (const VariableListNode* n = table->BucketHead(it->cursorBucket); n != nullptr; n = CVariableList::NextInBucket(n))
        if (n == it->cursorEntry) return true;
    return false;
}

// Resetting to undefined matters: Step frees the name again on its next move, and would otherwise
// release the same string twice.
void ReleaseName(RValue* name) {
    RValue_Free(name);
    RValue_SetUndefined(name);
}

// Same kind word and 8-byte payload.
bool SameStored(const RValue& a, const RValue& b) { return a.kind == b.kind && a.v64 == b.v64; }

bool Skipped(const JSPropertyIterator* it, const RValue* name, const RValue& value) {
    // Drops the integer-keyed slot nodes that the table phase also meets, as the slot phase deals
    // with numbered slots.
    if (name->Kind() != KIND_STRING) return true;
    if (!it->includeInternal) {
        // Hides internal entries such as "[[Delete]]". The name must be longer than the two
        // brackets themselves.
        const char* text = RValue_GetCString(name);
        if (text != nullptr && std::strlen(text) > 2 && text[0] == '[' && text[1] == '[') return true;
    }
    // The mask filters only when its bit 0 is set, and then one shared bit is enough: mask 3
    // accepts flags 1 or 2, while mask 2 filters nothing.
    if ((it->attributeMask & 1u) != 0 && (it->attributeMask & value.flags) == 0) return true;
    // Also catches steps that had nothing to report, because Next presets the value to unset.
    if (value.Kind() == KIND_UNSET) return true;
    // Set only on prototype iterators. An inherited name is dropped when the starting object
    // resolves it to something else: with x = 1 there and x = 2 on the prototype, the payloads
    // differ.
    if (it->origin != nullptr) {
        const char* text = RValue_GetCString(name);
        if (text == nullptr) text = "";
        RValue fromOrigin;
        RValue fromObject;
        RValue_SetUnset(&fromOrigin);
        RValue_SetUnset(&fromObject);
        JS_GetProperty(it->origin, &fromOrigin, text);
        JS_GetProperty(it->object, &fromObject, text);
        if (!SameStored(fromOrigin, fromObject)) return true;
    }
    return false;
}

}  // namespace

// Deleting the child runs this destructor in turn, so the whole chain of nested iterators is
// freed.
JSPropertyIterator::~JSPropertyIterator() { delete child; }

// Frees a child left from an earlier walk, so child must be null or owned on entry. The option
// fields are reset, so callers set walkPrototypes, includeInternal and origin after this call.
void JS_PropertyIterator_Init(JSPropertyIterator* it, TKObjectBase* obj, uint32_t attributeMask) {
    delete it->child;
    it->child = nullptr;
    it->object = obj;
    // The slot phase starts at 2: slot 1 is read by the element phase as the element store, and
    // slot 0 is not reported.
    it->index = 2;
    it->attributeMask = attributeMask;
    it->walkPrototypes = 0;
    it->includeInternal = 0;
    it->origin = nullptr;
    it->phase = obj != nullptr && obj->slotCount > 0 && HasSlotMap(obj) ? JS_ITER_PHASE_SLOTS : JS_ITER_PHASE_TABLE;
    if (obj == nullptr) {
        it->phase = JS_ITER_PHASE_DONE;
        it->cursorEntry = nullptr;
        it->cursorBucket = VARIABLE_LIST_BUCKETS;
        return;
    }
    SeekBucket(it, 0);
}

// Returns false only once the walk is done. True does not promise a property: value may be
// untouched, so the caller must preset it. The name is freed before it is replaced and must be
// initialised.
bool JS_PropertyIterator_Step(JSPropertyIterator* it, RValue* name, RValue* value) {
    TKObjectBase* obj = it->object;
    switch (it->phase) {
    case JS_ITER_PHASE_SLOTS: {
        const char* varName = Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, SLOT_ID_BASE + it->index);
        RValue_Free(name);
        RValue_SetNewString(name, varName);
        name->flags = 0;
        // A slot array is not grown for the read past its end (that would
        // change the slot count the phase ends on): such a slot reads unset.
        const int32_t count = obj->slotCount;
        const bool pastArray = obj->slots != nullptr && it->index >= obj->slotCapacity;
        const RValue* cell = pastArray ? nullptr : TKObjectBase::GetSlot(obj, it->index);
        if (cell != nullptr) *value = *cell;
        ++it->index;
        // With slotCount 4, slots 2 and 3 are reported and index 4 ends the phase. Elements follow
        // only if slot 1 can exist, that is, with a count above 1.
        if (it->index >= count) {
            if (count > 1) {
                it->phase = JS_ITER_PHASE_ELEMENTS;
                it->index = 0;
            } else {
                it->phase = JS_ITER_PHASE_TABLE;
            }
        }
        return true;
    }
    case JS_ITER_PHASE_ELEMENTS: {
        const RValue* storeValue = obj->slotCount > 1 ? TKObjectBase::FindSlot(obj, 1) : nullptr;
        TKObjectBase* store = storeValue != nullptr && storeValue->kind == KIND_OBJECT ? storeValue->obj : nullptr;
        if (store != nullptr && store->slotCount > 0) {
            // Tested on each step because the loop body may shrink the store between calls; an
            // index now past the end moves on to the table.
            if (it->index < store->slotCount && store->slots != nullptr) {
                char text[16];
                std::snprintf(text, sizeof(text), "%d", it->index);
                RValue_Free(name);
                RValue_SetNewString(name, text);
                name->flags = 0;
                *value = store->slots[it->index];
                ++it->index;
                if (it->index >= store->slotCount) it->phase = JS_ITER_PHASE_TABLE;
            } else {
                it->phase = JS_ITER_PHASE_TABLE;
            }
            return true;
        }
        RValue_Free(name);
        RValue_SetNewString(name, "");
        name->flags = 0;
        it->phase = JS_ITER_PHASE_TABLE;
        return true;
    }
    case JS_ITER_PHASE_TABLE: {
        if (it->cursorEntry != nullptr && !CursorStillLinked(it)) SeekBucket(it, it->cursorBucket + 1);
        VariableListNode* entry = it->cursorEntry;
        if (entry == nullptr) {
            it->phase = JS_ITER_PHASE_DONE;
            return true;
        }
        RValue_Free(name);
        RValue_SetUndefined(name);
        RValue_Assign(name, &entry->key);
        *value = entry->value;
        // The cursor moves on before the entry is handed out, so the loop body may delete the
        // property it has just received.
        if (VariableListNode* next = CVariableList::NextInBucket(entry)) {
            it->cursorEntry = next;
        } else {
            SeekBucket(it, it->cursorBucket + 1);
        }
        if (it->cursorEntry == nullptr) it->phase = JS_ITER_PHASE_DONE;
        return true;
    }
    default:
        return false;
    }
}

// The name belongs to the caller after a true result, and passing the same variable again lets the
// next step free it.
bool JS_PropertyIterator_Next(JSPropertyIterator* it, RValue* name) {
    while (it->phase != JS_ITER_PHASE_DONE) {
        RValue value;
        RValue_SetUnset(&value);
        JS_PropertyIterator_Step(it, name, &value);
        if (!Skipped(it, name, value)) return true;
        ReleaseName(name);
    }
    if (!it->walkPrototypes) return false;
    // Created only when the object's own names are used up, so the prototype is read at that
    // moment.
    if (it->child == nullptr) {
        if (it->object == nullptr || it->object->prototype == nullptr) return false;
        it->child = new JSPropertyIterator();
        JS_PropertyIterator_Init(it->child, it->object->prototype, it->attributeMask);
        it->child->walkPrototypes = 1;
        // Passes on the starting object, not the one in between: for a chain A, B, C, the iterator
        // over C still compares against A.
        it->child->origin = it->origin != nullptr ? it->origin : it->object;
    }
    if (JS_PropertyIterator_Next(it->child, name)) return true;
    delete it->child;
    it->child = nullptr;
    // The chain is done: a further call must not walk it again.
    it->walkPrototypes = 0;
    return false;
}
