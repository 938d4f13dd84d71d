#include "runtime/render/model3d.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "runtime/core/ibuffer.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/load_save.h"
#include "runtime/data/load_save.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/primitives3d.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"

GraphicsRecorder* CurrentRecorder = nullptr;

namespace {

constexpr uint32_t kFvf36 = 0x152;
// Odd on purpose: draw colours have their lowest bit cleared before they are compared or stored,
// so none can equal this mark.
constexpr uint32_t kNoRecolour = 1;

// The index is the model id. A destroyed model leaves a null slot, so the other ids stay valid.
std::vector<Model3D*> g_models;

// Makes room for extra more vertices without changing count. An empty list gets exactly what is
// asked for; otherwise the capacity doubles until it fits, so capacity 4 with 3 used and 5 more
// wanted needs 8 and becomes 8.
void Grow(RecordedList* l, int extra) {
    const int need = l->count + extra;
    if (need <= l->capacity) return;
    int cap = l->capacity == 0 ? need : l->capacity;
    while (cap < need) cap *= 2;
    auto* block = new Vertex36[cap];
    if (l->count > 0) std::memcpy(block, l->vertices, sizeof(Vertex36) * static_cast<size_t>(l->count));
    delete[] l->vertices;
    l->vertices = block;
    l->capacity = cap;
}

void Add(RecordedList* l, const Vertex36& v) {
    Grow(l, 1);
    l->vertices[l->count++] = v;
}

// Drops only the GPU copy. The vertices in memory stay, so the next DrawList can build the buffer
// again.
void ReleaseList(RecordedList* l) {
    if (l->buffer != nullptr) {
        l->buffer->Release();
        delete l->buffer;
        l->buffer = nullptr;
    }
}

// The buffer is made at the first draw after recording or recolouring and then reused. An empty
// list returns early, so no buffer of zero vertices is created.
void DrawList(RecordedList* l, int primType, DeviceTexture* texture) {
    if (l->count == 0) return;
    if (l->buffer == nullptr) {
        // Recording is over by now, so the spare room left by doubling is given back: 5 vertices
        // in a block of 8 move to a block of 5. The array itself is kept because
        // GraphicsRecorder_SetColour edits it.
        if (l->capacity != l->count) {
            auto* exact = new Vertex36[l->count];
            std::memcpy(exact, l->vertices, sizeof(Vertex36) * static_cast<size_t>(l->count));
            delete[] l->vertices;
            l->vertices = exact;
            l->capacity = l->count;
        }
        auto* vb = new D3DVertexBuffer();
        if (!vb->Create(kFvf36, l->count, 0)) {
            delete vb;
            return;  // not drawn this time; Create reported the failure
        }
        vb->Lock();
        vb->Update(l->vertices, l->count * static_cast<int>(sizeof(Vertex36)));
        vb->Unlock();
        l->buffer = vb;
    }
    GR_DrawVertexBuffer(primType, l->count, texture, l->buffer);
}

// Kinds whose commands take the draw colour.
bool UsesDrawColour(int kind) { return kind == 2 || kind == 4 || kind == 6 || kind == 8 || (kind >= 10 && kind <= 15); }

// Which member of the value union is read depends on the kind: n() takes a slot as an integer, f()
// as a float. IsIntegerValue must name the same slots as n() here, or saving and loading would
// misread them.
void RunCommand(const ModelCommand& c, int32_t texture) {
    auto f = [&c](int i) { return c.v[i].f; };
    auto n = [&c](int i) { return c.v[i].i; };
    switch (c.kind) {
        // The primitive type is stored as a float and rounded to the nearest integer, so 4.0
        // begins type 4.
        case 0: GR_3D_PrimitiveBegin(static_cast<int>(std::lrint(f(0))), texture); break;
        case 1: GR_3D_PrimitiveEnd(); break;
        case 2: GR_3D_Vertex(f(0), f(1), f(2)); break;
        case 3: GR_3D_VertexColour(f(0), f(1), f(2), static_cast<uint32_t>(n(3)), f(4)); break;
        case 4: GR_3D_VertexTexture(f(0), f(1), f(2), f(3), f(4)); break;
        case 5: GR_3D_VertexTextureColour(f(0), f(1), f(2), f(3), f(4), static_cast<uint32_t>(n(5)), f(6)); break;
        case 6: GR_3D_VertexNormal(f(0), f(1), f(2), f(3), f(4), f(5)); break;
        case 7:
            GR_3D_VertexNormalColour(f(0), f(1), f(2), f(3), f(4), f(5), static_cast<uint32_t>(n(6)), f(7));
            break;
        case 8: GR_3D_VertexNormalTexture(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)); break;
        case 9:
            GR_3D_VertexNormalTextureColour(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7),
                                            static_cast<uint32_t>(n(8)), f(9));
            break;
        case 10: GR_3D_DrawBlock(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
        case 11: GR_3D_DrawCylinder(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), n(8) != 0, n(9)); break;
        case 12: GR_3D_DrawCone(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), n(8) != 0, n(9)); break;
        case 13: GR_3D_DrawEllipsoid(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), n(8)); break;
        case 14: GR_3D_DrawWall(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
        case 15: GR_3D_DrawFloor(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
        default: break;
    }
}

