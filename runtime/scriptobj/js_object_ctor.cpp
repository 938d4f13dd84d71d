/*
 * Implements Object as a plain function, as a constructor and as the holder of the static methods,
 * together with the methods of the root prototype. JS_InitObjectObject ties these entries to two
 * linked objects, the constructor and Object.prototype, and publishes the latter for later set-ups
 * to build on. The static methods check their target first; those that touch properties then go
 * through the own-property iterator and the get and define operations of js_object.h. Values read
 * by the own lookup are borrowed copies, so code that stores one takes its own reference first.
 * When a key or descriptor cannot be converted, the entry returns with an exception pending.
 */
#include "runtime/scriptobj/js_object_ctor.h"

#include <string>
#include <vector>

#include "runtime/core/collector.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_iterate.h"
#include "runtime/scriptobj/js_member.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/scriptobj/js_result.h"

namespace {

constexpr const char* NO_MESSAGE = "NoMessage";
// The enumerable bit is left out (2 | 4 = 6), so "constructor" and the prototype slot can be
// replaced but are not marked for enumeration.
constexpr uint32_t METHOD_ATTRS = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;

// Argument i, or undefined past the count.
const RValue* Arg(int argc, const RValue* args, int i) {
    // One shared undefined value, built on the first call, serves for every missing argument. With
    // argc 1, asking for argument 1 returns it instead of reading past args. Callers must not
    // write through the pointer.
    static RValue undefinedValue = [] {
        RValue v;
        RValue_SetUndefined(&v);
        return v;
    }();
    return i < argc ? &args[i] : &undefinedValue;
}

// The old content is released before JS_NewObject turns result into the new object.
void SetNewObject(RValue& result) {
    RValue_Free(&result);
    JS_NewObject(&result);
}

// An accessor property is recognised by the holder object stored as its value. TestRestricted
// needs this because the writable bit has a meaning for data properties only.
bool IsAccessorHolder(const RValue& value) {
    return value.Kind() == KIND_OBJECT && value.obj != nullptr && value.obj->objectKind == OBJKIND_ACCESSOR;
}

// The first argument as an object, or null after TypeError "NoMessage".
TKObjectBase* ObjectArgument(int argc, RValue* args) {
    // A null object pointer is refused like a wrong kind, so callers may use a non-null return
    // without checking again. On null they must return at once, since the TypeError is already
    // raised.
    if (argc < 1 || args[0].Kind() != KIND_OBJECT || args[0].obj == nullptr) {
        JS_ThrowTypeError(NO_MESSAGE);
        return nullptr;
    }
    return args[0].obj;
}

// A key converted to a string; the conversion's status.
int KeyText(const RValue* key, RValue* text) {
    // Callers read the status in three ways: 0 means text holds a string that they must free, 1
    // means there was no conversion and they raise the TypeError themselves, 2 means an exception
    // is already pending and nothing more is thrown.
    RValue_SetUnset(text);
    return F_JS_ToString(text, key);
}

// A value without a C string reads as an empty text, so lookups are not handed a null name.
// Callers free the value only after their last use of the returned pointer.
const char* TextOf(const RValue& text) {
    const char* s = RValue_GetCString(&text);
    return s != nullptr ? s : "";
}

// The key of hasOwnProperty and propertyIsEnumerable looked up on this: true
// with the own property in found, false (exception pending) when the key has
// no text. A key with no primitive value raises TypeError "NoMessage".
bool OwnPropertyOfKey(TKObjectBase* self, int argc, RValue* args, RValue* found) {
    RValue key;
    int status = KeyText(Arg(argc, args, 0), &key);
    if (status != 0) {
        if (status == 1) JS_ThrowTypeError(NO_MESSAGE);
        return false;
    }
    // KIND_UNSET is how callers recognise a missing property. What the lookup stores in found is a
    // borrowed copy, which is why neither caller frees it.
    RValue_SetUnset(found);
    JS_GetOwnProperty(self, found, TextOf(key));
    RValue_Free(&key);
    return true;
}

// The names the own-property iterator yields for obj (no internal names).
std::vector<std::string> OwnNames(TKObjectBase* obj, uint32_t mask) {
    // The names are copied out before any work is done on them, so callers can redefine properties
    // or run getters without an iterator being open on the object.
    std::vector<std::string> names;
    JSPropertyIterator it;
    JS_PropertyIterator_Init(&it, obj, mask);
    RValue name;
    RValue_SetUndefined(&name);
    while (JS_PropertyIterator_Next(&it, &name)) {
        names.emplace_back(TextOf(name));
        RValue_Free(&name);
    }
    return names;
}

// Object.keys / getOwnPropertyNames: count the names, make the array, then
// walk again storing each name into the element store.
void NamesArray(RValue& result, int argc, RValue* args, uint32_t mask) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    JSPropertyIterator it;
    RValue name;
    RValue_SetUndefined(&name);
    // The first walk only counts, because the array is created with its final length. Three
    // matching names give count 3, and the second walk fills cells 0, 1 and 2.
    uint32_t count = 0;
    JS_PropertyIterator_Init(&it, obj, mask);
    while (JS_PropertyIterator_Next(&it, &name)) {
        ++count;
        RValue_Free(&name);
    }
    RValue_Free(&result);
    JS_NewArrayObject(&result, nullptr, nullptr, count);
    // The elements live in a separate object held in the array's numbered slot 1, so the names are
    // written there directly and not through [[Put]].
    const RValue* storeValue = TKObjectBase::FindSlot(result.obj, ELEMENT_STORE_SLOT);
    TKObjectBase* store = storeValue != nullptr && storeValue->Kind() == KIND_OBJECT ? storeValue->obj : nullptr;
    if (store == nullptr) return;
    JS_PropertyIterator_Init(&it, obj, mask);
    // The walk ends at count or at the end of the iterator, whichever comes first, so i stays
    // below the length the array was made with.
    for (uint32_t i = 0; i < count && JS_PropertyIterator_Next(&it, &name); ++i) {
        RValue* cell = &store->slots[i];
        RValue_Free(cell);
        *cell = name;
        cell->flags = JS_ATTR_ALL;
        // The cell has taken over the string held by name. Without this reset, the RValue_Free
        // after the loop could release a string that the array now owns.
        RValue_SetUndefined(&name);
    }
    RValue_Free(&name);
}

