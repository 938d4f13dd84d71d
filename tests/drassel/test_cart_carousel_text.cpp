// The carousel's detail panel with a description of a megabyte in one word:
// the first frames come at once and show the same lines as a description
// holding only the word's first few thousand letters.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "carousel_fixture.h"

namespace test_cart_carousel_text {

namespace {

namespace fs = std::filesystem;
using namespace drassel::carousel;

// A cartridge with the default picture, a fixed author, date and size, and
// the description given.
void DescribedCart(const std::string& id, const std::string& description) {
    SaveCart(id, "One Word", {0});
    fs::remove(drassel::SaveArea() + "carts/" + id + "/cart.png");
    drassel::InGame g(drassel::FindInstance(obj::obj_setup));
    game::safe_ini_open("carts/" + id + "/cart.de", game::CartKey());
    game::safe_ini_write_string("header", "author", "TESTER");
    game::safe_ini_write_string("header", "desc", description);
    game::safe_ini_write_real("header", "dateDay", 3);
    game::safe_ini_write_real("header", "dateMon", 5);
    game::safe_ini_write_real("header", "dateYear", 2024);
    game::safe_ini_write_real("header", "filesize", 1258291);
    ASSERT_TRUE(game::safe_ini_close_written());
}

// The dust gone: a new empty particle system in place of the carousel's.
void StillDust() {
    drassel::InGame g(Carousel());
    bi::part_system_destroy(kit::self[var::Sname]);
    kit::self[var::Sname] = bi::part_system_create();
    bi::part_system_automatic_draw(kit::self[var::Sname], 0);
    bi::part_system_automatic_update(kit::self[var::Sname], 0);
}

// The detail panel (the rightmost 200 of the view's 640 columns) of a frame
// drawn with the entry at this grid position selected.
std::vector<uint8_t> PanelWith(int position, const char* image) {
    Set(var::packageSelected, position);
    drassel::FramesToRead(3);
    const drassel::Frame frame = drassel::ReadFrame();
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) drassel::WritePng(frame, std::string(dir) + "/" + image);
    const int left = frame.width - frame.width * 200 / 640;
    std::vector<uint8_t> panel;
    for (int y = 0; y < frame.height; ++y) {
        const auto row = frame.rgba.begin() + (static_cast<size_t>(y) * frame.width + left) * 4;
        panel.insert(panel.end(), row, row + static_cast<size_t>(frame.width - left) * 4);
    }
    return panel;
}

}  // namespace

TEST(CartCarouselText, AMegabyteWordInTheDescriptionShowsItsFirstLinesAtOnce) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    std::string word(1 << 20, 'A');
    for (size_t i = 0; i < word.size(); ++i) word[i] = static_cast<char>('A' + i % 26);
    DescribedCart("-1_KWA", word);
    DescribedCart("-1_KWB", word.substr(0, 4096));
    EnterMainMenu();
    ASSERT_EQ(Num(var::packageTotal), 3);
    const int whole = RowOf("-1_KWA"), start = RowOf("-1_KWB");
    ASSERT_GE(whole, 0);
    ASSERT_GE(start, 0);
    ASSERT_EQ(RowText(whole, 8).size(), word.size());
    OpenCarousel();
    StillDust();
    // Both show the same picture, so once the tint has settled the panels differ only in their texts.
    Set(var::packageSelected, whole);
    drassel::Frames(200);
    const std::vector<uint8_t> wholePanel = PanelWith(whole, "one_word_whole.png");
    const std::vector<uint8_t> shortPanel = PanelWith(start, "one_word_start.png");
    ASSERT_EQ(shortPanel.size(), wholePanel.size());
    EXPECT_TRUE(shortPanel == wholePanel) << "the first lines of the word fill the panel alike";
    // The lower half of the panel, below the other details, shows the word's lines.
    size_t white = 0;
    for (size_t i = shortPanel.size() / 2; i + 3 < shortPanel.size(); i += 4)
        if (shortPanel[i] > 250 && shortPanel[i + 1] > 250 && shortPanel[i + 2] > 250) ++white;
    EXPECT_GT(white, 500u);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_cart_carousel_text