// Maps a texture argument to its device texture: -1 means none, 0 to 16384 is a texture id, and
// anything else is looked up as a texture page handle. Null comes back for an id that does not
// exist or a handle without an entry.
DeviceTexture* TextureOf(int32_t texture) {
    if (texture == -1) return nullptr;
    if (texture >= 0 && texture <= 16384) return GR_Texture_Exists(texture) ? GR_Texture_GetD3D(texture) : nullptr;
    TexturePageEntry* e = GR_TPE_FromHandle(texture);
    return e != nullptr ? GR_Texture_GetD3D(e->texture) : nullptr;
}

// Integer-valued slots of each kind (by value index).
bool IsIntegerValue(int kind, int i) {
    switch (kind) {
        case 3: return i == 3;
        case 5: return i == 5;
        case 7: return i == 6;
        case 9: return i == 8;
        case 11:
        case 12: return i == 8 || i == 9;
        case 13: return i == 8;
        default: return false;
    }
}

// Gives a slot as a number for the text form. Reading an integer slot through f would print its
// bit pattern as a float instead of its value.
double ValueOf(const ModelCommand& c, int i) {
    return IsIntegerValue(c.kind, i) ? static_cast<double>(c.v[i].i) : static_cast<double>(c.v[i].f);
}

// The next line of the text: line ends and zero bytes skipped first; false at the end.
bool ReadLine(const uint8_t* data, int size, int* pos, std::string* line) {
    int p = *pos;
    while (p < size && (data[p] == 13 || data[p] == 10 || data[p] == 0)) ++p;
    const int start = p;
    while (p < size && data[p] != 13 && data[p] != 10 && data[p] != 0) ++p;
    *pos = p;
    if (p == start) return false;
    line->assign(reinterpret_cast<const char*>(data + start), static_cast<size_t>(p - start));
    return true;
}

}  // namespace

GraphicsRecorder::~GraphicsRecorder() {
    // The lists have no destructor of their own, so both their buffers and their vertex arrays
    // must be freed here.
    GraphicsRecorder_ReleaseBuffers(this);
    delete[] triangles.vertices;
    delete[] lines.vertices;
    delete[] points.vertices;
}

// Strips and fans are unrolled into separate lines or triangles, so that any number of primitives
// can share one list and be drawn in one call. Input too short for a single line or triangle of a
// strip or fan adds nothing.
void GraphicsRecorder_AddPrimitive(GraphicsRecorder* r, int primType, int n, const Vertex36* v) {
    switch (primType) {
        case 2:
            Grow(&r->lines, n);
            for (int i = 0; i < n; ++i) Add(&r->lines, v[i]);
            break;
        case 3:
            for (int i = 0; i + 1 < n; ++i) {
                Add(&r->lines, v[i]);
                Add(&r->lines, v[i + 1]);
            }
            break;
        case 4:
            Grow(&r->triangles, n);
            for (int i = 0; i < n; ++i) Add(&r->triangles, v[i]);
            break;
        case 5:
            for (int i = 0; i + 2 < n; ++i) {
                // Every second triangle of a strip has the opposite winding, so odd ones are
                // stored in reverse to keep all facing the same way. Four vertices give 0 1 2 and
                // then 3 2 1.
                if (i % 2 == 0) {
                    Add(&r->triangles, v[i]);
                    Add(&r->triangles, v[i + 1]);
                    Add(&r->triangles, v[i + 2]);
                } else {
                    Add(&r->triangles, v[i + 2]);
                    Add(&r->triangles, v[i + 1]);
                    Add(&r->triangles, v[i]);
                }
            }
            break;
        case 6:
            // All triangles of a fan share vertex 0: five vertices give 0 1 2, 0 2 3 and 0 3 4.
            for (int i = 0; i + 2 < n; ++i) {
                Add(&r->triangles, v[0]);
                Add(&r->triangles, v[i + 1]);
                Add(&r->triangles, v[i + 2]);
            }
            break;
        default:
            Grow(&r->points, n);
            for (int i = 0; i < n; ++i) Add(&r->points, v[i]);
            break;
    }
}

