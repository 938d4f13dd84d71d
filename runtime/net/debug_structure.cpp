// The game-structure packet: the platform, the code entries with their
// bytecode, the objects, scripts, names, creation code and timelines.
#include <cstring>

#include "runtime/core/code.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/event.h"
#include "runtime/instance/object.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/net_socket.h"
#include "runtime/core/script_table.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/instance/timeline.h"

namespace {

// Each pointer on the way to the bytecode may be missing, and 0 then stands for "no bytecode". The
// value is always widened to 64 bits, so the field takes eight bytes whatever the pointer size of
// the build.
uint64_t BytecodeAddress(const CCode* code) {
    if (code == nullptr || code->code == nullptr || code->code->code == nullptr) return 0;
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(code->code->code));
}

// Writes a count word now and returns where it is, to be filled in after a walk.
int32_t CountHere(IBuffer* reply) {
    // The position is taken before the zero is written, so it names the placeholder itself. Each
    // caller must hand it to Debug_PatchU32 after its walk, or the reader sees a count of 0
    // followed by entries.
    const int32_t at = reply->position;
    Debug_WriteU32(reply, 0);
    return at;
}

// The name the debug-data file gives the n-th instance creation code (its
// records hold the offsets of their names in the file), NULL when none.
const char* DebugInstanceName(uint32_t n) {
    // The lookup takes two steps: record n sits 4 * n bytes into the records (n = 3 gives byte
    // 12), and the four bytes there are an offset from the start of the file, not from the
    // records.
    if (DebugFileData == nullptr || DebugInstanceRecords == nullptr || n >= DebugInstanceCount) return nullptr;
    const uint8_t* record = DebugInstanceRecords + static_cast<size_t>(n) * 4;
    // The whole four-byte record has to lie inside the loaded file before it is read.
    if (record < DebugFileData || record + 4 > DebugFileData + DebugFileSize) return nullptr;
    uint32_t offset;
    // Copied bytewise because the record may not be aligned for a 32-bit read.
    std::memcpy(&offset, record, 4);
    if (offset >= DebugFileSize) return nullptr;
    const auto* text = reinterpret_cast<const char*>(DebugFileData + offset);
    // A terminator must exist before the end of the file; otherwise writing the name as a C string
    // would run past the data.
    if (std::memchr(text, 0, DebugFileSize - offset) == nullptr) return nullptr;
    return text;
}

}  // namespace

// Walks the linked code list once and patches the count in afterwards. Entries go out in list
// order, so the reader has to use the written codeIndex and not the position.
void Debug_WriteCodeSection(IBuffer* reply) {
    const int32_t at = CountHere(reply);
    uint32_t count = 0;
    for (CCode* code = CodeObjectList; code != nullptr; code = code->next) {
        Debug_WriteU32(reply, static_cast<uint32_t>(code->codeIndex));
        Debug_WriteString(reply, code->name);
        // Code without bytecode still gets an empty block, which keeps the fields of each entry
        // the same.
        if (code->code != nullptr && code->code->code != nullptr && code->code->size > 0)
            Debug_WriteBlock(reply, reinterpret_cast<const uint8_t*>(code->code->code), code->code->size);
        else
            Debug_WriteBlock(reply, nullptr, 0);
        ++count;
    }
    Debug_PatchU32(reply, at, count);
}

// Walks the object hash map bucket by bucket, so objects arrive in bucket order and carry their
// own index. A map without buckets gives a count of 0.
void Debug_WriteObjectSection(IBuffer* reply) {
    const int32_t at = CountHere(reply);
    uint32_t count = 0;
    if (ObjectMap.buckets != nullptr) {
        // The mask is the last valid bucket index, hence "<=": a mask of 63 visits 64 buckets.
        for (int b = 0; b <= ObjectMap.mask; ++b) {
            for (auto* e = ObjectMap.buckets[b].first; e != nullptr; e = e->next) {
                const CObjectZD* object = e->value;
                if (object == nullptr) continue;
                Debug_WriteU32(reply, static_cast<uint32_t>(object->index));
                // Only the three lowest flag bits are sent; flags of 0x1D go out as 5.
                Debug_WriteU32(reply, object->flags & 7u);
                Debug_WriteU32(reply, static_cast<uint32_t>(object->sprite));
                Debug_WriteU32(reply, static_cast<uint32_t>(object->mask));
                Debug_WriteU32(reply, static_cast<uint32_t>(object->depth));
                Debug_WriteU32(reply, static_cast<uint32_t>(object->parent));
                Debug_WriteString(reply, object->name);
                // All 15 lists are written for each object, empty ones as a count of 0. The type
                // number itself is not sent, so the reader knows it only from the position of the
                // list.
                for (int type = 0; type < 15; ++type) {
                    const CObjectEventList& list = object->events[type];
                    const int32_t k = CountHere(reply);
                    uint32_t events = 0;
                    // Empty slots are skipped but the slot number is sent: a list with events in
                    // slots 0 and 3 gives a count of 2 and the numbers 0 and 3.
                    for (int32_t s = 0; s < list.count && list.items != nullptr; ++s) {
                        const CEvent* event = list.items[s];
                        if (event == nullptr) continue;
                        const CCode* code = event->code;
                        Debug_WriteU32(reply, static_cast<uint32_t>(s));
                        // An event without code is still counted; it carries index 0xFFFFFFFF and
                        // address 0.
                        Debug_WriteU32(reply, code != nullptr ? static_cast<uint32_t>(code->codeIndex) : 0xFFFFFFFFu);
                        Debug_WriteU64(reply, BytecodeAddress(code));
                        Debug_WriteString(reply, code != nullptr ? code->name : nullptr);
                        ++events;
                    }
                    Debug_PatchU32(reply, k, events);
                }
                ++count;
            }
        }
    }
    Debug_PatchU32(reply, at, count);
}

