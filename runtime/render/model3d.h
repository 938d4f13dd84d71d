// 3D models: lists of drawing commands, recorded once per texture into
// triangle, line and point lists and replayed from vertex buffers; their text
// file and buffer forms.
#pragma once

#include <cstdint>

#include "runtime/render/batch.h"

struct DeviceTexture;

struct ModelCommand {
    int32_t kind;
    union Value {
        float f;
        int32_t i;
    } v[10];
};

struct RecordedList {
    Vertex36* vertices = nullptr;
    D3DVertexBuffer* buffer = nullptr;
    int count = 0;
    int capacity = 0;
};

struct GraphicsRecorder {
    GraphicsRecorder* next = nullptr;
    GraphicsRecorder* prev = nullptr;
    uint32_t colour = 0;
    int32_t texture = -1;
    DeviceTexture* deviceTexture = nullptr;
    RecordedList triangles, lines, points;
    ~GraphicsRecorder();
};

class Model3D {
public:
    ~Model3D();
    void Clear();
    void AddCommand(int kind, const ModelCommand::Value values[10]);
    void Draw(float x, float y, float z, int32_t texture);

    int32_t count = 0;
    int32_t capacity = 0;
    ModelCommand** commands = nullptr;
    GraphicsRecorder* head = nullptr;
    GraphicsRecorder* tail = nullptr;
    int recorderCount = 0;

private:
    void Unlink(GraphicsRecorder* r);
};

// Set while a model's commands run for recording.
extern GraphicsRecorder* CurrentRecorder;

void GraphicsRecorder_AddPrimitive(GraphicsRecorder* r, int primType, int n, const Vertex36* v);
void GraphicsRecorder_SetColour(GraphicsRecorder* r, uint32_t colour);
void GraphicsRecorder_Replay(GraphicsRecorder* r, float x, float y, float z);
void GraphicsRecorder_ReleaseBuffers(GraphicsRecorder* r);

// The model table; ids are slots.
int Model3D_Create();
void Model3D_Destroy(int id);
Model3D* Model3D_Get(int id);  // null for an invalid id
void Model3D_ClearById(int id);
void Model3D_DestroyAll();
void Model3D_AddCommandById(int id, int kind, const ModelCommand::Value values[10]);
void Model3D_DrawById(int id, float x, float y, float z, int32_t texture);

// File and buffer forms.
bool Model3D_SaveFile(Model3D* m, const char* path);
bool Model3D_SaveBuffer(Model3D* m, int buffer);
bool Model3D_LoadFile(Model3D* m, const char* path);
bool Model3D_LoadBuffer(Model3D* m, int buffer);
// Reads the text form from memory (the model is cleared first).
bool Model3D_LoadMemory(Model3D* m, const uint8_t* data, int size);
bool Model3D_SaveFileById(int id, const char* path);
bool Model3D_SaveBufferById(int id, int buffer);
bool Model3D_LoadFileById(int id, const char* path);
bool Model3D_LoadBufferById(int id, int buffer);
