/*
 * Checks that a save's name is read strictly as a date and that a slot keeps its current thumbnail
 * when a replacement image is damaged. The fixture writes image files into the test's temporary
 * folder, and a slot is built from a save name and an image path. The constructor's flag decides
 * whether the picture loads at once or waits for a later call.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Ostran.Core/imaging/ImageHeaderReader.h"
#include "Ostrane.Kavi7/app/SaveSlotInfo.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::LogCapture;
using Engine::LogType;

class SaveSlotInfoTest : public Testing::TempFolderTest {
protected:
    std::string WritePng(const std::string& name, int width, int height) const {
        Engine::Texture2D texture(width, height);
        const auto bytes = texture.EncodeToPNG();
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const auto path = (folder / name).string();
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST(SaveDate, ParsesOnlyExactDates) {
    EXPECT_EQ(ParseSaveDate("2026-12-27_21-05-09"), (SaveDate{2026, 12, 27, 21, 5, 9}));
    EXPECT_EQ(ParseSaveDate("2028-02-29_00-00-00").day, 29);
    // 2026 is not a leap year, so 29 February fails here while 2028 passes above. A lenient number
    // parser would read "+026" as 26 and "1a" as 1.
    for (const char* bad :
         {"", "autosave", "2026-12-27", "2026-13-01_00-00-00", "2026-02-29_00-00-00", "2026-12-27_24-00-00",
          "2026-12-27_21-05-09x", "2026-12-27 21-05-09", "+026-12-27_21-05-09", "2026-1a-27_21-05-09"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)ParseSaveDate(bad), Engine::FormatException);
    }
}

TEST_F(SaveSlotInfoTest, WithoutAThumbnailTheSlotListsWithOneWarning) {
    LogCapture capture;
    // True loads the thumbnail during construction, so the log capture has to exist before the
    // slot.
    SaveSlotInfo slot({"2026-12-27_21-05-09", (folder / "missing.jpg").string()}, true);
    EXPECT_EQ(slot.date().hour, 21);
    EXPECT_EQ(slot.thumbnail(), nullptr);
    EXPECT_EQ(capture.Count(LogType::Warning), 1u);
}

TEST_F(SaveSlotInfoTest, LoadingTwiceReplacesTheTexture) {
    const std::string path = WritePng("thumb.png", 8, 4);
    SaveSlotInfo slot({"2026-12-27_21-05-09", path}, false);
    EXPECT_EQ(slot.thumbnail(), nullptr);
    ASSERT_TRUE(slot.LoadOwnThumbnail());
    const auto first = slot.thumbnail();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 8);
    EXPECT_EQ(first->height(), 4);
    ASSERT_TRUE(slot.LoadOwnThumbnail());
    EXPECT_NE(slot.thumbnail(), first);
}

TEST_F(SaveSlotInfoTest, DamagedThumbnailsLeaveTheSlotAsItWas) {
    const std::string good = WritePng("good.png", 2, 2);
    SaveSlotInfo slot({"2026-12-27_21-05-09", good}, true);
    const auto before = slot.thumbnail();
    ASSERT_NE(before, nullptr);

    // A PNG header claiming 60000 x 60000 pixels over a few bytes of data.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xea\x60\0\0\xea\x60\x08\x06\0\0\0", 29);
    // These stand where the header chunk's checksum goes. The explicit length of 29 above keeps
    // the zero bytes that would otherwise end the literal early.
    huge += std::string(4, '\0');
    const std::string hugePath = Write("huge.png", huge);
    LogCapture capture;
    EXPECT_FALSE(slot.LoadThumbnail(hugePath));
    EXPECT_EQ(slot.thumbnail(), before);

    // A header that promises a picture and then stops.
    const auto full = Engine::Texture2D(16, 16).EncodeToPNG();
    // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep the 16 x 16 size
    // readable and stop 7 bytes into the next chunk.
    const std::string truncated = Write("cut.png", std::string(full.begin(), full.begin() + 40));
    EXPECT_FALSE(slot.LoadThumbnail(truncated));
    EXPECT_EQ(slot.thumbnail(), before);

    const std::string garbage = Write("garbage.png", "not an image at all");
    // Data that is no known image throws, while the two damaged PNGs above return false.
    EXPECT_THROW(slot.LoadThumbnail(garbage), Ostran::Core::ImageFormatException);
    EXPECT_EQ(slot.thumbnail(), before);
}

} // namespace
} // namespace Ostrane::Kavi7::App
