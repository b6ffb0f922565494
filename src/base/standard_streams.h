// The three standard descriptors at the start and standard output at the
// end of every program.
//
// A program started with descriptor 0, 1 or 2 closed would get its first
// data file on it: read as standard input, or written over by a message.
// makeStandardDescriptorsSafe, the first thing each main does, opens
// /dev/null on each closed one, read-only: input from it is empty, and a
// write to it fails as a write to the closed descriptor would, so lost
// output is still reported (finishStandardOutput) and never taken for
// success.
#pragma once

// Opens /dev/null read-only on each of descriptors 0, 1 and 2 that is
// closed. When even that fails the process ends at once with status 1.
void makeStandardDescriptorsSafe();

// Flushes and closes standard output at the end of a command whose exit
// status is status. When a write, the flush or the close failed, writes
// "PROGRAM: cannot write standard output: REASON" on standard error and
// returns 1 if status was 0, else status (a failure already reported
// keeps its own status); otherwise returns status.
int finishStandardOutput(int status);
