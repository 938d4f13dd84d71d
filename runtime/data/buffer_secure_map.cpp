/*
 * Saves a ds_map as an 80-character tag followed by Base64 of its JSON text, and loads it again.
 * Both save built-ins get the same bytes from SecureText and differ only in the destination. Both
 * load built-ins first compare the tag with one made afresh from the machine id, and decode the
 * rest only when it matches. The load result is -1 until a map has been made.
 */
#include "runtime/core/ibuffer.h"
#include "runtime/data/os_links.h"
#include "runtime/data/buffer_secure_map.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/data/base64.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/digest.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/json.h"
#include "runtime/data/load_save.h"

namespace {

// The fixed parameters of the tag: a character position, the masks for odd and
// even positions, and the minimum number of digits.
constexpr int kTagPosition = 3;
constexpr int kOddMask = 0x5A;
constexpr int kEvenMask = 0x3C;
constexpr int kTagDigits = 4;
constexpr int kTagLength = 80;

// The hash is left in the context's intermediateHash words, where the caller reads it.
void Sha1Of(const char* bytes, size_t length, SHA1Context* context) {
    SHA1Reset(context);
    SHA1Input(context, reinterpret_cast<const uint8_t*>(bytes), static_cast<uint32_t>(length));
    SHA1Result(context);
}

// The tag followed by the Base64 text of the map's JSON text and its zero byte.
char* SecureText(int32_t mapId, size_t* length) {
    char* tag = DsMapSecure_MakeTag();
    char* json = nullptr;
    DsMapToJsonText(mapId, &json);
    // A map that gives no text is saved as an empty JSON object.
    const char* text = json != nullptr ? json : "{ }";
    const size_t textLength = std::strlen(text);
    // The larger of two estimates is taken. For "{ }" the text and its zero byte are 4 bytes,
    // which encode to 8 characters; the first estimate is (12 + 4) / 3 + 4 = 9, room for them and
    // a terminator.
    const int64_t room = std::max<int64_t>(static_cast<int64_t>(4 * textLength + 4) / 3 + 4,
                                           Base64_EncodedRoom(static_cast<int64_t>(textLength) + 1));
    auto* b64 = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(room)));
    Base64Encode(reinterpret_cast<const uint8_t*>(text), static_cast<int32_t>(textLength + 1), b64);
    // The length counts tag and Base64 but not the final zero byte, so that byte is not written to
    // a file. With the 8 characters above it is 88.
    const size_t b64Length = std::strlen(b64);
    *length = kTagLength + b64Length;
    auto* data = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(*length + 1)));
    std::memcpy(data, tag, kTagLength);
    std::memcpy(data + kTagLength, b64, b64Length + 1);
    MEM_FREE(tag);
    MEM_FREE(json);
    MEM_FREE(b64);
    return data;
}

// A new map from the Base64 text of a secure map's body; -1 when it does not parse.
int32_t MapFromBody(const char* body, int64_t n) {
    // Four characters decode to three bytes, and the 4 extra bytes of the cleared block leave
    // zeros behind the text, so the JSON parser finds an end. For n = 9 this is 6 + 4 = 10.
    const int64_t capacity = n * 3 / 4 + 4;
    auto* decoded = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(capacity)));
    Base64Decode(body, static_cast<int32_t>(capacity), decoded, true);
    const int32_t id = JsonTextToDsMap(reinterpret_cast<const char*>(decoded), -1);
    MEM_FREE(decoded);
    return id;
}

}  // namespace

