// The buffer operations over byte ranges: copies, fills, files, Base64,
// digests and surfaces. None of them moves the cursor.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/base64.h"
#include "runtime/data/buffer.h"
#include "runtime/data/digest.h"
#include "runtime/data/load_save.h"
#include "runtime/data/buffer_graphics.h"

namespace {

// A clamped range: offset into 0..size-1, length cut to what is left.
void ClampRange(int32_t bufferSize, int32_t* offset, int32_t* length) {
    // A negative length asks for everything, and the last line cuts it to what lies behind the
    // offset. An offset at or past the end moves to the last byte: with size 10, offset 12 and
    // length 5 become offset 9 and length 1.
    if (*length < 0) *length = bufferSize;
    if (*offset < 0) *offset = 0;
    if (*offset >= bufferSize) *offset = bufferSize - 1;
    // Only an empty buffer gets here with -1, from the line before. Offset and length then both
    // end up 0.
    if (*offset < 0) *offset = 0;
    *length = std::max(0, std::min(*length, bufferSize - *offset));
}

// The comparison is case-sensitive. Load turns such names down before it looks for any file.
bool IsUrl(const char* name) { return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0; }

// Feeds a range to a digest in pieces up to the end of the buffer.
template <typename Feed>
void FeedRange(const IBuffer& b, int32_t offset, int32_t size, Feed feed) {
    // A wrapping buffer may be asked for more bytes than it holds, and they are then fed again
    // from the start. With 8 bytes in the buffer, offset 6 and size 10 give a piece of 2 at 6,
    // then one of 8 at 0.
    if (b.kind == buffer_wrap) {
        if (size < 0) size = b.size;
        // Dividing by the size needs a buffer that is not empty, so MD5 and SHA1 return on size 0
        // before they call this.
        int32_t at = static_cast<int32_t>(Buffer_Mod(offset, b.size));
        int64_t left = size;
        while (left > 0) {
            const int32_t piece = static_cast<int32_t>(std::min<int64_t>(left, b.size - at));
            feed(b.data + at, static_cast<uint32_t>(piece));
            left -= piece;
            at = (at + piece) % b.size;
        }
        return;
    }
    // Other kinds are fed in one piece at most. A size of 0 feeds nothing, and the digest is then
    // that of no input.
    ClampRange(b.size, &offset, &size);
    if (size > 0) feed(b.data + offset, static_cast<uint32_t>(size));
}

}  // namespace

// Returns -1 when nothing could be copied, otherwise the destination offset just behind the last
// byte written. The source is a plain block, so vertex data and files go through the same code as
// buffers.
int32_t IBuffer::CopyMemory(IBuffer* destination, const uint8_t* source, int32_t sourceSize, int32_t srcOffset,
                            int32_t count, int32_t dstOffset, bool grow, bool dstWraps, bool srcWraps) {
    if (destination == nullptr || source == nullptr || sourceSize < 1) return -1;
    if (count < 0) count = sourceSize;
    if (srcWraps) {
        srcOffset = static_cast<int32_t>(Buffer_Mod(srcOffset, sourceSize));
        // A range that fits without crossing the end needs no wrapping, and clearing the flag
        // opens the way to the single memmove below.
        if (static_cast<int64_t>(srcOffset) + count <= sourceSize) srcWraps = false;
    } else {
        // A source offset past the end is pulled back to the last byte, not refused: offset 12 in
        // 10 bytes with count 4 copies the one byte at 9.
        if (srcOffset < 0) srcOffset = 0;
        if (srcOffset >= sourceSize) srcOffset = sourceSize - 1;
        count = std::min(count, sourceSize - srcOffset);
    }
    if (grow) {
        if (dstOffset < 0) dstOffset = 0;
        // The sum is made in 64 bits, so a large offset plus a large count reaches the limit test
        // below without overflowing.
        const int64_t end = static_cast<int64_t>(dstOffset) + count;
        if (end > INT32_MAX - 512) return -1;
        if (end > destination->size) destination->Resize(static_cast<int32_t>(end));
        // The destination now holds the whole range, so even a wrapping buffer that was empty has
        // no need to wrap.
        dstWraps = false;
    } else {
        if (destination->size < 1) return -1;
        if (dstWraps) {
            dstOffset = static_cast<int32_t>(Buffer_Mod(dstOffset, destination->size));
            if (static_cast<int64_t>(dstOffset) + count <= destination->size) dstWraps = false;
        } else {
            if (dstOffset < 0) dstOffset = 0;
            // Unlike a source offset, a destination offset past the end refuses the copy.
            if (dstOffset >= destination->size) return -1;
            count = std::min(count, destination->size - dstOffset);
        }
    }
    // Read only after Resize, because growing may change both the block and its size.
    uint8_t* dst = destination->data;
    const int32_t dstSize = destination->size;
    if (!dstWraps && !srcWraps) {
        // The two ranges may overlap when source and destination share a block, which memmove
        // allows and memcpy does not.
        if (count > 0) std::memmove(dst + dstOffset, source + srcOffset, static_cast<size_t>(count));
        destination->RaiseUsed(static_cast<int64_t>(dstOffset) + count);
        return dstOffset + count;
    }
    // Each piece stops at whichever end comes first, of the source, the destination or the count.
    // Five bytes from offset 0 of a 5-byte source to offset 6 of an 8-byte wrapping buffer go as 2
    // bytes at 6 and 3 at 0, and the result is 3.
    int64_t left = count;
    while (left > 0) {
        const int32_t piece =
            static_cast<int32_t>(std::min<int64_t>({left, dstSize - dstOffset, sourceSize - srcOffset}));
        std::memmove(dst + dstOffset, source + srcOffset, static_cast<size_t>(piece));
        destination->RaiseUsed(static_cast<int64_t>(dstOffset) + piece);
        left -= piece;
        dstOffset = (dstOffset + piece) % dstSize;
        srcOffset = (srcOffset + piece) % sourceSize;
    }
    return dstOffset;
}

