// The RegExp standard object: constructor and prototype methods are present
// but there is no regular-expression engine; each raises "unimplemented function".
#pragma once

class TKObjectBase;

// RegExp.prototype (null until JS_InitRegExpObject has run).
extern TKObjectBase* JS_RegExpPrototype;

// Makes RegExp.prototype and the RegExp constructor, bound on the global object as "RegExp".
void JS_InitRegExpObject();
