/*
 * Lends the game this object's own table and random source.
 */
#include "game/program.h"

namespace saihan {

Program::Program(Toolkit& toolkit, SystemCalls& system, ScoreStorage& storage)
    : game_(toolkit, system, random_, table_, storage)
{
}

} // namespace saihan
