/*
 * Sorts errnos into causes and words, and keeps each thread's latest disk failures in a ring. The
 * running count picks the slot and doubles as a mark: a caller takes one before its work, then
 * searches the notes made since, from the oldest or from the newest. The ring and its count are
 * per thread, so no lock is needed.
 */
#include "platform/disk_errors.h"

#include <cerrno>
#include <system_error>

namespace {

struct Noted {
    DiskFailure kind;
    int error;
};

constexpr uint64_t kKept = 64;

thread_local Noted g_noted[kKept];
thread_local uint64_t g_count = 0;

}  // namespace

DiskCause DiskCauseOf(int error) {
    switch (error) {
    case EIO: return DiskCause::kDiskError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskCause::kFull;
    case EROFS:
    case EACCES:
    case EPERM: return DiskCause::kReadOnly;
    case 0: return DiskCause::kUnknown;
    default: return DiskCause::kOther;
    }
}

std::string DiskCauseText(int error) {
    switch (DiskCauseOf(error)) {
    case DiskCause::kDiskError: return "the disk reported an error";
    case DiskCause::kFull: return "full";
    case DiskCause::kReadOnly: return "read-only";
    case DiskCause::kUnknown: return "read-only or full";
    case DiskCause::kOther: break;
    }
    std::string text = std::error_code(error, std::generic_category()).message();
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

void DiskErrors_Note(DiskFailure kind, int error) {
    g_noted[g_count % kKept] = Noted{kind, error};
    ++g_count;
}

bool DiskErrors_NoteLook(int error) {
    if (error == 0 || error == ENOENT || error == ENOTDIR) return false;
    DiskErrors_Note(DiskFailure::kFailed, error);
    return true;
}

uint64_t DiskErrors_Mark() { return g_count; }

int DiskErrors_FirstSince(uint64_t mark, DiskFailure kind) {
    // A mark over 64 notes back moves up to the oldest kept: with a count of 100 and a mark of 10,
    // the search starts at 36.
    const uint64_t from = g_count - mark > kKept ? g_count - kKept : mark;
    for (uint64_t n = from; n < g_count; ++n)
        if (g_noted[n % kKept].kind == kind) return g_noted[n % kKept].error;
    return 0;
}

int DiskErrors_LastSince(uint64_t mark, DiskFailure kind) {
    const uint64_t from = g_count - mark > kKept ? g_count - kKept : mark;
    // n stays one above the note it reads, so the unsigned counter need not pass below zero when
    // from is 0.
    for (uint64_t n = g_count; n > from; --n)
        if (g_noted[(n - 1) % kKept].kind == kind) return g_noted[(n - 1) % kKept].error;
    return 0;
}
