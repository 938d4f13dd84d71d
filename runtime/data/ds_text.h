// The value encoding shared by the text forms of every ds container kind:
// words and encoded values in a CStream, handed out as its hex text.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class CStream;

// Value layouts: 0 current, 1 the legacy flag's, 2 texts whose marker ends in 1.
constexpr int DS_VALUE_CURRENT = 0;
constexpr int DS_VALUE_LEGACY = 1;
constexpr int DS_VALUE_OLD = 2;

// Appends the value's encoding: its whole kind word, then its payload.
void DsWriteValue(CStream* stream, const RValue* value);
// Releases what the value held, then decodes one value of the layout into it.
void DsReadValue(RValue* value, CStream* stream, int version);
// The value layout of a text: legacy flag first, then a marker ending in 1.
int DsReadVersion(int32_t marker, bool legacy);
// A count word of the text, cut to what the remaining bytes can hold at
// minBytes per item (never negative), so a damaged count allocates nothing
// beyond the text.
int32_t DsReadCount(CStream* stream, int32_t minBytes = 4);
