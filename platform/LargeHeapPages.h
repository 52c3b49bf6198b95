#pragma once

// A board of many orders fills a heap of a hundred megabytes and more at start; in pages of 4 KB the kernel's
// page faults are a third of the start's CPU time, and in a virtual machine more. Where the kernel gives large
// pages only to memory that asks for them (transparent_hugepage "madvise"), the C library's allocator asks only
// when told before the program starts: this runs the program anew, at once, with that told. Elsewhere (large
// pages always or never, told already, or the new run failed) it returns and the program goes on as it is.
//
// Call first in main, before anything starts a thread, opens a file or installs a handler. argv stays as given.
void restartWithLargeHeapPages(char *argv[]);
