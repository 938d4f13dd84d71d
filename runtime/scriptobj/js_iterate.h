// Walks the property names of a script object: its numbered slots, the
// elements of an array or arguments object, its named table and, when asked,
// its prototype chain.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class TKObjectBase;
struct VariableListNode;

// Phases of an iterator over one object's own properties.
constexpr int32_t JS_ITER_PHASE_SLOTS = 0;
constexpr int32_t JS_ITER_PHASE_ELEMENTS = 1;
constexpr int32_t JS_ITER_PHASE_TABLE = 2;
constexpr int32_t JS_ITER_PHASE_DONE = 3;

// attributeMask values.
constexpr uint32_t JS_ITER_ALL = 0;
constexpr uint32_t JS_ITER_ENUMERABLE = 1;

struct JSPropertyIterator {
    TKObjectBase* object = nullptr;   // whose own properties are walked
    int32_t phase = JS_ITER_PHASE_DONE;
    int32_t index = 2;                // next numbered slot or element
    uint32_t attributeMask = 0;       // 1: enumerable only; 0: every property
    uint8_t walkPrototypes = 0;       // go on into the prototype chain
    uint8_t includeInternal = 0;      // also yield "[[...]]" names
    TKObjectBase* origin = nullptr;   // object the enumeration started from; null in the first
    // Named-table cursor: the entry to yield next and the bucket it lies in.
    VariableListNode* cursorEntry = nullptr;
    int32_t cursorBucket = 0;
    JSPropertyIterator* child = nullptr;  // over the prototype; owned

    JSPropertyIterator() = default;
    // Destroys the chain of child iterators.
    ~JSPropertyIterator();
    JSPropertyIterator(const JSPropertyIterator&) = delete;
    JSPropertyIterator& operator=(const JSPropertyIterator&) = delete;
};

// Starts an iterator over obj (flags false, no origin); a child left from an
// earlier walk is destroyed.
void JS_PropertyIterator_Init(JSPropertyIterator* it, TKObjectBase* obj, uint32_t attributeMask);
// The next name as a new string value in name (its old content released);
// false when no name is left.
bool JS_PropertyIterator_Next(JSPropertyIterator* it, RValue* name);
// One raw step over the own properties: false once they are done; otherwise
// true with the name and stored value of the place visited, or with nothing
// new when a phase just ended.
bool JS_PropertyIterator_Step(JSPropertyIterator* it, RValue* name, RValue* value);
