// Display pictures of quantities, built from the number of quantity decimals.
#pragma once

// Sets AMB_PICTUREQ06 ... AMB_PICTUREQ15 from AMB_CASASQ (0 to 3); any other
// value leaves them as they were (the 3-decimal ones when none were made yet).
void DEFINEPICTURES();