void Debug_WriteScriptSection(IBuffer* reply) {
    const int32_t at = CountHere(reply);
    uint32_t count = 0;
    // Empty script slots are written too, so an entry's position in the section equals its script
    // index.
    for (int i = 0; i < ScriptTableCount; ++i) {
        const CScript* script = ScriptTableItems != nullptr ? ScriptTableItems[i] : nullptr;
        const int32_t index = script != nullptr && script->code != nullptr ? script->code->codeIndex : -1;
        Debug_WriteU32(reply, static_cast<uint32_t>(index));
        // The address follows only a real code index. After 0xFFFFFFFF the name comes at once, so
        // a reader must test the index before taking eight bytes; event entries differ, as they
        // always carry the address.
        if (index >= 0) Debug_WriteU64(reply, BytecodeAddress(script->code));
        Debug_WriteString(reply, ScriptTableNames != nullptr ? ScriptTableNames[i] : nullptr);
        ++count;
    }
    Debug_PatchU32(reply, at, count);
}

// Writes six tables back to back without markers between them: functions, built-in variables,
// global names, instance names, locals per code entry, and strings. The order is the only thing
// that tells them apart.
void Debug_WriteNameSection(IBuffer* reply) {
    Debug_WriteU32(reply, static_cast<uint32_t>(FunctionTableCount));
    for (int i = 0; i < FunctionTableCount; ++i) Debug_WriteString(reply, FunctionTable[i].name);
    {
        // Built-in rows without a name are left out, so the table size cannot serve as the count
        // and the written rows are counted instead.
        const int32_t at = CountHere(reply);
        uint32_t named = 0;
        for (int i = 0; i < BuiltinVariableCount; ++i) {
            if (BuiltinVariables[i].name == nullptr) continue;
            Debug_WriteString(reply, BuiltinVariables[i].name);
            ++named;
        }
        Debug_PatchU32(reply, at, named);
    }
    Debug_WriteU32(reply, static_cast<uint32_t>(GlobalVariableNames.count));
    for (int32_t i = 0; i < GlobalVariableNames.count; ++i) {
        Debug_WriteS32(reply, i);
        Debug_WriteString(reply, GlobalVariableNames.items[i]);
    }
    Debug_WriteU32(reply, static_cast<uint32_t>(InstanceVariableNames.count));
    for (int32_t i = 0; i < InstanceVariableNames.count; ++i) {
        // Instance variable ids start at VARIABLE_ID_USER_BASE, while the globals above are
        // numbered from 0.
        Debug_WriteS32(reply, VARIABLE_ID_USER_BASE + i);
        Debug_WriteString(reply, InstanceVariableNames.items[i]);
    }
    Debug_WriteU32(reply, static_cast<uint32_t>(CodeLocalNames.count));
    for (int32_t i = 0; i < CodeLocalNames.count; ++i) {
        const CodeLocalNameRow& row = CodeLocalNames.rows[i];
        Debug_WriteString(reply, row.codeName);
        // A row without names, or with a count of 0 or less, is sent with a count of 0, so the
        // count always matches the names that follow.
        const int32_t m = row.names != nullptr && row.localCount > 0 ? row.localCount : 0;
        Debug_WriteU32(reply, static_cast<uint32_t>(m));
        for (int32_t k = 0; k < m; ++k) {
            // Locals are numbered afresh in each code entry, from 200000: the third one gets
            // 200002.
            Debug_WriteS32(reply, 200000 + k);
            Debug_WriteString(reply, row.names[k]);
        }
    }
    Debug_WriteU64(reply, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(StringTableAddress)));
    Debug_WriteU32(reply, StringTableCount);
    for (uint32_t i = 0; i < StringTableCount; ++i) Debug_WriteString(reply, Archive_StringTableText(i));
}