// Object.defineProperties on obj from the properties of propsValue; false
// with an exception pending when it fails.
bool DefineProperties(TKObjectBase* obj, const RValue* propsValue) {
    RValue propsHolder;
    RValue_SetUndefined(&propsHolder);
    if (JS_ToObjectNoWrap(&propsHolder, propsValue) != 0 || propsHolder.Kind() != KIND_OBJECT || propsHolder.obj == nullptr) {
        JS_ThrowTypeError(NO_MESSAGE);
        return false;
    }
    TKObjectBase* props = propsHolder.obj;
    // Every descriptor is read and converted before the first one is defined, so a throwing getter
    // or a malformed descriptor stops the call before this function has defined anything on obj. A
    // refusal in the second loop is different: the properties defined before it stay.
    std::vector<JSPropertyPair> pairs;
    auto freePairs = [&pairs] {
        for (JSPropertyPair& p : pairs) {
            RValue_Free(&p.name);
            RValue_Free(&p.descriptor);
        }
        pairs.clear();
    };

    for (const std::string& name : OwnNames(props, JS_ITER_ENUMERABLE)) {
        RValue field;
        RValue_SetUnset(&field);
        // JS_Get runs getters. Status 2 means one of them left its own exception pending, so no
        // TypeError is raised on top of it.
        if (JS_Get(props, &field, name.c_str()) == 2) {
            freePairs();
            return false;
        }
        // A property can disappear after the names were collected, for example when an earlier
        // getter deletes it; such a name is skipped.
        if (field.Kind() == KIND_UNSET) continue;
        JSPropertyPair pair;
        RValue_SetUndefined(&pair.descriptor);
        if (JS_ToPropertyDescriptor(&pair.descriptor, &field) != 0) {
            RValue_Free(&pair.descriptor);
            freePairs();
            JS_ThrowTypeError(NO_MESSAGE);
            return false;
        }
        RValue_SetUndefined(&pair.name);
        RValue_AssignString(&pair.name, name.c_str());
        // The copy in the vector takes over the references held by pair, so freePairs releases
        // them and pair itself must not be freed.
        pairs.push_back(pair);
    }
    for (JSPropertyPair& pair : pairs) {
        // With throwFlag set, a refusal is answered with 2 and not 0, and the TypeError is then
        // raised here after the pairs are released.
        if (JS_DefineOwnProperty(obj, TextOf(pair.name), &pair.descriptor, true) == 2) {
            freePairs();
            JS_ThrowTypeError(NO_MESSAGE);
            return false;
        }
    }
    freePairs();
    return true;
}

