// The table of the ten best scores, its file "hiscore.dat" in the save area,
// and the highscore_* built-ins over it.
#pragma once

#include <cstdint>
#include <vector>

constexpr int HIGHSCORE_ENTRIES = 10;

struct HighscoreEntry {
    char* name;  // owned, NULL for none
    int32_t score;
};

struct HighscoreTable {
    HighscoreEntry entries[HIGHSCORE_ENTRIES];
    bool changed;
    int lastAdded;  // 0-based position of the last entry added
};
extern HighscoreTable Highscores;

// Every entry a copy of the default name with score 0.
void Highscore_Init();
void Highscore_ClearAll();
// Reads "hiscore.dat" of the save area; a missing, short or foreign file keeps the table.
void Highscore_Load();
// Writes the file when the table changed.
void Highscore_SaveOnExit();
void Highscore_Add(const char* name, int score);
// Position 1-10; 0 and NULL outside.
int Highscore_GetScore(int position);
const char* Highscore_GetName(int position);
// The default name of new and cleared entries ("<nobody>" at start).
const char* Highscore_DefaultName();
// The file's bytes for the current table; reading them back into the table.
std::vector<uint8_t> Highscore_Serialise();
void Highscore_Deserialise(const uint8_t* data, int size);
// Registers the highscore_* built-ins and draw_highscore, a group of the interaction family.
void InitHighscoreFunctions();
