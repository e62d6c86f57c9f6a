// TIFF files read through libtiff: pictures stored turned or mirrored come out upright, and
// CIE L*a*b* pictures come out in their true colours or not at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "codec_testsupport.h"
#include "llib/gen/process.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageiterator.h"

namespace {

const std::string kFolder = std::string(VG_TEST_DATA) + "/tiff/";

int LoadFile(const std::string& name, LImageBuffer& picture)
{
    LProcessInterfaceVoid job;
    return LImage::Load(job, picture, (kFolder + name).c_str(), 0);
}

}  // namespace

// An L-shaped mark, 6 wide and 4 high, stored under each Orientation value in RGB (read row by
// row) and in grey (read through libtiff's RGBA interface).
TEST(TIFFCodec, OrientationTurnsThePictureUpright)
{
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (const char* kind : {"rgb", "grey"}) {
            const std::string name = "orient-" + std::to_string(orientation) + "-" + kind + ".tif";
            SCOPED_TRACE(name);
            LImageBuffer picture;
            ASSERT_GT(LoadFile(name, picture), 0);
            ASSERT_EQ(picture.widthPixels, 6);
            ASSERT_EQ(picture.heightPixels, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x) {
                    const bool mark = x == 0 || y == 3;
                    EXPECT_EQ(ColourAt(picture, x, y).GetRed() < 128, mark) << "at " << x << "," << y;
                }
        }
}

TEST(TIFFCodec, LabPicturesShowTheirSRGBColour)
{
    for (const char* name : {"lab-8.tif", "lab-16.tif"}) {
        SCOPED_TRACE(name);
        LImageBuffer picture;
        ASSERT_GT(LoadFile(name, picture), 0);
        ASSERT_EQ(picture.widthPixels, 4);
        ASSERT_EQ(picture.heightPixels, 2);
        // #3366cc written as L*a*b*.
        EXPECT_TRUE(ColourNear(ColourAt(picture, 3, 1), 0x33, 0x66, 0xcc, 2));
    }
}

// libtiff's own RGBA reading would show the planes in false colours: such a file is refused.
TEST(TIFFCodec, LabLayoutNotConvertedIsRefused)
{
    RecordingJob job;
    LImageBuffer picture;
    EXPECT_LE(LImage::Load(job, picture, (kFolder + "lab-planar.tif").c_str(), 0), 0);
    EXPECT_FALSE(job.errors.empty());
}
