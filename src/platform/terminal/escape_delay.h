// How long a lone Esc waits for the rest of a key's escape sequence.
//
// A function key arrives as Esc and a few more bytes. Over a slow link (ssh
// across a continent, a loaded machine) those bytes can come 100-200 ms
// apart, and a key cut by the wait would be read as Esc, which ends the
// program in the form. The wait follows the curses convention: the ESCDELAY
// environment variable, in milliseconds; without it, or with anything but a
// whole number in it, DefaultEscapeDelayMs, long enough for such links and
// short enough that Esc still answers at once to a person.
#pragma once

constexpr int DefaultEscapeDelayMs = 350;
constexpr int MaxEscapeDelayMs = 10000;  // larger values are cut to this

// The delay for a value of ESCDELAY (nullptr when it is not set).
int escapeDelayMs(const char* value);
