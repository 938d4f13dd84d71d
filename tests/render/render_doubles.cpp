// Doubles of the script buffers (files, buffers and ds issue): delete them when it lands.
#include "render_doubles.h"

#include "runtime/render/vertex_buffer.h"

TestScriptBuffer g_testScriptBuffer;

IBuffer* BufferManager_Get(int index) {
    // An opaque handle: only IBuffer_GetBlock below looks at it.
    return index == 0 && g_testScriptBuffer.exists ? reinterpret_cast<IBuffer*>(&g_testScriptBuffer) : nullptr;
}

bool IBuffer_GetBlock(IBuffer* buffer, BufferBlock* out) {
    if (buffer != reinterpret_cast<IBuffer*>(&g_testScriptBuffer)) return false;
    *out = BufferBlock{g_testScriptBuffer.bytes.data(), static_cast<int>(g_testScriptBuffer.bytes.size()),
                       g_testScriptBuffer.usedSize, g_testScriptBuffer.kind};
    return true;
}
