// Quantity pictures for each number of quantity decimals.
#include <gtest/gtest.h>

#include "common/pictures.h"
#include "data/ambiente.h"

namespace {

TEST(QuantityPictures, EachDecimalsSetting) {
    struct {
        int casas;
        const char* q06;
        const char* q12;
        const char* q14;
        const char* q15;
    } cases[] = {
        {0, "@E 99,999", "@E  999,999,999", "@E    999,999,999", "@E   9,999,999,999"},
        {1, "@E 9999.9", "@E 99,999,999.9", "@E  999,999,999.9", "@E 9,999,999,999.9"},
        {2, "@E 999.99", "@E 9,999,999.99", "@E 999,999,999.99", "@E  999,999,999.99"},
        {3, "@E 99.999", "@E 9999,999.999", "@E 99,999,999.999", "@E 999,999,999.999"},
    };
    for (const auto& c : cases) {
        resetAMB();
        AMB().AMB_CASASQ = c.casas;
        DEFINEPICTURES();
        EXPECT_EQ(AMB().AMB_PICTUREQ06, c.q06) << c.casas;
        EXPECT_EQ(AMB().AMB_PICTUREQ12, c.q12) << c.casas;
        EXPECT_EQ(AMB().AMB_PICTUREQ14, c.q14) << c.casas;
        EXPECT_EQ(AMB().AMB_PICTUREQ15, c.q15) << c.casas;
    }
    // The irregular comma positions are kept.
    resetAMB();
    AMB().AMB_CASASQ = 2;
    DEFINEPICTURES();
    EXPECT_EQ(AMB().AMB_PICTUREQ10, "@E 999,999.99");
    EXPECT_EQ(AMB().AMB_PICTUREQ11, "@E 9999,999.99");
}

TEST(QuantityPictures, OutOfRangeKeepsThePictures) {
    resetAMB();
    AMB().AMB_CASASQ = 3;
    DEFINEPICTURES();
    for (int bad : {-1, 4}) {
        AMB().AMB_CASASQ = bad;
        DEFINEPICTURES();
        EXPECT_EQ(AMB().AMB_PICTUREQ07, "@E 999.999") << bad;
    }
    // At start there are no pictures to keep: those of the untouched setting
    // (3 decimals) are made, never none, which would read "1,5" as 15.
    for (int bad : {-1, 7}) {
        resetAMB();
        AMB().AMB_CASASQ = bad;
        DEFINEPICTURES();
        EXPECT_EQ(AMB().AMB_PICTUREQ11, "@E 999,999.999") << bad;
        EXPECT_EQ(AMB().AMB_PICTUREQ15, "@E 999,999,999.999") << bad;
    }
}

}  // namespace
