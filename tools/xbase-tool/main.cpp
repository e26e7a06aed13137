// xbase-tool: looks into tables, memo files, indexes and containers of a client folder.
#include "command.h"

int main(int argc, char** argv) { return tool::run_tool("xbase-tool", argc, argv); }
