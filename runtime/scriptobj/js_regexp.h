// The RegExp standard object: constructor and prototype methods are present
// but there is no regular-expression engine; each raises "unimplemented function".
#pragma once

// RegExp.prototype is JS_RegExpPrototype (js_object.h), null until the set-up.

// Makes RegExp.prototype and the RegExp constructor, bound on the global object as "RegExp".
void JS_InitRegExpObject();