int32_t Buffer_CopyRegionWrapped(uint8_t* destination, int32_t destinationSize, const uint8_t* source,
                                 int32_t sourceSize, int32_t srcOffset, int32_t count, int32_t dstOffset,
                                 bool dstWraps, bool srcWraps) {
    if (destination == nullptr || destinationSize < 1) return -1;
    // A temporary buffer object over the caller's block lets CopyMemory do the work. Its grow
    // argument is false here, so the block is never resized.
    Buffer_Standard over(destination, destinationSize, dstWraps ? buffer_wrap : buffer_fixed, 1, false);
    return IBuffer::CopyMemory(&over, source, sourceSize, srcOffset, count, dstOffset, false, dstWraps, srcWraps);
}

int32_t IBuffer::CopyFromMemory(const uint8_t* source, int32_t sourceSize, int32_t srcOffset, int32_t count,
                                int32_t dstOffset) {
    if (source == nullptr) return 0;
    // A buffer of size 0 may grow whatever its kind, or there would be no room for a first load.
    // CopyMemory's result is not passed on: 0 from this method means only a null source.
    CopyMemory(this, source, sourceSize, srcOffset, count, dstOffset, kind == buffer_grow || size == 0,
               kind == buffer_wrap, false);
    return 1;
}

void IBuffer::Copy(int32_t srcOffset, int32_t length, IBuffer* destination, int32_t dstOffset) {
    if (destination == nullptr) return;
    // The destination's kind decides about growing and wrapping at its end, this buffer's kind
    // about wrapping at the source. An empty source is refused inside CopyMemory.
    CopyMemory(destination, data, size, srcOffset, length, dstOffset,
               destination->kind == buffer_grow || destination->size == 0, destination->kind == buffer_wrap,
               kind == buffer_wrap);
}

