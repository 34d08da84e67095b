// The one reader of the block-shape file, which the game, assetgen and kelvane-levels share.
#include <gtest/gtest.h>

#include <string>

#include "level/ShapeFile.h"

namespace {

TEST(ShapeFileTest, ReadsEachBodyAsWritten) {
    const std::string text =
        "<bodydef><bodies>"
        "<body name=\"x1\" width=\"60\" height=\"60\"><fixtures><fixture><polygons>"
        "<polygon>0, 0, 60, 0, 60, 60, 0, 60</polygon><polygon>1.5,2,x,4,5</polygon>"
        "</polygons></fixture></fixtures></body>"
        "<body name=\"x1\" width=\"1\" height=\"1\"/>"  // a second body of a name is not used
        "<body name=\"triangle\" width=\"60\" height=\"52\"/>"
        "</bodies></bodydef>";
    ShapeFile file;
    std::string error;
    ASSERT_TRUE(file.read(text.data(), text.size(), &error)) << error;
    const ShapeFile::Body* x1 = file.find("x1");
    ASSERT_NE(x1, nullptr);
    EXPECT_EQ(x1->width, 60.0f);
    ASSERT_EQ(x1->polygons.size(), 2u);
    ASSERT_EQ(x1->polygons[0].size(), 4u);
    EXPECT_EQ(x1->polygons[0][2].x, 60.0f);
    EXPECT_EQ(x1->polygons[0][2].y, 60.0f);
    // Junk reads 0 and the odd number at the end is dropped: each user checks its polygons.
    ASSERT_EQ(x1->polygons[1].size(), 2u);
    EXPECT_EQ(x1->polygons[1][0].x, 1.5f);
    EXPECT_EQ(x1->polygons[1][1].x, 0.0f);
    EXPECT_EQ(x1->polygons[1][1].y, 4.0f);
    ASSERT_NE(file.find("triangle"), nullptr);
    EXPECT_TRUE(file.find("triangle")->polygons.empty());
    EXPECT_EQ(file.find("tshape"), nullptr);
}

TEST(ShapeFileTest, TextThatIsNotXmlIsRefusedWithItsReason) {
    const std::string text = "<bodydef><bodies><body name=\"x1\">";
    ShapeFile file;
    std::string error;
    EXPECT_FALSE(file.read(text.data(), text.size(), &error));
    EXPECT_NE(error.find("not well-formed"), std::string::npos) << error;
    EXPECT_TRUE(file.bodies().empty());
}

}  // namespace
