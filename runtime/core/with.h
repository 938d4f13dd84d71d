// The `with` statement: the instances a block visits for a target, with self
// and other exchanged around it.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

struct WithCollectNode;

struct WithIterator {
    CInstance* savedSelf;
    CInstance* savedOther;
    CInstance** list;     // NULL sentinel first, then the instances still to visit
    CInstance** cursor;
};

// The scratch list that gathers an object's instances, each once.
struct WithCollectList {
    WithCollectNode* first;
    WithCollectNode* last;
    intptr_t nodeOffset;   // position of the node within an instance
};
extern WithCollectList WithCollect;

// Targets that select no instance.
constexpr int WITH_TARGET_SELF = -1;
constexpr int WITH_TARGET_OTHER = -2;
constexpr int WITH_TARGET_ALL = -3;
constexpr int WITH_TARGET_NOONE = -4;
constexpr int WITH_TARGET_GLOBAL = -5;
constexpr int WITH_TARGET_SELF_ALT = -6;
constexpr int WITH_TARGET_LOCAL = -7;

// Returns the number of instances to visit (-1 for noone/global/local); the
// block runs only when it is 1 or more, with *self the first instance.
int WithIterator_Begin(WithIterator* it, CInstance** self, CInstance** other, int target);
bool WithIterator_Next(WithIterator* it, CInstance** self);
void WithIterator_End(WithIterator* it, CInstance** self, CInstance** other);
// Gathers the instances of an object into the iterator's list; 0 (nothing
// changed) when there is none.
int WithIterator_Collect(WithIterator* it, CInstance** self, CInstance** other, int objectIndex);
