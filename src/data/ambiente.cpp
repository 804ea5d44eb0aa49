#include "data/ambiente.h"

namespace {
Ambiente& instance()
{
    static Ambiente a;
    return a;
}
}  // namespace

Ambiente& AMB() { return instance(); }
void resetAMB() { instance() = Ambiente(); }
