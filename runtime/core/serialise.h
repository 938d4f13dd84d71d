// Binary form of a value (arrays with all rows and elements) in a buffer.
// The byte form is part of the save-file format.
#pragma once

#include "runtime/core/rvalue.h"

class IBuffer;

// Appends the value at the buffer's position.
void RValue_Serialise(const RValue* value, IBuffer* buffer);

// Reads one value at the buffer's position into value, overwriting it without
// releasing what it held (pass an empty value). Returns false when the data is
// cut short or carries a count that cannot fit in what is left of the buffer;
// value is then undefined and nothing past the end has been read.
bool RValue_Deserialise(RValue* value, IBuffer* buffer);