void GraphicsRecorder_SetColour(GraphicsRecorder* r, uint32_t colour) {
    // A set lowest bit is the kNoRecolour mark: no command took the draw colour, so there is
    // nothing to replace.
    if ((r->colour & 1u) != 0) return;
    const uint32_t c = colour & ~1u;
    // Vertices that carry the recorder's current colour are taken as drawn with the draw colour;
    // others keep theirs. The recorder's colour is even here, so a vertex with an odd colour is
    // left alone.
    for (RecordedList* l : {&r->triangles, &r->lines, &r->points})
        for (int i = 0; i < l->count; ++i)
            if (l->vertices[i].colour == r->colour) l->vertices[i].colour = c;
    // The buffers still hold the old colours, and dropping them makes the next replay upload the
    // edited vertices. The new colour must be stored afterwards, since the next call searches for
    // it.
    GraphicsRecorder_ReleaseBuffers(r);
    r->colour = c;
}

void GraphicsRecorder_ReleaseBuffers(GraphicsRecorder* r) {
    ReleaseList(&r->triangles);
    ReleaseList(&r->lines);
    ReleaseList(&r->points);
}

void GraphicsRecorder_Replay(GraphicsRecorder* r, float x, float y, float z) {
    // Pending batched drawing belongs to the old world matrix, so it has to go out before the
    // matrix changes.
    GR_Batch_Flush();
    Matrix4x4 world, translation, moved;
    GR_D3D_GetMatrix(MATRIX_WORLD, &world);
    Matrix_SetIdentity(&translation);
    // Elements 12 to 14 hold the translation. It is combined with the current world matrix rather
    // than replacing it, so a transform already set still applies to the model.
    translation.m[12] = x;
    translation.m[13] = y;
    translation.m[14] = z;
    Matrix_Multiply(&moved, &translation, &world);
    GR_D3D_SetMatrix(MATRIX_WORLD, &moved);
    GR_MarkViewDirty();
    const bool repeat = GR_GetTextureRepeat();
    GR_SetTextureRepeat(true);
    // The type numbers match those of GraphicsRecorder_AddPrimitive: 4 is separate triangles, 2
    // separate lines and 1 points.
    DrawList(&r->triangles, 4, r->deviceTexture);
    DrawList(&r->lines, 2, r->deviceTexture);
    DrawList(&r->points, 1, r->deviceTexture);
    // Texture repeat and the world matrix are put back, so a replay does not affect later drawing.
    GR_SetTextureRepeat(repeat);
    GR_D3D_SetMatrix(MATRIX_WORLD, &world);
    GR_MarkViewDirty();
}

Model3D::~Model3D() { Clear(); }

// Frees the commands and all recorders, since the recordings were made from those commands. The
// model can be filled again afterwards.
void Model3D::Clear() {
    for (int i = 0; i < count; ++i) delete commands[i];
    delete[] commands;
    commands = nullptr;
    count = capacity = 0;
    while (head != nullptr) {
        GraphicsRecorder* r = head;
        head = r->next;
        delete r;
    }
    tail = nullptr;
    recorderCount = 0;
}

void Model3D::AddCommand(int kind, const ModelCommand::Value values[10]) {
    if (count >= capacity) {
        // Starts at 32 and then doubles from the current count. A model loaded with 5 commands has
        // capacity 5, so the next one added makes it 10.
        const int cap = count == 0 ? 32 : count * 2;
        auto** block = new ModelCommand*[cap];
        if (count > 0) std::memcpy(block, commands, sizeof(ModelCommand*) * static_cast<size_t>(count));
        delete[] commands;
        commands = block;
        capacity = cap;
    }
    auto* c = new ModelCommand();
    c->kind = kind;
    std::memcpy(c->v, values, sizeof c->v);
    commands[count++] = c;
}