// Object.seal / freeze: clear the given attribute bits on every own property.
void Restrict(RValue& result, int argc, RValue* args, uint32_t clearBits) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    // JS_ITER_ALL brings in the non-enumerable names too, since they have to lose the same bits.
    for (const std::string& name : OwnNames(obj, JS_ITER_ALL)) {
        RValue current;
        RValue_SetUnset(&current);
        JS_GetOwnProperty(obj, &current, name.c_str());
        // Hold our own reference while the old value is replaced by itself.
        RValue held;
        RValue_SetUndefined(&held);
        RValue_Assign(&held, &current);
        // Only the requested bits are cleared. For flags 7, seal (mask 2) leaves 5, which is still
        // writable, and freeze (mask 6) leaves 1, which is enumerable only.
        held.flags = current.flags & ~clearBits;
        int answer = JS_DefaultDefineOwnProperty(obj, name.c_str(), &held, true);
        RValue_Free(&held);
        if (answer == 2) {
            JS_ThrowTypeError(NO_MESSAGE);
            return;
        }
    }
    // The object stops being extensible only after all its properties were redefined. After a
    // refusal above it therefore stays extensible, with the properties handled so far already
    // restricted.
    obj->flags &= ~OBJECT_FLAG_EXTENSIBLE;
    JS_SetObjectResult(result, obj);
}

// Object.isSealed / isFrozen over the enumerable own properties.
void TestRestricted(RValue& result, int argc, RValue* args, bool frozen) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    for (const std::string& name : OwnNames(obj, JS_ITER_ENUMERABLE)) {
        RValue current;
        RValue_SetUnset(&current);
        JS_GetOwnProperty(obj, &current, name.c_str());
        // Accessors are left out of the writable test but not out of the configurable test below.
        // For isSealed the writable bit is not looked at.
        if (frozen && !IsAccessorHolder(current) && (current.flags & JS_ATTR_WRITABLE) != 0) {
            JS_SetBoolResult(result, false);
            return;
        }
        if ((current.flags & JS_ATTR_CONFIGURABLE) != 0) {
            JS_SetBoolResult(result, false);
            return;
        }
    }
    // Reached when no tested property gave a reason to answer false, so an object without
    // enumerable properties is judged by extensibility alone: a new empty object gives false, and
    // true after preventExtensions.
    JS_SetBoolResult(result, !TKObjectBase::IsExtensible(obj));
}

}  // namespace

// --- The constructor -------------------------------------------------------------

void JS_Object_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    // No argument, undefined and null all lead to a new plain object; other values go through
    // object conversion.
    if (argc > 0 && args[0].Kind() != KIND_UNDEFINED && args[0].Kind() != KIND_NULL) {
        if (JS_ToObjectArgument(result, self, other, argc, args) == 1) JS_ThrowTypeError(NO_MESSAGE);
        return;
    }
    SetNewObject(result);
}

// An object argument is answered with that same object, not a copy. Numbers, strings and booleans
// are converted to objects, while undefined, null and the kinds not listed give a new plain
// object.
void JS_Object_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) {
        SetNewObject(result);
        return;
    }
    switch (args[0].Kind()) {
    case KIND_OBJECT:
        RValue_Assign(&result, &args[0]);
        return;
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL: {
        int status = F_JS_ToObject(&result, &args[0]);
        if (status == 1) JS_ThrowTypeError("Could not convert argument to new Object");
        return;
    }
    default:
        SetNewObject(result);
        return;
    }
}

// --- Object.prototype --------------------------------------------------------------

void JS_Object_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* obj = JS_SelfObject(self);
    std::string text = "[object ";
    // An object with no class name gives "[object ]", and Object.prototype itself gives "[object
    // Object]".
    if (obj != nullptr && obj->className != nullptr) text += obj->className;
    text += "]";
    RValue_AssignString(&result, text.c_str());
}

void JS_Object_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* obj = JS_SelfObject(self);
    RValue method;
    RValue_SetUnset(&method);
    // The search follows the prototype chain, so an object's own toString is preferred to an
    // inherited one. The value found is borrowed and is not freed here.
    if (obj != nullptr) JS_GetProperty(obj, &method, "toString");
    if (!JS_IsCallable(&method)) {
        JS_ThrowTypeError(NO_MESSAGE);
        return;
    }
    JS_CallFunctionObject(obj, &result, method.obj, 0, nullptr);
}

void JS_Object_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    JS_SetObjectResult(result, JS_SelfObject(self));
}

void JS_Object_prototype_hasOwnProperty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue found;
    if (!OwnPropertyOfKey(JS_SelfObject(self), argc, args, &found)) return;
    // A property that holds undefined still counts as present; only KIND_UNSET means that there is
    // none.
    JS_SetBoolResult(result, found.Kind() != KIND_UNSET);
}

