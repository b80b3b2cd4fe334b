/* A host program's word to the PC's command interpreter that it never reads the
   terminal nor needs one for its keys: an ELF note in the program file, of name
   "VOKPC" and type 1, without a description. When such a program's standard output
   is redirected, the interpreter starts it without a terminal of its own, which is
   cheaper (its standard input is then the null device, its errors still reach the
   console). A program declares it once, at file scope: VOKPC_NO_TERMINAL;
   (C or C++). */
#ifndef VOKPC_NO_TERMINAL_H
#define VOKPC_NO_TERMINAL_H

#define VOKPC_NOTE_NAME "VOKPC"
#define VOKPC_NOTE_NO_TERMINAL 1

struct vokpc_note {
    unsigned int namesz, descsz, type;
    char name[8]; /* "VOKPC", padded to four bytes */
};

#define VOKPC_NO_TERMINAL                                                                      \
    __attribute__((used, section(".note.vokpc"), aligned(4))) static const struct vokpc_note \
        vokpc_no_terminal = {sizeof VOKPC_NOTE_NAME, 0, VOKPC_NOTE_NO_TERMINAL, VOKPC_NOTE_NAME}

#endif