// Takes a recorder out of the list without deleting it. A missing neighbour means r is at that
// end, so head or tail moves instead.
void Model3D::Unlink(GraphicsRecorder* r) {
    (r->prev != nullptr ? r->prev->next : head) = r->next;
    (r->next != nullptr ? r->next->prev : tail) = r->prev;
    --recorderCount;
}

void Model3D::Draw(float x, float y, float z, int32_t texture) {
    GraphicsRecorder* r = head;
    while (r != nullptr && r->texture != texture) r = r->next;
    // The id may have been freed or given a new device texture since the recording. The recorder
    // is then thrown away and recorded afresh below, because it would draw with the old pointer.
    if (r != nullptr && texture >= 0 && texture <= 16384) {
        if (!GR_Texture_Exists(texture) || GR_Texture_GetD3D(texture) != r->deviceTexture) {
            Unlink(r);
            delete r;
            r = nullptr;
        }
    }
    // Clearing the lowest bit keeps the colour apart from kNoRecolour: 0xFFFFFFFF becomes
    // 0xFFFFFFFE.
    const uint32_t drawColour = DrawState.colour & ~1u;
    if (r != nullptr) {
        if (r->colour != kNoRecolour && r->colour != drawColour) GraphicsRecorder_SetColour(r, drawColour);
        GraphicsRecorder_Replay(r, x, y, z);
        return;
    }
    r = new GraphicsRecorder();
    r->colour = drawColour;
    r->texture = texture;
    r->deviceTexture = TextureOf(texture);
    r->prev = tail;
    (tail != nullptr ? tail->next : head) = r;
    tail = r;
    ++recorderCount;
    // The previous recorder is remembered and put back, so a recording started inside another one
    // returns to the outer one.
    GraphicsRecorder* previous = CurrentRecorder;
    CurrentRecorder = r;
    bool usedColour = false;
    for (int i = 0; i < count; ++i) {
        usedColour = usedColour || UsesDrawColour(commands[i]->kind);
        RunCommand(*commands[i], texture);
    }
    // Without a command that takes the draw colour, this recording fits every draw colour and
    // later draws skip the recolouring.
    if (!usedColour) r->colour = kNoRecolour;
    CurrentRecorder = previous;
    GraphicsRecorder_Replay(r, x, y, z);
}

// Takes the lowest free slot before growing the table, so ids of destroyed models are used again.
int Model3D_Create() {
    for (size_t i = 0; i < g_models.size(); ++i) {
        if (g_models[i] == nullptr) {
            g_models[i] = new Model3D();
            return static_cast<int>(i);
        }
    }
    if (g_models.size() == g_models.capacity()) g_models.reserve(g_models.size() + 16);
    g_models.push_back(new Model3D());
    return static_cast<int>(g_models.size() - 1);
}

Model3D* Model3D_Get(int id) {
    if (id < 0 || id >= static_cast<int>(g_models.size())) return nullptr;
    return g_models[static_cast<size_t>(id)];
}

void Model3D_Destroy(int id) {
    Model3D* m = Model3D_Get(id);
    if (m == nullptr) return;
    delete m;
    g_models[static_cast<size_t>(id)] = nullptr;
}

void Model3D_DestroyAll() {
    for (Model3D*& m : g_models) {
        delete m;
        m = nullptr;
    }
    // Dropping the slots as well makes ids start from 0 again.
    g_models.clear();
}

void Model3D_ClearById(int id) {
    if (Model3D* m = Model3D_Get(id)) m->Clear();
}

void Model3D_AddCommandById(int id, int kind, const ModelCommand::Value values[10]) {
    if (Model3D* m = Model3D_Get(id)) m->AddCommand(kind, values);
}

void Model3D_DrawById(int id, float x, float y, float z, int32_t texture) {
    if (Model3D* m = Model3D_Get(id)) m->Draw(x, y, z, texture);
}