// Picks one character of the machine id, turns it into digits and inserts them in front of that
// character, then hashes the changed id and the digits separately. With the fallback text "NOT
// SUPPORTED" (length 13), character 3 is a space, 32, and 32 % 13 gives p = 6. Character 6 is 'P',
// 0x50; p is even, so 0x50 ^ 0x3C = 108 and the digits are "0108". The hashed id is then "NOT
// SU0108PPORTED".
char* DsMapSecure_MakeTag() {
    char* machine = nullptr;
    OS_GetMachineGuid(&machine);
    if (machine == nullptr || machine[0] == '\0') {
        MEM_FREE(machine);
        machine = String_Copy("NOT SUPPORTED");
    }
    const int length = static_cast<int>(std::strlen(machine));
    int p = static_cast<signed char>(machine[kTagPosition % length]) % length;
    // The character is read as signed, so one above 127 gives a negative remainder; adding the
    // length brings p back into 0..length-1.
    if (p < 0) p += length;
    const int c = static_cast<signed char>(machine[p]);
    const int m = c ^ (p % 2 == 1 ? kOddMask : kEvenMask);
    char t[16];
    std::snprintf(t, sizeof(t), "%0*d", kTagDigits, m);
    const size_t tLength = std::strlen(t);
    auto* s = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + tLength + 1)));
    std::memcpy(s, machine, static_cast<size_t>(p));
    std::memcpy(s + p, t, tLength);
    // The extra byte copies the id's terminator too.
    std::memcpy(s + p + tLength, machine + p, static_cast<size_t>(length - p) + 1);
    SHA1Context d1, d2;
    // Both hashes include the terminating zero byte; leaving it out would change the tag and
    // reject files saved before.
    Sha1Of(s, std::strlen(s) + 1, &d1);
    Sha1Of(t, tLength + 1, &d2);
    auto* tag = static_cast<char*>(MEM_ALLOC(kTagLength + 1));
    // The words of the two hashes alternate, 8 digits from each, 16 characters a turn. Each
    // terminator is overwritten by the next piece, and the last one lands in the extra byte at
    // index 80.
    for (int k = 0; k < 5; ++k) {
        std::snprintf(tag + k * 16, 9, "%08x", d1.intermediateHash[k]);
        std::snprintf(tag + k * 16 + 8, 9, "%08x", d2.intermediateHash[k]);
    }
    MEM_FREE(s);
    MEM_FREE(machine);
    return tag;
}

bool DsMapSecure_CheckTag(const char* text) {
    char* fresh = DsMapSecure_MakeTag();
    bool same = true;
    for (int piece = 0; piece < 10 && same; ++piece)
        same = std::strncmp(text + piece * 8, fresh + piece * 8, 8) == 0;
    MEM_FREE(fresh);
    return same;
}

void F_DsMapSecureSave(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    RValue_SetNumber(&result, 0);
    const int32_t id = TKGetInt32(a, 0);
    const char* name = TKGetString(a, 1);
    size_t length = 0;
    char* data = SecureText(id, &length);
    if (!LoadSave_WriteFile(name, data, static_cast<int>(length)))
        DebugConsole->Output("Error! could not write file '%s'\n", name != nullptr ? name : "");
    MEM_FREE(data);
}

void F_DsMapSecureSaveBuffer(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    RValue_SetNumber(&result, 0);
    const int32_t id = TKGetInt32(a, 0);
    const int32_t buffer = TKGetInt32(a, 1);
    size_t length = 0;
    char* data = SecureText(id, &length);
    RValue text;
    RValue_SetNewString(&text, data);
    text.flags = 0;
    // The script gets what the write returned, -1 for a bad buffer index, in place of the 0 set at
    // the start.
    RValue_SetNumber(&result, BufferManager_Write(buffer, buffer_text, &text));
    RValue_Free(&text);
    MEM_FREE(data);
}

void F_DsMapSecureLoad(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    RValue_SetNumber(&result, -1);
    char path[1024];
    LoadSave_GetSaveFileName(path, sizeof(path), TKGetString(a, 0));
    std::FILE* file = path[0] != '\0' ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) return;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    char header[kTagLength + 1] = {};
    const size_t got = std::fread(header, 1, kTagLength, file);
    // The file must hold at least one character after the tag. The upper limit keeps the sizes
    // computed from it within 32 bits.
    if (got == kTagLength && size > kTagLength && size < INT32_MAX / 2 && DsMapSecure_CheckTag(header)) {
        // One more than the characters after the tag: a file of 88 bytes gives n = 9 while 8 can
        // be read. The terminator goes where the read really stopped.
        const int64_t n = size - (kTagLength - 1);
        auto* body = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(n + 1)));
        const size_t read = std::fread(body, 1, static_cast<size_t>(n), file);
        body[read] = '\0';
        RValue_SetNumber(&result, MapFromBody(body, n));
        MEM_FREE(body);
    }
    std::fclose(file);
}

void F_DsMapSecureLoadBuffer(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    RValue_SetNumber(&result, -1);
    IBuffer* buffer = BufferManager_Get(TKGetInt32(a, 0));
    if (buffer == nullptr) return;
    const int32_t size = buffer->size;
    char header[kTagLength + 1] = {};
    if (buffer->ReadBytes(header, 1, kTagLength) != kTagLength || !DsMapSecure_CheckTag(header)) return;
    const int64_t n = static_cast<int64_t>(size) - (kTagLength - 1);
    if (n < 1) return;
    auto* body = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(n + 1)));
    const int32_t read = buffer->ReadBytes(body, 1, static_cast<int32_t>(n));
    // A read that returns zero or a negative count leaves an empty body.
    body[read > 0 ? read : 0] = '\0';
    RValue_SetNumber(&result, MapFromBody(body, n));
    MEM_FREE(body);
}
