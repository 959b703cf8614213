/*
 * Program entry: passes the arguments on and returns RunPlayer's result.
 */
#include "frame/GameMain.h"

int main(int argc, char** argv) { return zorv::RunPlayer(argc, argv); }