void Debug_WriteCreationCodeSection(IBuffer* reply) {
    Debug_WriteU32(reply, static_cast<uint32_t>(RoomTable.count));
    // Runs on across all rooms and advances only for a record that is written. If room 0 writes
    // two, the first of room 1 asks for name 2. Resetting it per room, or counting skipped
    // records, would shift the names.
    uint32_t instanceCode = 0;
    for (int32_t r = 0; r < RoomTable.count; ++r) {
        const CRoom* room = RoomTable.items != nullptr ? RoomTable.items[r] : nullptr;
        Debug_WriteString(reply, RoomTable.names != nullptr ? RoomTable.names[r] : nullptr);
        const CCode* code = room != nullptr ? room->creationCode : nullptr;
        if (code != nullptr && code->codeIndex >= 0) {
            Debug_WriteU32(reply, static_cast<uint32_t>(code->codeIndex));
            Debug_WriteU64(reply, BytecodeAddress(code));
        } else {
            // No address follows here, as with scripts that have no code.
            Debug_WriteU32(reply, 0xFFFFFFFFu);
        }
        const int32_t at = CountHere(reply);
        uint32_t c = 0;
        const RoomInstanceList* records = room != nullptr ? room->instanceRecords : nullptr;
        for (int32_t i = 0; records != nullptr && i < records->count; ++i) {
            const RoomInstanceRecord* record = records->items[i];
            // Empty records, negative ids and records without creation code take neither an entry
            // nor a name number.
            if (record == nullptr || record->id < 0) continue;
            const CCode* creation = Code_GetCode(record->creationCode);
            if (creation == nullptr || creation->codeIndex == -1) continue;
            Debug_WriteU32(reply, static_cast<uint32_t>(creation->codeIndex));
            Debug_WriteU64(reply, BytecodeAddress(creation));
            Debug_WriteString(reply, DebugInstanceName(instanceCode));
            Debug_WriteU32(reply, static_cast<uint32_t>(record->id));
            ++instanceCode;
            ++c;
        }
        Debug_PatchU32(reply, at, c);
    }
}

void Debug_WriteTimelineSection(IBuffer* reply) {
    const int count = TimeLine_Count();
    Debug_WriteU32(reply, static_cast<uint32_t>(count));
    for (int t = 0; t < count; ++t) {
        Debug_WriteString(reply, TimeLine_Name(t));
        const CTimeLine* timeline = TimeLine_Get(t);
        const int moments = timeline != nullptr ? timeline->GetMomentCount() : 0;
        Debug_WriteU32(reply, static_cast<uint32_t>(moments));
        for (int m = 0; m < moments; ++m) {
            // A moment without an event or code keeps its place, with index 0xFFFFFFFF and address
            // 0, because the moment count has already been written.
            const TimeLineAction action = timeline->GetMomentEvent(m);
            const CCode* code = action.event != nullptr ? action.event->code : nullptr;
            Debug_WriteU32(reply, static_cast<uint32_t>(timeline->GetMomentTime(m)));
            Debug_WriteU32(reply, code != nullptr ? static_cast<uint32_t>(code->codeIndex) : 0xFFFFFFFFu);
            Debug_WriteU64(reply, BytecodeAddress(code));
        }
    }
}

// Builds the packet in one buffer and sends it from its first byte. The buffer must be at position
// 0 on entry, since the size is patched at the absolute offset 4.
void Debug_SendGameStructure(DebugReplyTarget target, IBuffer* reply) {
    if (reply == nullptr) return;
    Debug_WriteU32(reply, DEBUG_MAGIC);
    // Placeholder for the packet size, at bytes 4 to 7.
    Debug_WriteU32(reply, 0);
    Debug_WriteU32(reply, 2);
    Debug_WriteU32(reply, 0x5645525Fu);
    Debug_WriteU32(reply, 4);
    Debug_WriteU32(reply, 0);  // the platform type of the IDE's Windows runner
    // From here on a fixed word precedes each section; word and section writer belong together and
    // must be moved as a pair.
    Debug_WriteU32(reply, 0x434F4445u);
    Debug_WriteCodeSection(reply);
    Debug_WriteU32(reply, 0x4F424A5Fu);
    Debug_WriteObjectSection(reply);
    Debug_WriteU32(reply, 0x53435254u);
    Debug_WriteScriptSection(reply);
    Debug_WriteU32(reply, 0x46554E43u);
    Debug_WriteNameSection(reply);
    Debug_WriteU32(reply, 0x43434F44u);
    Debug_WriteCreationCodeSection(reply);
    Debug_WriteU32(reply, 0x544D4C4Eu);
    Debug_WriteTimelineSection(reply);
    // Read after the last section, so the size includes the header.
    const int32_t p = reply->position;
    Debug_PatchU32(reply, 4, static_cast<uint32_t>(p));
    DebugConsole->Output("Debug_SendGameStructure: packet size %d\n", p);
    target.Send(reply->data, static_cast<uint32_t>(p));
}