void IBuffer::Fill(int32_t offset, int32_t length, int32_t type, const RValue* value, int32_t stride, bool zeroGaps) {
    if (size == 0 || type < buffer_u8 || type > buffer_text || type == buffer_f16 || type == buffer_u64) return;
    uint8_t staging[8];
    const uint8_t* item = nullptr;
    int32_t n = 0;
    // The value is turned into its n bytes once, and those bytes are then repeated over the range.
    if (Stage(type, value, true, staging, &item, &n) != BUFFER_OK || n == 0) return;
    if (length < 0) length = size;
    if (kind == buffer_wrap) {
        // The length is not cut for a wrapping buffer, so a fill may run past the end and go on
        // from the start.
        offset = static_cast<int32_t>(Buffer_Mod(offset, size));
    } else {
        if (offset < 0 || offset >= size) return;
        length = std::min(length, size - offset);
    }
    const int64_t a = alignment;
    // The mask works only because the alignment is a power of two. With 4, position 5 becomes (5 +
    // 3) & ~3 = 8.
    auto alignUp = [a](int64_t p) { return (p + a - 1) & ~(a - 1); };
    const int64_t end = static_cast<int64_t>(offset) + length;
    int64_t p = offset;
    // Without a stride, items start at aligned positions; with one, they start every stride bytes
    // from the offset, whatever the alignment.
    int64_t next = stride < 1 ? alignUp(p) : p;
    // Positions keep counting past the size so that they can be compared with end; only the access
    // folds them back into the block.
    auto at = [this](int64_t q) { return data + (q < size ? q : q % size); };
    while (p < end) {
        if (p == next) {
            // An item longer than the stride is cut to it, so it never runs into the next one.
            const int64_t len = stride < 1 ? n : std::min<int64_t>(n, stride);
            if (p + len <= end) {
                for (int64_t i = 0; i < len; ++i) *at(p + i) = item[i];
                p += len;
                next = stride < 1 ? alignUp(p) : next + stride;
                continue;
            }
            // An item that does not fit whole is not written in part. A 4-byte item at alignment 4
            // over 10 bytes lands at 0 and 4, and bytes 8 and 9 are gap.
            next = INT64_MAX;  // the rest is gap
        }
        if (zeroGaps) *at(p) = 0;
        ++p;
    }
    // The end of the range is passed on, not that of the last item, so trailing gap bytes count
    // too.
    RaiseUsed(end);
}

// The caller owns the block and must give it to MEM_FREE. An empty range still yields a block of
// one zero byte, with length 0.
void IBuffer::GetRangeCopy(uint8_t** block, int32_t* length, int32_t offset, int32_t rangeSize) {
    ClampRange(size, &offset, &rangeSize);
    *block = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(rangeSize > 0 ? rangeSize : 1)));
    if (rangeSize > 0) std::memcpy(*block, data + offset, static_cast<size_t>(rangeSize));
    *length = rangeSize;
}

bool IBuffer::Save(const char* name, int32_t offset, int32_t rangeSize) {
    if (name == nullptr) return false;
    uint8_t* block = nullptr;
    int32_t length = 0;
    GetRangeCopy(&block, &length, offset, rangeSize);
    // The result is kept so that the block is freed whether or not the write worked.
    const bool written = LoadSave_WriteFile(name, block, length);
    MEM_FREE(block);
    return written;
}

int32_t IBuffer::Load(const char* name, int32_t srcOffset, int32_t srcLength, int32_t dstOffset) {
    if (name == nullptr || IsUrl(name)) return 0;
    uint8_t* file = nullptr;
    int fileSize = 0;
    // The save area comes first, so a saved file hides one of the same name in the read location.
    if (LoadSave_SaveFileExists(name)) file = LoadSave_ReadSaveFile(name, &fileSize);
    else if (LoadSave_ReadFileExists(name)) file = LoadSave_ReadFile(name, &fileSize);
    else return 0;
    if (file == nullptr) return 0;
    CopyFromMemory(file, fileSize, srcOffset, srcLength, dstOffset);
    MEM_FREE(file);
    return 1;
}

void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t rangeSize) {
    if (out == nullptr) return;
    uint8_t* block = nullptr;
    int32_t length = 0;
    GetRangeCopy(&block, &length, offset, rangeSize);
    // The room is asked for by the clamped length, not by the size requested. The encoder is then
    // called with :: because this method has the same name.
    auto* text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(Base64_EncodedRoom(length))));
    ::Base64Encode(block, length, text);
    RValue_SetNewString(out, text);
    out->flags = 0;
    MEM_FREE(text);
    MEM_FREE(block);
}

int32_t IBuffer::Base64Decode(const char* text, int32_t dstOffset, int32_t count) {
    if (text == nullptr) return 0;
    const size_t textLength = std::strlen(text);
    // Keeps three times the text length within int32, so the block size below can't overflow.
    if (textLength > static_cast<size_t>(INT32_MAX / 3)) return 0;
    // Four characters carry at most three bytes, with 4 spare: 8 characters get 3 * 8 / 4 + 4 = 10
    // bytes of room for 6 decoded ones.
    const int32_t blockSize = static_cast<int32_t>(3 * textLength / 4 + 4);
    auto* block = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(blockSize)));
    ::Base64Decode(text, blockSize, block, false);
    const int32_t result = CopyFromMemory(block, blockSize, 0, count, dstOffset);
    MEM_FREE(block);
    return result;
}

