// How many message boxes, questions and dialogs were shown so far: a check
// that refused without a word is told apart from one that spoke.
#pragma once

namespace kit {
int boxesShown();
void countBoxShown();
}  // namespace kit
