// The Ogg stream threads, held at their next take of the commands until
// Release (the lock is the main thread's own, so the audio step and frames
// run meanwhile).
#pragma once

#include <vector>

#include "runtime/audio/audio_ogg.h"

class HeldStreamThreads {
public:
    HeldStreamThreads() {
        for (int voice = 0; voice < COggAudio::ThreadCount(); ++voice) {
            int channel = 0;
            if (OggStreamThread* t = COggAudio::GetThread(voice, &channel)) {
                t->lock.Lock();
                held_.push_back(t);
            }
        }
    }
    ~HeldStreamThreads() { Release(); }
    HeldStreamThreads(const HeldStreamThreads&) = delete;
    HeldStreamThreads& operator=(const HeldStreamThreads&) = delete;
    void Release() {
        for (OggStreamThread* t : held_) t->lock.Unlock();
        held_.clear();
    }

private:
    std::vector<OggStreamThread*> held_;
};