void IBuffer::MD5(RValue* out, int32_t offset, int32_t rangeSize) {
    // An empty buffer leaves out as it was, and FeedRange could not take its offset modulo 0.
    if (out == nullptr || size == 0) return;
    MD5Context context;
    MD5Init(&context);
    FeedRange(*this, offset, rangeSize, [&](const uint8_t* bytes, uint32_t n) { MD5Update(&context, bytes, n); });
    MD5Final(&context);
    // 16 digest bytes as two hex digits each, plus the terminator.
    char hex[33];
    MD5_HexText(&context, hex);
    RValue_SetNewString(out, hex);
    out->flags = 0;
}

void IBuffer::SHA1(RValue* out, int32_t offset, int32_t rangeSize) {
    if (out == nullptr || size == 0) return;
    SHA1Context context;
    SHA1Reset(&context);
    FeedRange(*this, offset, rangeSize, [&](const uint8_t* bytes, uint32_t n) { SHA1Input(&context, bytes, n); });
    SHA1Result(&context);
    // 20 digest bytes as two hex digits each, plus the terminator.
    char hex[41];
    SHA1_HexText(&context, hex);
    RValue_SetNewString(out, hex);
    out->flags = 0;
}

void IBuffer::GetSurface(int32_t surface, int32_t /*mode*/, int32_t offset, int32_t rowGap) {
    if (!BufferGraphics->GR_Surface_Exists(surface)) return;
    const int64_t w = BufferGraphics->GR_Surface_GetWidth(surface);
    const int64_t h = BufferGraphics->GR_Surface_GetHeight(surface);
    if (w < 1 || h < 1 || offset < 0) return;
    const int64_t rowStep = w * 4 + rowGap;
    // A negative row gap is refused, and no gap is needed after the last row. Width 2, height 3
    // and gap 4 give steps of 12 and need 36 - 4 = 32 bytes.
    if (rowStep < w * 4 || static_cast<int64_t>(offset) + h * rowStep - rowGap > size) return;
    DeviceTexture* texture = BufferGraphics->GR_Texture_GetD3D(BufferGraphics->GR_Surface_GetTexture(surface));
    if (texture == nullptr) return;
    // Drawing still held in the batch has to reach the surface before its pixels are read.
    BufferGraphics->GR_Batch_Flush();
    uint32_t* pixels = BufferGraphics->GR_D3D_ReadSurfacePixels(texture, 0, 0, static_cast<int>(w), static_cast<int>(h));
    if (pixels == nullptr) return;
    for (int64_t r = 0; r < h; ++r) {
        // The pixels come without gaps, w words to a row; the row gap exists only in the buffer.
        std::memcpy(data + offset + r * rowStep, pixels + r * w, static_cast<size_t>(w * 4));
        RaiseUsed(offset + r * rowStep + w * 4);
    }
    MEM_FREE(pixels);
}

void IBuffer::SetSurface(int32_t surface, int32_t offset, int32_t /*rowGap*/) {
    if (!BufferGraphics->GR_Surface_Exists(surface)) return;
    const int64_t w = BufferGraphics->GR_Surface_GetWidth(surface);
    const int64_t h = BufferGraphics->GR_Surface_GetHeight(surface);
    // The rows lie close together in the buffer, 4 bytes a pixel, and all of them must be there or
    // nothing is written.
    if (w < 1 || h < 1 || offset < 0 || static_cast<int64_t>(offset) + w * h * 4 > size) return;
    DeviceTexture* texture = BufferGraphics->GR_Texture_GetD3D(BufferGraphics->GR_Surface_GetTexture(surface));
    if (texture == nullptr) return;
    // Earlier batched drawing must be done first, or it would land on top of the new pixels.
    BufferGraphics->GR_Batch_Flush();
    // The pixels may lie unaligned in the buffer: hand them over as whole words.
    auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(static_cast<uint32_t>(w * h * 4)));
    std::memcpy(pixels, data + offset, static_cast<size_t>(w * h * 4));
    BufferGraphics->GR_D3D_WriteSurfacePixels(pixels, texture, 0, 0, static_cast<int>(w), static_cast<int>(h));
    MEM_FREE(pixels);
}
