// Forward declarations shared by the runtime's headers.
#pragma once

class CInstance;
class TKObjectBase;
class IBuffer;
struct RValue;
struct RefString;
struct RefArray;
