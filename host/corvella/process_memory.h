#pragma once

namespace corvella {

// Has the allocator give freed memory back to the system at the sizes it starts with, for the
// whole process; call once at the start of main(). By default glibc raises those sizes each
// time a large block is freed, after which every thread's pool keeps up to twice that block
// free: a walk whose threads each read a folder of thousands of entries then leaves tens of
// MiB held in a process that lists millions of files.
void returnFreedMemoryPromptly();

// Gives the system back every whole page the allocator holds free, in every thread's pool: for
// when threads that allocated much have ended, such as a walk's readers.
void returnFreedMemoryNow();

}  // namespace corvella
