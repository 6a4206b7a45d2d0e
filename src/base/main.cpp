#include "base/entry.h"

int main(int argc, char** argv) { return base::Run(argc, argv); }
