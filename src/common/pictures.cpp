#include "common/pictures.h"

#include <QString>

#include "data/ambiente.h"

void DEFINEPICTURES() {
    // Used as written: the irregular commas and the leading blanks (which
    // widen the shown field) belong to the pictures.
    static const char* const table[10][4] = {
        {"@E 99,999", "@E 9999.9", "@E 999.99", "@E 99.999"},
        {"@E 999,999", "@E 9,999.9", "@E 9999.99", "@E 999.999"},
        {"@E 9999,999", "@E 99,999.9", "@E 99999.99", "@E 9999.999"},
        {"@E 9,999,999", "@E 999,999.9", "@E 99,999.99", "@E 9,999.999"},
        {"@E 99,999,999", "@E 9999,999.9", "@E 999,999.99", "@E 99,999.999"},
        {"@E 999,999,999", "@E 9,999,999.9", "@E 9999,999.99", "@E 999,999.999"},
        {"@E  999,999,999", "@E 99,999,999.9", "@E 9,999,999.99", "@E 9999,999.999"},
        {"@E   999,999,999", "@E 999,999,999.9", "@E 99,999,999.99", "@E 9,999,999.999"},
        {"@E    999,999,999", "@E  999,999,999.9", "@E 999,999,999.99", "@E 99,999,999.999"},
        {"@E   9,999,999,999", "@E 9,999,999,999.9", "@E  999,999,999.99", "@E 999,999,999.999"},
    };
    Ambiente& a = AMB();
    int c = a.AMB_CASASQ;
    // Any other number leaves the pictures as they were; before any were
    // made they are those of the untouched setting (3), never none at all,
    // which would read "1,5" as 15.
    if (c < 0 || c > 3) {
        if (!a.AMB_PICTUREQ06.isEmpty()) return;
        c = 3;
    }
    QString* const vars[10] = {&a.AMB_PICTUREQ06, &a.AMB_PICTUREQ07, &a.AMB_PICTUREQ08, &a.AMB_PICTUREQ09,
                               &a.AMB_PICTUREQ10, &a.AMB_PICTUREQ11, &a.AMB_PICTUREQ12, &a.AMB_PICTUREQ13,
                               &a.AMB_PICTUREQ14, &a.AMB_PICTUREQ15};
    for (int i = 0; i < 10; ++i) *vars[i] = QString::fromLatin1(table[i][c]);
}
