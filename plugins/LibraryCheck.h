#pragma once
// Whether a file holds a whole shared library for this program's machine,
// checked before the loader sees it. An interrupted copy leaves a library
// whose segments reach past the end of the file; the loader maps them all
// the same, and its first touch of a missing page ends the process with
// SIGBUS inside dlopen. Free of Qt.

// Reads the open file `fd` with pread (its offset is left alone) and tells
// whether it is a regular file holding an ELF shared object (ET_DYN) of the
// class, byte order and machine this program was built for, whose program
// header table, loadable segments and section header table all lie inside
// the file.
bool IsCompleteLibrary(int fd);
