// A program of the virtual PC defines its entry point as a DOS program does, `main`
// with the argument vector; the PC's own host entry point boots the machine first and
// then calls it with argv[0] the DOS path of the executable. Include this header in
// the file that defines the program's main.
#pragma once

int vokpc_main(int argc, char** argv);
#define main vokpc_main