void JS_Object_prototype_isPrototypeOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    TKObjectBase* obj = JS_SelfObject(self);
    const RValue* v = Arg(argc, args, 0);
    bool answer = false;
    if (v->Kind() == KIND_OBJECT && v->obj != nullptr) {
        // The walk starts at the argument's prototype, so an object is not reported as its own
        // prototype. An argument that is not an object answers false without an error.
        for (TKObjectBase* p = v->obj->prototype; p != nullptr; p = p->prototype) {
            if (p == obj) {
                answer = true;
                break;
            }
        }
    }
    JS_SetBoolResult(result, answer);
}

void JS_Object_prototype_propertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue found;
    if (!OwnPropertyOfKey(JS_SelfObject(self), argc, args, &found)) return;
    bool enumerable = found.Kind() != KIND_UNSET && found.Kind() != KIND_UNDEFINED && (found.flags & JS_ATTR_ENUMERABLE) != 0;
    RValue_Free(&result);
    RValue_SetNumber(&result, enumerable ? 1.0 : 0.0);
}

// --- Static methods ---------------------------------------------------------------

void JS_Object_getPrototypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    if (obj->prototype != nullptr) {
        JS_SetObjectResult(result, obj->prototype);
    } else {
        // The chain ends here, as it does for Object.prototype, and the answer is a null value
        // rather than undefined.
        RValue_Free(&result);
        result.v64 = 0;
        result.flags = 0;
        result.kind = KIND_NULL;
    }
}

void JS_Object_getOwnPropertyDescriptor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    RValue key;
    int status = KeyText(Arg(argc, args, 1), &key);
    if (status == 2) return;
    if (status == 1) {
        JS_ThrowTypeError("Could not convert property name to a string");
        return;
    }
    RValue own;
    // own carries the attribute bits along with the value, so this one RValue serves as the whole
    // descriptor. It is a borrowed copy and is not freed.
    RValue_SetUndefined(&own);
    JS_GetOwnProperty(obj, &own, TextOf(key));
    RValue_Free(&key);
    JS_FromPropertyDescriptor(&result, &own);
}

void JS_Object_getOwnPropertyNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NamesArray(result, argc, args, JS_ITER_ALL);
}

void JS_Object_keys(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NamesArray(result, argc, args, JS_ITER_ENUMERABLE);
}

void JS_Object_create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Null is accepted here, unlike for the target of the other static methods, and asks for an
    // object with no prototype.
    if (argc < 1 || (args[0].Kind() != KIND_OBJECT && args[0].Kind() != KIND_NULL)) {
        JS_ThrowTypeError(NO_MESSAGE);
        return;
    }
    RValue created;
    RValue_SetUndefined(&created);
    JS_NewObject(&created);
    // The Object.prototype link set by JS_NewObject is replaced before any property is defined.
    // The object has its own lookup hook and internal entries, so it does not depend on a
    // prototype for them.
    created.obj->prototype = args[0].Kind() == KIND_OBJECT ? args[0].obj : nullptr;
    if (argc > 1 && !DefineProperties(created.obj, &args[1])) return;
    JS_SetObjectResult(result, created.obj);
}

void JS_Object_defineProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    RValue key;
    // The key is converted before the descriptor, so when both are bad the key's error is the one
    // reported.
    int status = KeyText(Arg(argc, args, 1), &key);
    if (status != 0) {
        if (status == 1) JS_ThrowTypeError(NO_MESSAGE);
        return;
    }
    RValue desc;
    RValue_SetUndefined(&desc);
    if (JS_ToPropertyDescriptor(&desc, const_cast<RValue*>(Arg(argc, args, 2))) != 0) {
        RValue_Free(&desc);
        RValue_Free(&key);
        JS_ThrowTypeError(NO_MESSAGE);
        return;
    }
    // The answer is kept so that desc and key are released on both outcomes before a refusal,
    // answered as 2 because throwFlag is set, raises the TypeError.
    int answer = JS_DefineOwnProperty(obj, TextOf(key), &desc, true);
    RValue_Free(&desc);
    RValue_Free(&key);
    if (answer == 2) {
        JS_ThrowTypeError(NO_MESSAGE);
        return;
    }
    JS_SetObjectResult(result, obj);
}

void JS_Object_defineProperties(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    if (!DefineProperties(obj, Arg(argc, args, 1))) return;
    JS_SetObjectResult(result, obj);
}

void JS_Object_seal(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Restrict(result, argc, args, JS_ATTR_CONFIGURABLE);
}

void JS_Object_freeze(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Restrict(result, argc, args, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
}

void JS_Object_preventExtensions(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    // Only the object's own bit changes. Existing properties keep their attributes and can still
    // be written or deleted where these allow it.
    obj->flags &= ~OBJECT_FLAG_EXTENSIBLE;
    JS_SetObjectResult(result, obj);
}

void JS_Object_isSealed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TestRestricted(result, argc, args, false);
}

