// Reading and writing an instance's variables from a test.
#pragma once

#include <string>

#include "game/kit/kit.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace drassel::access {

inline kit::Value Get(CInstance* i, kit::OwnVar v) { return kit::Inst(i)[v].get(); }
inline kit::Value Get(CInstance* i, kit::BuiltinVar v) { return kit::Inst(i)[v].get(); }
inline double Num(CInstance* i, kit::OwnVar v) { return Get(i, v).real(); }
inline double Num(CInstance* i, kit::BuiltinVar v) { return Get(i, v).real(); }
inline std::string Text(CInstance* i, kit::OwnVar v) { return Get(i, v).text(); }
inline void Set(CInstance* i, kit::OwnVar v, const kit::Value& value) { kit::Inst{i}[v] = value; }
inline void Set(CInstance* i, kit::BuiltinVar v, const kit::Value& value) { kit::Inst{i}[v] = value; }
inline double Id(CInstance* i) { return Num(i, kit::var::id); }
// The instance an id names (nullptr when none).
inline CInstance* Of(const kit::Value& id) { return Instance_Find(id.int32()); }

}  // namespace drassel::access
