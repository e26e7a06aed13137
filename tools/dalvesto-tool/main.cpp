// dalvesto-tool: support commands over the program's own libraries, for support staff and tests.
#include "command.h"

int main(int argc, char** argv) { return tool::run_tool("dalvesto-tool", argc, argv); }