void JS_Object_isFrozen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TestRestricted(result, argc, args, true);
}

void JS_Object_isExtensible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TKObjectBase* obj = ObjectArgument(argc, args);
    if (obj == nullptr) return;
    JS_SetBoolResult(result, TKObjectBase::IsExtensible(obj));
}

// --- Set-up -----------------------------------------------------------------------

void JS_InitObjectObject() {
    RValue protoValue;
    RValue_SetUndefined(&protoValue);
    // JS_NewObject would take JS_ObjectPrototype as the prototype, and that is the object being
    // made here. A bare object is used instead, and its flags, class name, hook and entries are
    // set by hand below.
    TKObjectBase* proto = RValue_NewObject(&protoValue);
    RValue ctorValue;
    RValue_SetUndefined(&ctorValue);
    TKObjectBase* ctor = JS_NewNativeFunction(&ctorValue, JS_Object_Call, 0);

    proto->flags |= OBJECT_FLAG_EXTENSIBLE;
    proto->prototype = nullptr;
    proto->className = "Object";
    TKObjectBase::AddObject(proto, "constructor", ctor, METHOD_ATTRS);

    static const struct {
        const char* name;
        BuiltinFunction entry;
    } protoMethods[] = {
        {"toString", JS_Object_prototype_toString},
        {"toLocaleString", JS_Object_prototype_toLocaleString},
        {"valueOf", JS_Object_prototype_valueOf},
        {"hasOwnProperty", JS_Object_prototype_hasOwnProperty},
        {"isPrototypeOf", JS_Object_prototype_isPrototypeOf},
        {"propertyIsEnumerable", JS_Object_prototype_propertyIsEnumerable},
    };
    for (const auto& m : protoMethods) JS_AddMethod(proto, m.name, m.entry, 0);

    // JS_EffectiveHook falls back to the nearest prototype's hook, so this one serves objects that
    // find none earlier on their chain.
    proto->getOwnPropertyHook = JS_DefaultGetOwnProperty;
    TKObjectBase::AddPtr(proto, "[[DefineOwnProperty]]", reinterpret_cast<void*>(JS_DefaultDefineOwnProperty), 0);
    TKObjectBase::AddPtr(proto, "[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete), 0);

    // Published once the hook and the internal entries are in place. Function.prototype already
    // exists by now and is linked here, which lets functions inherit hasOwnProperty and the other
    // methods.
    JS_ObjectPrototype = proto;
    if (JS_FunctionPrototype != nullptr) JS_FunctionPrototype->prototype = proto;

    TKObjectBase::AddInt(ctor, "length", 1, 0);
    static const struct {
        const char* name;
        BuiltinFunction entry;
        int length;
    } statics[] = {
        {"getPrototypeOf", JS_Object_getPrototypeOf, 1},
        {"getOwnPropertyDescriptor", JS_Object_getOwnPropertyDescriptor, 2},
        {"getOwnPropertyNames", JS_Object_getOwnPropertyNames, 1},
        {"create", JS_Object_create, 2},
        {"defineProperty", JS_Object_defineProperty, 3},
        {"defineProperties", JS_Object_defineProperties, 2},
        {"seal", JS_Object_seal, 1},
        {"freeze", JS_Object_freeze, 1},
        {"preventExtensions", JS_Object_preventExtensions, 1},
        {"isSealed", JS_Object_isSealed, 1},
        {"isFrozen", JS_Object_isFrozen, 1},
        {"isExtensible", JS_Object_isExtensible, 1},
        {"keys", JS_Object_keys, 1},
    };
    for (const auto& m : statics) JS_AddMethod(ctor, m.name, m.entry, m.length);

    // With an entry of its own, new Object(x) can answer x itself, whereas JS_DefaultConstruct
    // makes a new object first.
    TKObjectBase::AddPtr(ctor, "[[Construct]]", reinterpret_cast<void*>(JS_Object_Construct), 0);
    // Slot 0 of a constructor holds the prototype for the objects it builds. Whatever the slot
    // already held is released before its fields are overwritten.
    RValue* protoSlot = TKObjectBase::GetSlot(ctor, 0);
    RValue_Free(protoSlot);
    protoSlot->obj = proto;
    protoSlot->flags = METHOD_ATTRS;
    protoSlot->kind = KIND_OBJECT;

    if (GlobalObject != nullptr) TKObjectBase::AddValue(GlobalObject, "Object", &ctorValue, 0);
}