bool Model3D_SaveFile(Model3D* m, const char* path) {
    if (path == nullptr) return false;
    // Text mode: every line feed reaches the file as carriage return and line feed.
    std::string out = "100\r\n" + std::to_string(m->count) + "\r\n";
    char line[512];
    for (int i = 0; i < m->count; ++i) {
        const ModelCommand& c = *m->commands[i];
        int len = std::snprintf(line, sizeof line, "%d", c.kind);
        for (int k = 0; k < 10; ++k)
            len += std::snprintf(line + len, sizeof line - static_cast<size_t>(len), " %10.4f", ValueOf(c, k));
        out.append(line, static_cast<size_t>(len));
        out += "\r\n";
    }
    int error = 0;
    const FileReplaceResult result = FileReplace_Write(path, out.data(), out.size(), &error);
    return LoadSave_InPlace(result, path, error);
}

// Same layout as the file form, but with bare line feeds and no padding; ReadLine accepts both.
bool Model3D_SaveBuffer(Model3D* m, int bufferId) {
    IBuffer* b = BufferManager_Get(bufferId);
    if (b == nullptr) return false;
    char line[2048];
    b->WriteString("100\n");
    std::snprintf(line, sizeof line, "%d\n", m->count);
    b->WriteString(line);
    for (int i = 0; i < m->count; ++i) {
        const ModelCommand& c = *m->commands[i];
        std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", c.kind,
                      ValueOf(c, 0), ValueOf(c, 1), ValueOf(c, 2), ValueOf(c, 3), ValueOf(c, 4), ValueOf(c, 5),
                      ValueOf(c, 6), ValueOf(c, 7), ValueOf(c, 8), ValueOf(c, 9));
        b->WriteString(line);
    }
    b->Seek(0, 0);
    return true;
}

bool Model3D_LoadMemory(Model3D* m, const uint8_t* data, int size) {
    m->Clear();
    if (data == nullptr) return false;
    int pos = 0;
    std::string line;
    if (!ReadLine(data, size, &pos, &line) || line != "100") return false;
    // A missing or non-numeric count gives 0, which loads as an empty model and still returns
    // true.
    int n = ReadLine(data, size, &pos, &line) ? std::atoi(line.c_str()) : 0;
    if (n < 0) n = 0;
    if (n > 0) {
        m->commands = new ModelCommand*[n];
        m->capacity = n;
    }
    // Missing lines end the list; missing values read as 0.
    for (int i = 0; i < n && ReadLine(data, size, &pos, &line); ++i) {
        int kind = 0;
        float v[10] = {};
        if (std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f", &kind, &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5], &v[6], &v[7], &v[8], &v[9]) < 1)
            continue;
        auto* c = new ModelCommand();
        c->kind = kind;
        for (int k = 0; k < 10; ++k) {
            // Every value is parsed as a float, then stored in the union member that RunCommand
            // will read: 255.0000 in slot 3 of kind 3 becomes the integer 255.
            if (IsIntegerValue(kind, k)) c->v[k].i = static_cast<int32_t>(v[k]);
            else c->v[k].f = v[k];
        }
        m->commands[m->count++] = c;
    }
    return true;
}

bool Model3D_LoadFile(Model3D* m, const char* path) {
    // The path is already resolved (save area first, else the game's files).
    int size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path, &size);
    if (bytes == nullptr) {
        // Cleared here too, so a failed load leaves an empty model whichever step failed.
        m->Clear();
        return false;
    }
    const bool ok = Model3D_LoadMemory(m, bytes, size);
    // The commands hold copies of the parsed values, so the text can be freed at once.
    MEM_FREE(bytes);
    return ok;
}

bool Model3D_LoadBuffer(Model3D* m, int bufferId) {
    IBuffer* b = BufferManager_Get(bufferId);
    if (b == nullptr) {
        m->Clear();
        return false;
    }
    // Reads from the first byte of the buffer, whatever its current position. Zero bytes after the
    // text count as line ends and are ignored.
    return Model3D_LoadMemory(m, b->data, b->size);
}

bool Model3D_SaveFileById(int id, const char* path) {
    Model3D* m = Model3D_Get(id);
    return m != nullptr && Model3D_SaveFile(m, path);
}
bool Model3D_SaveBufferById(int id, int buffer) {
    Model3D* m = Model3D_Get(id);
    return m != nullptr && Model3D_SaveBuffer(m, buffer);
}
bool Model3D_LoadFileById(int id, const char* path) {
    Model3D* m = Model3D_Get(id);
    return m != nullptr && Model3D_LoadFile(m, path);
}
bool Model3D_LoadBufferById(int id, int buffer) {
    Model3D* m = Model3D_Get(id);
    return m != nullptr && Model3D_LoadBuffer(m, buffer);
}
